// The data modes' tables as one JSON document, for scripts; the names are the export's.
// docs/groupstat-json.schema.json describes every member.
//
// The document is an object with one member, "tables": an array with one object per table,
// in the set's order:
//   {"tables":[
//   {"keys":{"field":"price","region":"north"},"classes_made":{"count":9,"width":2,
//   "breaks":null,"unit":1,"asked":{"how":"count","count":11,"rule":null,"rule_k":null},
//   "capped":false,"text":"9 classes of width 2; 11 asked"},"classes":[
//   {"baze":0,"from":0,"to":1,"lower":-0.5,"upper":1.5,"xi":0.5,"fi":3,"gi":3,"si":0.25},
//   ...],
//   "figures":{"n":12,"sum":...,"smallest":...,"biggest":...,"r":...,"xbar":...,"mod":...,
//   "median":...,"q1":...,"q3":...,"d":...,"s2":...,"s":...,"cu":...},
//   "missing":0,"bad":0,"outside":0}
//   ]}
// "keys" maps each key column's name to the table's key, in the set's order ({} for a run of
// one table). "classes_made" says how the classes were made: how many, their width (null
// where widths differ), the breaks (null unless --breaks made them), the unit, what was
// asked (how, and the K of --classes K or the rule and the K it gave, null where they do
// not apply), whether the rule gave more classes than the output takes, and the prose the
// notes use. Each class is a line of its own, and so are the opening of each table and the
// rest of it from "figures" on. Counts are integers; reals are the shortest text that reads
// back as the same double, as the export writes them, and the width, breaks and unit their
// exact decimal text; a figure that is not a number or is infinite is null. Strings are
// escaped as JSON asks (quote, backslash, control characters); each byte b of a key or name
// that is not part of valid UTF-8 becomes the private-use character U+10FE00 + b (U+10FE80
// to U+10FEFF), and so does each byte of a character of that range the text held itself, so
// the document is always valid UTF-8, distinct keys stay distinct, and a reader gets a key's
// bytes back by taking each character of that range to its byte. It ends with a line feed.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "stats/table_set.h"

namespace groupstat {

// The whole document for the set's tables.
std::string tables_json(const table_set& s);

// The same document a table at a time, each piece handed to `out` as it is made, so that
// a set of many tables is never held whole.
void write_tables_json(const table_set& s, const std::function<void(std::string_view)>& out);

}  // namespace groupstat

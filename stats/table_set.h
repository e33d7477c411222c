// The tables of a run that reads several fields, groups or FILEs: each table with the texts
// of its keys, in the order they are written (field by field, the groups of each sorted).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "stats/data_table.h"
#include "stats/made_classes.h"

namespace groupstat {

// A key whose field the record did not hold is empty (no key that is there is empty); screens,
// sheets and pictures show it as this text, and a key that is there of this text quoted.
inline constexpr const char* missing_key = "(missing)";

// A key as screens, sheets and pictures show it: (missing) for a missing key, a key that
// could be taken for one (of that text, or opening with a quote) quoted, any other as it is.
std::string shown_key(const std::string& key);

struct keyed_table {
    std::vector<std::string> keys;  // one per key column of the set, in its order
    data_table table;               // with its figures computed
    made_classes classes_made;      // how its classes were made, in prose and in fields
    std::size_t field = 0;          // which of the set's fields it counts
};

struct table_set {
    // The key columns: "field", then the group fields' names, or "file".
    std::vector<std::string> key_names;
    std::vector<std::string> fields;  // each field's label, as its "field" key shows it
    std::vector<keyed_table> tables;
    bool shared_classes = true;  // the tables of one field share their classes
    // Where tables are many, they are made one at a time when asked, so that memory holds
    // what they are made from rather than every table at once: `count` tables, table i
    // made by `make(i)`. Without `make`, the tables are those of `tables`.
    std::size_t count = 0;
    std::function<keyed_table(std::size_t)> make;
    // How many threads may make and write the tables at once; `make` may be called from
    // that many at a time.
    unsigned threads = 1;
};

// The set of one table without keys.
table_set one_table_set(keyed_table t);

// How many tables the set has, and table i of them.
std::size_t table_count(const table_set& s);
keyed_table table_at(const table_set& s, std::size_t i);

// The set with every table made, for the outputs that need them all at once.
table_set all_made(const table_set& s);

// The keys as a heading: "field=price region=north".
std::string table_heading(const table_set& s, const keyed_table& t);

}  // namespace groupstat

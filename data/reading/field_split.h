// Splitting records into fields, and the texts that messages about fields share: blanks,
// trimmed values, the hint on a delimiter, why a value is no number, a header's columns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/outcome.h"
#include "io/line_reader.h"

namespace groupstat {

// Blank, tab, vertical tab, form feed, carriage return.
bool is_blank(char c);

std::string_view trimmed(std::string_view text);

// A value as a message shows it: what shows nothing escaped, cut where it is longer than a
// token.
std::string shown_value(std::string_view text);

// Splits one record into fields. With a delimiter of ',', ';' or a tab a field may be
// quoted as RFC 4180 has it; a quoted field may hold line breaks, for which more lines
// are read.
struct field_splitter {
    char delimiter = 0;
    bool quotes = false;
    // The fields the reading reads: a record's later ones are not kept, so a line too long
    // to hold is read all the same where these end within limits::held_line bytes.
    std::size_t kept_fields = static_cast<std::size_t>(-1);
    std::vector<std::string> quoted;
    std::vector<char> quoted_marks;  // for each of `quoted`, whether it stood within quotes
    std::vector<std::string_view> fields;
    // Of a split that ended within quotes: the field they opened (from 1; 0 for none) and
    // the lines after the record's first where they did.
    struct quote_place {
        std::size_t field = 0;
        std::uint64_t lines_after = 0;
    } open_quote;
};

bool quotes_with(char delimiter);

// Field `index` (from 0) of the last split, its blanks trimmed unless it stood within quotes:
// a quoted field keeps them, as its writer meant. Empty where the record ends before it.
std::string_view field_value(const field_splitter& s, std::size_t index);

// How a record's split ended: whole, at the end of the input within quotes, or with the
// fields to keep running past limits::held_line bytes.
enum class split_end { whole, open_quote, too_long };

// The record's fields into `s.fields`.
split_end split(field_splitter& s, std::string_view line, line_reader& lines);

// The first `kept` fields (at least one) of a line without quotes, as `split` has them,
// into `s.fields`, the rest only counted; how many fields the line holds.
std::size_t split_kept(field_splitter& s, std::string_view line, std::size_t kept);

// The message that a record from line `line` of `input` whose split did not end whole is
// not read: a quote that never closes or not within limits::held_line, named at its
// field and line; "field 3 ends past ..."; or of a line whose fields to keep are not yet
// known (a header), that it is too long.
std::string split_failure(const field_splitter& s, split_end end, const std::string& input, std::uint64_t line);

// Nothing but blanks, and none of them the delimiter.
bool blank_line(std::string_view line, char delimiter);

// For a line read as fields split at blanks that holds another delimiter, what -d would
// split it there; "" when it holds none.
std::string delimiter_hint(std::string_view line, bool decimal_comma);

// A field that no line holds, `widest` the most fields a line held: the error, naming the
// input. Where the FILE's name gave the delimiter `named` (0 where it did not) and the first
// line that is neither blank nor a comment (`first_line`) seems split by another, a second
// line names the -d that splits it there.
run_error field_beyond_lines(const std::string& input_name, int field, std::size_t widest, char named,
                             std::string_view first_line, bool decimal_comma);

// Why a text is no number: "is not a number", "is infinite", "is out of range", "has too
// many digits".
const char* refused_as(std::string_view text, bool decimal_comma);

// The refusal of a value of line `line` of `input`, as every reader words it:
// "data.csv:12: field 3: 'abc' is not a number", without the field where it is 0.
std::string value_refusal(const std::string& input, std::uint64_t line, int field, std::string_view value,
                          bool decimal_comma);

// The message `head` ("data.csv:1: no column 'prcie'") with the header's names: all of a
// few ("; its columns are 'a', 'b'"), else those close to `name` by spelling, closest
// first ("; the closest of its 7 columns is 'price'"), as many as keep the message within
// the screen's width, or that none is.
std::string no_column(const std::string& head, const std::vector<std::string_view>& names, std::string_view name);

// What a reading says at its end: how many bad values went unmentioned (`more`), and how
// many blank and comment lines it skipped, each where there were any.
std::vector<std::string> closing_counts(std::uint64_t more, std::uint64_t blank_lines, std::uint64_t comment_lines);

// A-Z as a-z.
char lower(char c);

}  // namespace groupstat

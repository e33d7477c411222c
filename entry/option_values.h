// The values options take, each read from its whole text: counts, decimals, breaks, units,
// delimiters and lists of fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/decimal.h"
#include "data/reading/record_reader.h"

namespace groupstat {

// A whole number from low to high, the whole text: digits with an optional minus, no blanks.
bool parse_count(const char* text, int low, int high, int& value);

// A value as a message quotes it: 'text', shown so that no byte of it drives a terminal.
std::string quoted(std::string_view raw);

// A decimal above 0 from the command line, the whole text.
bool parse_positive(const char* text, decimal& value);

// B0,B1,...: at least two, each above the one before.
bool parse_breaks(std::string_view text, std::vector<decimal>& breaks);

// 1, 0.1, 0.01, ... (or 1e-3): the number of decimals of that unit.
bool parse_unit(const char* text, int& decimals);

// One byte, or tab written as `tab`, `\t` or a tab itself.
bool parse_delimiter(std::string_view text, char& delimiter);

bool all_digits(std::string_view text);

// One item of a list of fields: a number, a range (where `ranges`) or a column's name.
bool take_field_item(std::string_view item, std::vector<field_ref>& into, bool ranges);

// --field LIST, --group-by LIST: numbers, names and (where `ranges`) ranges, by commas.
bool take_field_list(const char* value, std::vector<field_ref>& into, bool ranges);

// Whether a list of fields holds a number (or a range's end) past limits::field_number:
// digits that name no field this program reads.
bool field_number_too_large(std::string_view list);

// Each field once, where it first comes.
void keep_first_of_each(std::vector<field_ref>& fields);

}  // namespace groupstat

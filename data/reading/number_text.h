// Reading a number of the data modes from its text.
#pragma once

#include <optional>
#include <string_view>

#include "base/decimal.h"

namespace groupstat {

// Optional sign, digits with an optional fraction (point, or comma with `decimal_comma`),
// optional exponent, within what a double holds. Anything else (inf, hex, blanks, 1e400)
// is no number, and so is a text with more significant digits (trailing zeros aside) than
// the number is kept with: a number not held exactly (more than 18 digits, from 10^18 on,
// finer than 10^-18) is taken as its double, and may have at most 17, as a double's
// shortest text has.
std::optional<decimal> parse_decimal(std::string_view text, bool decimal_comma);

// The plain form alone, the common case, read the quick way: an optional minus, digits,
// and an optional point (`point`) with digits after it, at most 15 digits in all, into
// `d` as parse_decimal gives it; false, `d` untouched, for any other text.
bool parse_plain(std::string_view text, char point, decimal& d);

// What parse_decimal gives, every form read the one general way: what parse_plain is
// checked against.
std::optional<decimal> parse_decimal_fully(std::string_view text, bool decimal_comma);

// A number as parse_decimal reads it but for the digits it may have, its value rounded
// to a double past them: for putting texts in order, where a rounding changes no figure.
std::optional<decimal> parse_for_order(std::string_view text);

// Why parse_decimal refused a text, for its message: an infinity (inf or infinity in any
// case, signed or not), the form of a number beyond what a double holds (1e400, 1e-400),
// a number with more digits than it is kept with, or anything else.
enum class number_refusal { not_a_number, infinite, out_of_range, too_many_digits };
number_refusal refusal_of(std::string_view text, bool decimal_comma);

// Empty, NA, N/A, NaN or null in any case.
bool is_missing(std::string_view text);

}  // namespace groupstat

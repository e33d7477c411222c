// Reading a number of the data modes from its text.
#pragma once

#include <optional>
#include <string_view>

#include "base/decimal.h"

namespace groupstat {

// Optional sign, digits with an optional fraction (point, or comma with `decimal_comma`),
// optional exponent, within what a double holds. Anything else (inf, hex, blanks, 1e400)
// is no number.
std::optional<decimal> parse_decimal(std::string_view text, bool decimal_comma);

// Why parse_decimal refused a text, for its message: an infinity (inf or infinity in any
// case, signed or not), the form of a number beyond what a double holds (1e400, 1e-400),
// or anything else.
enum class number_refusal { not_a_number, infinite, out_of_range };
number_refusal refusal_of(std::string_view text, bool decimal_comma);

// Empty, NA, N/A, NaN or null in any case.
bool is_missing(std::string_view text);

}  // namespace groupstat

// Reading a number of the data modes from its text.
#pragma once

#include <optional>
#include <string_view>

#include "base/decimal.h"

namespace groupstat {

// Optional sign, digits with an optional fraction (point, or comma with `decimal_comma`),
// optional exponent. Anything else (inf, hex, blanks) is no number.
std::optional<decimal> parse_decimal(std::string_view text, bool decimal_comma);

// Empty, NA, N/A, NaN or null in any case.
bool is_missing(std::string_view text);

}  // namespace groupstat

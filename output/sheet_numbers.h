// How the worked sheet writes its numbers: results at a fixed number of decimals, and the
// numbers they come from with two more, so that a reader recomputes each result.
#pragma once

#include <string>

#include "base/decimal.h"

namespace groupstat {

// No number of the sheet runs longer than 24 characters: one that would is written in
// exponent form (1.5e+139), with at most the 17 significant digits a double tells.
std::string bounded_number(const std::string& text, long double value);

// A result at `decimals` decimals ("7.50"); never "-0.00".
std::string sheet_fixed(long double value, int decimals);

// A number inside a formula: at most `decimals` decimals, trailing zeros dropped, and in
// parentheses when negative unless it leads, so that (-40)² and 30 − (-3) read right.
std::string sheet_number(long double value, int decimals, bool leads = false);

// units · 10^-scale written exactly, trailing zeros dropped down to `least` decimals.
std::string exact_text(int128 units, int scale, int least = 0);

// The same in a formula, in parentheses when negative unless it leads.
std::string exact_number(int128 units, int scale, bool leads = false);

// A textbook figure: at least two decimals, one more than the data's unit, and four
// significant digits; no more digits than a double holds, in powers of ten beyond that.
std::string figure_result(long double value, int unit_decimals);

// Decimals for a number a result is computed from: two more than the result has, and
// enough significant digits that the result recomputes from it, as a divisor too.
int number_decimals(long double number, const std::string& result);

}  // namespace groupstat

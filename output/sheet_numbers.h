// How the worked sheet writes its numbers: results at a fixed number of decimals, and the
// numbers they come from with two more, so that a reader recomputes each result.
#pragma once

#include <string>

#include "stats/decimal.h"

namespace groupstat {

// A result at `decimals` decimals ("7.50"); never "-0.00".
std::string sheet_fixed(long double value, int decimals);

// A number inside a formula: at most `decimals` decimals, trailing zeros dropped, and in
// parentheses when negative unless it leads, so that (-40)² and 30 − (-3) read right.
std::string sheet_number(long double value, int decimals, bool leads = false);

// units · 10^-scale written exactly, trailing zeros dropped down to `least` decimals.
std::string exact_text(int128 units, int scale, int least = 0);

// The same in a formula, in parentheses when negative unless it leads.
std::string exact_number(int128 units, int scale, bool leads = false);

// Decimals of a textbook figure: at least two, one more than the data's unit and enough
// for four significant digits.
int figure_decimals(long double value, int unit_decimals);

}  // namespace groupstat

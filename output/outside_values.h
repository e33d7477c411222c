// The values outside the breaks as the notes on them name them, in one place for the
// notes on standard error and the worked sheet.
#pragma once

#include <string>

#include "stats/data_table.h"

namespace groupstat {

// The noted values in ascending order, each after a blank; where there were more than
// those, " ..." between the smallest and the largest.
std::string outside_values_text(const data_table& t);

}  // namespace groupstat

// The unit of measurement of the finished table, u = 10^-decimals: as fine as the data,
// the width and the breaks are written, or as --unit says, and values in whole units.
#pragma once

#include "data/collecting/collector.h"

namespace groupstat {

// The decimals of the table's unit.
int table_decimals(const data_collector& c);

// x in units of 10^-decimals, exactly where x is exact.
long double units_of(const decimal& x, int decimals);

}  // namespace groupstat

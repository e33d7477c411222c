// What the user is told when the classes of a width are more than fit: how many the width
// needs for the data's range, and the narrowest width that fits.
#pragma once

#include "base/outcome.h"
#include "data/collecting/collector.h"

namespace groupstat {

// Whether a width is no whole number of the finest unit, 10^-most_exact_scale: classes of
// it cannot be laid out, so its observations count as too many.
bool finer_than_finest_unit(const decimal& width);

// The error, status 2, for the plan's width over c's smallest to biggest at a unit of
// 10^-decimals: one line within the screen's width, the data's range shortened or left
// out where it must be.
run_error too_many_classes(const data_collector& c, int decimals);

}  // namespace groupstat

// The columns screen of the data modes: each class in a column of ten, its limits at the
// data's unit, its largest observations, Xi, fi, gi and Si, and the summary line.
#pragma once

#include "stats/data_table.h"

namespace groupstat {

void print_data_result(const data_table& t);

}  // namespace groupstat

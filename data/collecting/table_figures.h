// The textbook grouped figures of a data table: every class at its exact midpoint, the
// mode and the quartiles interpolated between class boundaries, D and CU about the
// grouped mean Xg.
#pragma once

#include "stats/data_table.h"

namespace groupstat {

// Fills xi, gi, si of every class and every figure of the table from its counts, n, sum,
// smallest and biggest.
void compute_data_figures(data_table& t);

}  // namespace groupstat

// The complete table of the data modes for scripts and spreadsheets.
#pragma once

#include <string>

#include "stats/data_table.h"

namespace groupstat {

// The classes block (baze from to lower upper xi fi gi si), an empty line, and the summary
// block (n sum smallest biggest r xbar mod median q1 q3 d s2 s cu), or one of them alone,
// fields split by `separator`. Reals are the shortest text that reads back as the double,
// or with `digits` significant digits when it is not 0 (rounded as printf rounds).
std::string data_table_text(const data_table& t, char separator, bool classes, bool summary, int digits = 0);

}  // namespace groupstat

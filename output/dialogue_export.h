// The complete table for scripts and spreadsheets: every class and every figure, with
// reals written exactly as stored.
#pragma once

#include <string>

#include "stats/dialogue_table.h"

namespace groupstat {

// A block of classes (baze from to xi fi gi si) and a block with the summary (n sum
// smallest biggest r xbar mod d s2 s cu), either or both, an empty line between them;
// fields split by `separator`.
std::string table_text(const tesu_type& x, char separator, bool classes, bool summary);

// The shortest text that reads back as the same single-precision value; nan or -nan.
std::string real_text(float value);

}  // namespace groupstat

// The dialogue's table in the rows layout, from the statistics record.
#pragma once

#include <vector>

#include "output/rows_screen.h"
#include "stats/dialogue_table.h"

namespace groupstat {

void print_dialogue_rows(console& con, const tesu_type& x);

// The summary figures in the order the rows layout and the picture show them.
std::vector<rows_figure> dialogue_summary(const tesu_type& x);

}  // namespace groupstat

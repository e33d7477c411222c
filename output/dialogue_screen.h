// The dialogue's 80x25 screen: a column per class and the summary line.
#pragma once

#include "stats/dialogue_table.h"

namespace groupstat {

struct console;

// Draws the frequency table, a column per class, and the summary line on the screen.
void print_result(console& con, const tesu_type& x);

}  // namespace groupstat

#pragma once

namespace groupstat {

// Draws the frequency table, a column per class, and the summary line on the screen.
void print_result();

}  // namespace groupstat

// The columns screen of the data modes: each class in a column of ten, its limits at the
// data's unit, its largest observations, Xi, fi, gi and Si, and the summary line.
#pragma once

#include "output/rows_screen.h"
#include "stats/data_table.h"

namespace groupstat {

struct console;

void print_data_result(console& con, const data_table& t);

// Whether the columns screen shows the table whole: at most seven classes of at most 19
// observations, every text within its column and the summary within the row.
bool columns_fit(const data_table& t);

// The midpoint as the screens show it: a multiple of half a unit, with one decimal more than
// the unit when it needs it.
std::string midpoint_text(const data_class& c, int decimals);

// The summary figures in the order the rows layout and the picture show them: the grouped
// set, Xbar the observations' mean.
std::vector<rows_figure> data_summary(const data_table& t);

// The observations' own median, quartiles, D, S2, S and CU; none where they are not known.
std::vector<rows_figure> raw_summary(const data_table& t);

// The table in the rows layout.
void print_data_rows(console& con, const data_table& t, bool blocks);

}  // namespace groupstat

// The classes of the finished table at its unit of measurement, with the counts the
// collector gathered for them; each also keeps in the table the exact sum and extremes
// the figures are computed from.
#pragma once

#include "data/collecting/collector.h"

namespace groupstat {

// The classes of the plan's width, from the first counted.
void lay_out_by_width(data_collector& c, data_table& t);

// The classes between the plan's breaks.
void lay_out_by_breaks(data_collector& c, data_table& t);

// Classes of a nice width: 1, 2, 2.5 or 5 times a power of ten, a multiple of the unit,
// from a multiple of the width, their count the nearest to K (the smaller on a tie) and
// never above `most`. In units of the data's unit.
struct nice_classes {
    long double width_units = 1;
    long double start_units = 0;
    std::size_t count = 1;
};
nice_classes choose_nice_classes(long double smallest_units, long double biggest_units, int k, int most);

// The same, or with --closed right the classes of a nice width that end on its multiples,
// from one unit past one.
nice_classes choose_closed_classes(long double smallest_units, long double biggest_units, int k, int most,
                                   bool closed_right);

// The nice classes nearest K, with the observations kept counted into them.
void lay_out_by_count(data_collector& c, data_table& t, int k);

// The observations kept, counted into the classes given.
void lay_out_in(data_collector& c, data_table& t, const nice_classes& nice);

}  // namespace groupstat

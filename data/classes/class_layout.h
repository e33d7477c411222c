// The classes of the finished table at its unit of measurement, with the counts the
// collector gathered for them; each also keeps in the table the exact sum and extremes
// the figures are computed from.
#pragma once

#include <limits>

#include "data/collecting/collector.h"

namespace groupstat {

// The classes of the plan's width, from the first counted; false where a boundary would
// pass what a double holds.
bool lay_out_by_width(data_collector& c, data_table& t);

// The classes between the plan's breaks.
void lay_out_by_breaks(data_collector& c, data_table& t);

// Classes of a nice width: 1, 2, 2.5 or 5 times a power of ten, a multiple of the unit,
// from a multiple of the width, their count the nearest to K (the smaller on a tie) and
// never above `most`. In units of the data's unit. Of those whose boundaries stay within
// `most_reach` units either way (what a double holds, at the unit), none where no width does:
// a count of 0.
struct nice_classes {
    long double width_units = 1;
    long double start_units = 0;
    std::size_t count = 1;
};
nice_classes choose_nice_classes(long double smallest_units, long double biggest_units, int k, int most,
                                 long double most_reach = std::numeric_limits<long double>::infinity());

// The same, or with --closed right the classes of a nice width that end on its multiples,
// from one unit past one.
nice_classes choose_closed_classes(long double smallest_units, long double biggest_units, int k, int most,
                                   bool closed_right,
                                   long double most_reach = std::numeric_limits<long double>::infinity());

// The classes of the plan's width from a multiple of it (ending on one with --closed right),
// over the collector's smallest to biggest, as --width lays them out; and whether they are
// few enough for the plan.
nice_classes classes_of_width(const data_collector& c, int decimals);
bool width_fits(const data_collector& c, int decimals);

// The nice width next to `width_units` (1, 2, 5 times 10^q, and 2.5 times 10^q from q = 1,
// in units): the least above it where `wider`, else the greatest below it; 0 where none is.
long double nice_width_next(long double width_units, bool wider);

// The classes of the plan's width laid out from the observations kept, as --width lays
// them out; false where they would reach past what a double holds.
bool lay_out_by_kept_width(data_collector& c, data_table& t);

// The most units of 10^-decimals a double holds: how far a class boundary may reach.
long double double_reach(int decimals);

// Whether the classes of c's observations may reach past what a double holds, which only
// laying them out tells for sure: values within a hundredth of the largest double, or a
// width that takes them near it.
bool near_double_reach(const data_collector& c);

// The nice classes nearest K, with the observations kept counted into them; false where
// no nice classes of them stay within what a double holds.
bool lay_out_by_count(data_collector& c, data_table& t, int k);

// The observations kept, counted into the classes given.
void lay_out_in(data_collector& c, data_table& t, const nice_classes& nice);

}  // namespace groupstat

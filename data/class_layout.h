// The classes of the finished table at its unit of measurement, with the counts the
// collector gathered for them; each also keeps in the table the exact sum and extremes
// the figures are computed from.
#pragma once

#include "data/data_collect.h"

namespace groupstat {

// The classes of the plan's width, from the first counted.
void lay_out_by_width(data_collector& c, data_table& t);

// The classes between the plan's breaks.
void lay_out_by_breaks(data_collector& c, data_table& t);

// At most K classes of width ceil((largest - smallest + u) / K) from the smallest, with the
// observations kept counted into them.
void lay_out_by_count(data_collector& c, data_table& t, int k);

}  // namespace groupstat

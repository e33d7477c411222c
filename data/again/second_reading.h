// A count or a rule over a regular file read again rather than keeping its values: a
// first reading finds the size and the extremes, readings between breaks find fd's
// quartiles, two in input order the moments, and a last one counts the values by the
// width of the classes they give.
#pragma once

#include <optional>

#include "data/collecting/collector.h"

namespace groupstat {

// Whether the plan's classes can be made that way: a count or any rule.
bool reads_again(const class_plan& plan);

// Whether its rule reads the moments (scott, doane): from the first reading's count per
// value where that held them all, else from two more readings in input order.
bool reads_moments(const class_plan& plan);

// The plan of the first reading: keeping no values, for the size and the extremes (and
// for the moments a count per value while it fits).
class_plan first_reading_plan(const class_plan& plan);

// The unit of the table the first reading's values make, where they are exact and their
// units within 2^50, so that counted by a width they fall in the classes they fall in
// when kept; none otherwise.
std::optional<int> reading_decimals(const data_collector& first);

// The K a count or a rule of the size alone asks.
int asked_of_size(const data_collector& first, const class_plan& plan);

// The plan of the last reading: by the width of the classes K gives over the extremes
// the first reading found; none where that width is too wide for it.
std::optional<class_plan> counting_plan(const data_collector& first, const class_plan& plan, int decimals, int k);

// Whether a later reading read what the first did.
bool same_reading(const data_collector& first, const data_collector& later);

// The table the last reading made, as the count or the rule makes it.
void as_counted(data_table& t, const class_plan& plan, int k);

}  // namespace groupstat

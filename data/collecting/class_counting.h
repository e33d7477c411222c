// Counting observations into classes of a width or between breaks as they stream by, and
// noting those that lie outside the breaks.
#pragma once

#include <cstdint>
#include <vector>

#include "data/collecting/collector.h"

namespace groupstat {

// The class k of x for the plan's width w: floor(x / w), its classes starting on the
// multiples of w; with --closed right ceil(x / w) - 1, so each ends on one (k w < x <=
// (k + 1) w). The 64-bit one false where 64 bits do not hold the quotient.
long double width_class(const class_plan& plan, const decimal& x);
bool width_class64(const class_plan& plan, const decimal& x, std::int64_t& k);

// Into its class of the plan's width; too many, and counted no more, once the classes
// seen span more than the plan allows.
void count_by_width(data_collector& c, const decimal& x);

// The class between the breaks that holds x, B(j) <= x < B(j+1) and the last closed; -1
// where it lies in none.
int class_between_breaks(const std::vector<decimal>& breaks, const decimal& x);

// Into its class between the breaks; false, noted as outside, where it lies in none.
bool count_between_breaks(data_collector& c, const decimal& x);

// The class of the width that counts[0] stands for, also in 64 bits where they hold it.
void set_first_class(data_collector& c, long double k);

// v among the values outside the breaks that the note on them names, in ascending order:
// all of them while they are limits::noted_values or fewer, then the smallest and the
// largest, half each, so that what is named does not depend on the order they come in.
void note_outside(std::vector<double>& noted, double v);

// The noted values of another collector among those of `into`, as if noted one by one.
void merge_outside(std::vector<double>& into, const std::vector<double>& from);

}  // namespace groupstat

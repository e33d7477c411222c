// How many observations have each value, for the rules and counts that need the whole
// sample: one count per unit of measurement from the smallest value to the largest, in
// less room than the values when they repeat, as measurements at a unit do.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

namespace groupstat {

struct value_tally {
    int scale = 0;           // counts are per unit of 10^-scale
    std::int64_t first = 0;  // the units of counts[0]
    std::vector<std::uint64_t> counts;
    std::uint64_t n = 0;
};

// One more observation of `units`; false, unchanged, when that takes more than `most`
// counts.
bool tally_add(value_tally& t, std::int64_t units, std::size_t most);

// The same counts per unit of the finer 10^-scale; false, unchanged, when they would not
// fit in `most` or in 64 bits.
bool tally_rescale(value_tally& t, int scale, std::size_t most);

// Adds `from` into `into` at the finer scale of the two; false, both unchanged, when that
// does not fit.
bool tally_merge(value_tally& into, value_tally& from, std::size_t most);

// The value counts[i] stands for, as the double its text reads as.
double tally_value(const value_tally& t, std::size_t i);

// Every observation as a double, each value as often as it was seen, smallest first.
void tally_expand(const value_tally& t, std::deque<double>& out);

}  // namespace groupstat

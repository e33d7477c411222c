// The observations themselves, kept for their own figures beside the grouped ones: a count
// per value while that takes no more room than the values, else the values in units of the
// data's scale, 4 bytes each while they lie within 32 bits of one another, 8 after that.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/decimal.h"
#include "stats/data_table.h"
#include "stats/value_tally.h"

namespace groupstat {

// The values in units of 10^-scale, in no particular order (their figures need none):
// `base + narrow[i]`, or `wide[i]` once a value lies too far from the base.
struct raw_store {
    bool is_wide = false;
    std::int64_t base = 0;
    std::vector<std::int32_t> narrow;
    std::vector<std::int64_t> wide;
};

struct raw_values {
    bool on = false;    // asked for (not under --no-raw)
    bool exact = true;  // every value so far held exactly, in units below 2^53
    int scale = 0;      // of the units
    bool tallied = true;
    value_tally tally;
    raw_store store;
};

// One observation, or `copies` of it.
void raw_add(raw_values& r, const decimal& x, std::uint64_t copies = 1);

// Observations in input order, the common case of a tally at their scale first.
void raw_add_all(raw_values& r, std::span<const observation> xs);

// What `from` kept, added to `into`; `from` left empty.
void raw_merge(raw_values& into, raw_values& from);

// The number of observations kept.
std::uint64_t raw_count(const raw_values& r);

// Their figures, each the double nearest its exact value (S and CU within one unit in the
// last place); not known where none were asked or kept exactly. The values may be put
// in another order.
raw_figures raw_figures_of(raw_values& r);

}  // namespace groupstat

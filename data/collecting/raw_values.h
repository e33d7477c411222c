// The observations themselves, kept for their own figures beside the grouped ones: a count
// per value while that takes no more room than the values, else the values in units of the
// data's scale, 4 bytes each while they lie within 32 bits of one another, 8 after that.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include <gmpxx.h>

#include "base/decimal.h"
#include "stats/data_table.h"
#include "stats/value_tally.h"

namespace groupstat {

// The values in units of 10^-scale, in no particular order (their figures need none):
// `base + narrow[i]`, or `wide[i]` once a value lies too far from the base. In blocks of
// a deque, which grow without copying and give back their room as a merge takes them.
struct raw_store {
    bool is_wide = false;
    std::int64_t base = 0;
    std::deque<std::int32_t> narrow;
    std::deque<std::int64_t> wide;
};

// Once the count per value outgrows its room where the values are not to be kept (a
// regular FILE, read again for their order instead), only their sums go on: n, the sum of
// the units and of their squares.
struct raw_sums_only {
    std::uint64_t n = 0;
    int128 sum = 0;
    mpz_class squares = 0;
    uint128 chunk = 0;  // squares not yet in `squares`
    std::uint32_t in_chunk = 0;
};

struct raw_values {
    bool on = false;    // asked for (not under --no-raw)
    bool exact = true;  // every value so far held exactly, in units of 64 bits
    int scale = 0;      // of the units
    bool tallied = true;
    bool keep = true;         // keep the values once the tally outgrows its room
    bool dropped = false;     // not kept: the sums alone
    std::int64_t origin = 0;  // the tally counts units from this one, so that large units tally too
    value_tally tally;
    raw_store store;
    raw_sums_only sums;
};

// Whether the values were let go (keep false) and their order and D need a reading again.
bool raw_dropped(const raw_values& r);

// The places of the quartiles and the median, from 0: floor((n - 1) p) and the next, for
// p = 1/4, 1/2 and 3/4.
std::vector<std::uint64_t> raw_ranks(std::uint64_t n);

// What D needs of a reading again: the values above and at or below the mean of the sums,
// how many and their sum in units.
struct raw_deviations {
    int128 above_sum = 0, below_sum = 0;
    std::uint64_t above = 0, below = 0;
};

// The figures of dropped values: from their sums, the values at raw_ranks (units of
// 10^-decimals, decimals at least the values' scale) and the deviations.
raw_figures raw_figures_again(const raw_values& r, const std::vector<std::int64_t>& at, int decimals,
                              const raw_deviations& d);

// One observation, or `copies` of it.
void raw_add(raw_values& r, const decimal& x, std::uint64_t copies = 1);

// Observations in input order, the common case of a tally at their scale first.
void raw_add_all(raw_values& r, std::span<const observation> xs);

// What `from` kept, added to `into`; `from` left empty.
void raw_merge(raw_values& into, raw_values& from);

// The number of observations kept.
std::uint64_t raw_count(const raw_values& r);

// Their figures, each the double nearest its exact value (S and CU within one unit in the
// last place); not known where none were asked or kept exactly; of values let go, S2, S and
// CU alone. The values may be put in another order.
raw_figures raw_figures_of(raw_values& r);

}  // namespace groupstat

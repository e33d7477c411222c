// Gathers the observations of the data modes into class counts as they are read: by a
// width or between breaks as the values stream by; by a count or a rule from the values
// kept (or a count per value) until the smallest and largest are known.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/decimal.h"
#include "base/lazy_part.h"
#include "base/limits.h"
#include "base/outcome.h"
#include "data/collecting/compact_values.h"
#include "data/collecting/exact_sum.h"
#include "data/collecting/raw_values.h"
#include "stats/data_table.h"
#include "stats/value_tally.h"

namespace groupstat {

enum class plan_kind { width, count, rule, breaks };

struct class_plan {
    plan_kind kind = plan_kind::rule;
    decimal width;
    std::string width_text;  // the width as the command line wrote it, for messages
    int count = 0;
    class_rule rule = class_rule::sturges;
    std::vector<decimal> breaks;
    int unit_decimals = -1;                   // fixed by --unit; -1: from the data
    bool closed_right = false;                // --closed right: classes of a width end on its multiples
    int most_classes = limits::data_classes;  // what the output form takes
    bool list_largest = true;                 // keep each class's largest values, for the screen
    bool tally_only = false;      // by a rule: a count per value while it fits, then nothing (read again instead)
    bool raw = false;             // keep the observations for their own figures (not under --no-raw)
    bool raw_read_again = false;  // past the count per value, their sums alone: a regular FILE read again
    // The values are kept whatever the kind (a run at the terminal makes its classes again
    // from them): a width's classes are then laid out from the values kept.
    bool from_kept = false;
};

// By breaks, at the scale `scale` (-1: not yet worked out): the units from `low` to `high`
// lie between the breaks, in the class of the inner breaks at or below them (each rounded
// up to the scale's units); looked up in `class_of` by steps of `step` units from low where
// that table is small, made once for the scale `class_scale` (a step of more than one
// found by multiplying by `step_inverse`, ceil(2^64 / step)).
struct breaks_lookup {
    int scale = -1;
    bool fit = false;
    std::int64_t low = 0;
    std::int64_t high = 0;
    int class_scale = -1;
    std::uint32_t step = 1;
    std::uint64_t step_inverse = 0;
    std::vector<std::int64_t> inner;
    std::vector<std::uint16_t> class_of;
};

struct data_collector {
    class_plan plan;
    int max_scale = 0;
    exact_sum sum;
    decimal smallest, biggest;
    std::uint64_t n = 0;
    // By width: counts of the classes first_k, first_k + 1, ...
    long double first_k = 0;
    std::int64_t first_k64 = 0;  // the same, for the common case that 64 bits hold it
    std::vector<std::uint64_t> counts;
    std::vector<std::vector<double>> largest;
    bool too_many = false;
    // By breaks: what lies outside them, and the values their note names (note_outside).
    std::uint64_t outside = 0;
    std::vector<double> outside_noted;
    // By a count or a rule: how many observations have each value while that takes no
    // more room than the values; after that the values, in input order (as units of the
    // data's scale in 4 bytes each where they allow, else as doubles).
    bool tallied = true;
    value_tally tally;
    compact_values values;
    // The observations in the classes, for their own figures, where the plan asks.
    raw_values raw;
    // Between breaks at the terminal: every value, those outside the breaks too, kept for
    // the other classes (a collector of the keeping plan, fed all this one is). Whichever
    // of the two the plan in force counts is in front (plan_again swaps them); none or one.
    std::vector<data_collector> beside;
    // The common case in 64-bit integers: an exact value of at most `fast_scale` decimals,
    // the scale of the sum so far, as `units` of that scale; by width, in the class
    // floor(units * fast_times / fast_over) when that one is counted already.
    bool fast = false;
    int fast_scale = 0;
    std::int64_t fast_times = 1;
    std::int64_t fast_over = 1;
    std::int64_t smallest_units = 0;
    std::int64_t biggest_units = 0;
    // By breaks: their lookup at the fast scale, made for the first value a breaks plan
    // counts (the other plans never need it).
    lazy_part<breaks_lookup> breaks_fast;
};

data_collector make_collector(const class_plan& plan);

// The plan a run that makes its classes again reads with: the values kept (a count per
// value while it fits), whatever `asked` makes of them afterwards. Between breaks the
// classes are counted as asked, and every value kept beside them.
class_plan keeping_plan(const class_plan& asked);

// What a collector read with the keeping plan makes of its values from here on: the
// classes of `plan`, laid out again at each finish. A collector of breaks puts in front
// the counts between them for the breaks, the values kept beside them for any other plan.
void plan_again(data_collector& c, const class_plan& plan);

// One observation.
void collect(data_collector& c, const decimal& x);

// One observation counted in its class and the totals, not kept for the raw figures;
// false where it lies outside the breaks.
bool collect_in_classes(data_collector& c, const decimal& x);

// One observation that counts `weight` times, as that many observations of it would; none
// at all for a weight of 0.
void collect_weighted(data_collector& c, const decimal& x, std::uint64_t weight);

// Observations in input order.
void collect_all(data_collector& c, std::span<const observation> xs);

// What `from` collected from the observations that came next, added into `into` as if it
// had collected them itself.
void merge_into(data_collector& into, data_collector& from);

// Whether collectors of `plan` merged in any order make the same figures as merged in
// input order: counts of a width's classes or between breaks, with no values kept and no
// largest values listed (extremes that compare equal have the same value).
bool merges_in_any_order(const class_plan& plan);

// The classes at the data's unit with their counts and the raw n, sum, smallest and
// biggest, and the observations' own figures where they were kept; or, for more classes of the width than the plan
// allows, the error (status 2) that names the narrowest width that fits.
outcome<data_table> finish_collecting(data_collector& c);

// The table of what `c` collected in the classes of `shared` (the table of everything its
// field collected, `c` among it): the same unit and classes, its own counts and totals.
data_table finish_in_classes(data_collector& c, const data_table& shared);

}  // namespace groupstat

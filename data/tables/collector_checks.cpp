/*
 * Decides whether the parts of a collector read back from a state fit one another and its plan.
 * collector_fault runs the checks in a fixed order and returns the first fault, as a line index
 * and a message, or nothing when the parts agree. The order matters, as later checks use what
 * earlier ones settled: an n small enough to tell from an overflowed total, finite extremes,
 * counts that add up to n. The checks share the collector and its line indexes and change neither.
 */
#include "data/tables/collector_checks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "base/limits.h"
#include "base/powers_of_ten.h"
#include "data/classes/too_many_classes.h"
#include "data/collecting/class_counting.h"

namespace groupstat {

namespace {

using ext = long double;

std::string line_named(std::size_t at) { return "line " + std::to_string(at + 1); }

// Adds the counts, stopping at the largest 64-bit value on overflow instead of wrapping round. A
// wrapped sum could happen to equal n; the stopped one cannot, since totals_fault has already
// refused an n above its limit.
template <class T>
std::uint64_t total(const std::vector<T>& counts)
{
    std::uint64_t n = 0;
    for (const T v : counts)
        if (__builtin_add_overflow(n, v, &n))
            return ~std::uint64_t{0};
    return n;
}

// Takes an exact decimal from its mantissa and scale, so 125 at scale 2 gives 125 / 100 = 1.25 in
// long double, without the rounding its double went through. An inexact one has its double alone
// to go by.
ext value_of(const decimal& d)
{
    return d.exact ? static_cast<ext>(d.mantissa) / power_of_ten(d.scale) : static_cast<ext>(d.value);
}

// An exact decimal's double is its mantissa over 10^scale rounded once, as reading it made it.
bool rounded_right(const decimal& d)
{
    // An inexact decimal has no digits to hold its double against, so being finite is the whole
    // requirement.
    if (!d.exact)
        return std::isfinite(d.value);
    // Mantissa 125 at scale 2 becomes the text 125e-2, which from_chars reads as the double
    // nearest 1.25. Dividing doubles instead could round twice and refuse a value that was read
    // rightly.
    const std::string text = std::to_string(d.mantissa) + "e-" + std::to_string(d.scale);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() && v == d.value;
}

// Accepts plain 0 alone, with scale 0 and no sign. The sign bit is tested separately because -0 ==
// 0 holds for doubles.
bool is_zero(const decimal& d)
{
    return d.exact && d.mantissa == 0 && d.scale == 0 && d.value == 0 && !std::signbit(d.value);
}

// x within [low, high], give or take what rounding to a double moves a value.
bool within(ext x, ext low, ext high)
{
    // The slack grows with the bounds: between 100 and 200 it is 300 * 1e-12 = 3e-10. With both
    // bounds 0 there is none, and x must be 0 exactly.
    const ext slack = (std::fabs(low) + std::fabs(high)) * 1e-12L;
    return x >= low - slack && x <= high + slack;
}

// Holds the n and sum lines against the plan and one another before other checks rely on them.
// Plans of kind count and rule make their classes from the values afterwards, while width and
// breaks fix them beforehand and so have no use for kept values.
std::optional<state_fault> totals_fault(const data_collector& c, const collector_lines& at)
{
    const plan_kind kind = c.plan.kind;
    const bool counted = kind == plan_kind::count || kind == plan_kind::rule;
    if (c.n > limits::weighted_total)
        return state_fault{at.n, "n is past the 2^62 observations a table takes"};
    if (c.plan.unit_decimals >= 0 && c.max_scale > c.plan.unit_decimals)
        return state_fault{at.n, "values of " + std::to_string(c.max_scale) + " decimals, finer than its --unit"};
    if (c.too_many && kind != plan_kind::width)
        return state_fault{at.n, "too many classes, where only a width can make them"};
    if (!c.tallied && !counted)
        return state_fault{at.n, "values kept untallied, where the classes are fixed"};
    if (c.outside > 0 && kind != plan_kind::breaks)
        return state_fault{at.n, "values outside the breaks, where there are none"};
    // Values outside the breaks are not in n but may still set max_scale, so 0 decimals are
    // demanded only when nothing was seen inside or outside.
    if (c.n == 0 && c.outside == 0 && c.max_scale != 0)
        return state_fault{at.n, "no observation, yet values of " + std::to_string(c.max_scale) + " decimals"};
    // Refusing this here lets values_fault count on at least one kept value when it looks for the
    // lowest and highest.
    if (!c.tallied && c.n == 0)
        return state_fault{at.n, "no observation, yet values kept untallied"};
    const exact_sum& s = c.sum;
    // The sum cannot be kept at more decimals than its values had. Further down, a sum held in its
    // units alone must have exactly their decimals, except under breaks, where a value outside can
    // raise max_scale without entering the sum.
    if (s.scale > most_exact_scale || s.scale > c.max_scale)
        return state_fault{at.sum, "the sum's scale is finer than its values' decimals (" + line_named(at.n) + ")"};
    if (!s.units_alone && c.n == 0)
        return state_fault{at.sum, "a sum past its units that no observations make"};
    if (c.n == 0 && (s.units != 0 || s.scale != 0))
        return state_fault{at.sum, "a sum of no observations that is not 0"};
    // Values taken as doubles may have more decimals than the units are kept at.
    if (s.units_alone && kind != plan_kind::breaks && c.n > 0 && s.scale != c.max_scale)
        return state_fault{at.sum, "the sum's scale is not its values' decimals (" + line_named(at.n) + ")"};
    return std::nullopt;
}

// Judges the smallest and biggest values by their own digits first, then against each other, then
// against the sum, so that the arithmetic at the end works on finite, ordered values.
std::optional<state_fault> extremes_fault(const data_collector& c, const collector_lines& at)
{
    const decimal& low = c.smallest;
    const decimal& high = c.biggest;
    if (c.n == 0)
        return is_zero(low) && is_zero(high) ? std::nullopt
                                             : std::optional<state_fault>{{at.ext, "extremes of no observations"}};
    if (!rounded_right(low) || !rounded_right(high))
        return state_fault{at.ext, "an extreme whose double is not its decimal's"};
    if (low.scale > c.max_scale || high.scale > c.max_scale)
        return state_fault{at.ext, "an extreme of more decimals than its values (" + line_named(at.n) + ")"};
    if (compare(low, high) > 0)
        return state_fault{at.ext, "the smallest value is above the biggest"};
    // A sum of units alone counts in steps of 10^-scale. At scale 1 it cannot have taken in 0.25,
    // so an extreme with two decimals, or one known only as a double, contradicts it.
    if (c.sum.units_alone && (!low.exact || !high.exact || low.scale > c.sum.scale || high.scale > c.sum.scale))
        return state_fault{at.ext, "an extreme that the sum's units (" + line_named(at.sum) + ") could not hold"};
    // Three values from 1.5 to 4 must sum to between 3 * 1.5 = 4.5 and 3 * 4 = 12. The slack in
    // `within` covers the rounding of these products.
    const ext n = static_cast<ext>(c.n);
    if (!within(sum_value(c.sum), n * value_of(low), n * value_of(high)))
        return state_fault{at.ext, "the sum (" + line_named(at.sum) + ") is not between n times the extremes"};
    return std::nullopt;
}

std::optional<state_fault> first_class_fault(const data_collector& c, const collector_lines& at)
{
    // Infinity equals its own floor, so finiteness has to be tested as well.
    const bool whole = std::isfinite(c.first_k) && c.first_k == std::floor(c.first_k);
    // Casting a long double beyond the int64 range is undefined, so the cast is made below 9e18,
    // just under 2^63 (about 9.22e18). A first class of 1e19 must therefore come with a 64-bit
    // copy of 0.
    const std::int64_t k64 = whole && std::fabs(c.first_k) < 9e18L ? static_cast<std::int64_t>(c.first_k) : 0;
    if (!whole || c.first_k64 != k64)
        return state_fault{at.kf, "the first class is no whole number, or not the one its 64-bit copy says"};
    if ((c.plan.kind != plan_kind::width || c.counts.empty()) && c.first_k != 0)
        return state_fault{at.kf, "a first class where no class of a width is counted"};
    return std::nullopt;
}

std::optional<state_fault> width_fault(const data_collector& c, const collector_lines& at)
{
    const std::uint64_t counted = total(c.counts);
    const std::string n_line = " (" + line_named(at.n) + ")";
    if (c.too_many) {
        // Too many classes is what the extremes make of the width, past the most a state takes.
        const ext span = width_class(c.plan, c.biggest) - width_class(c.plan, c.smallest) + 1;
        // Extremes in classes 3 and 12 span 12 - 3 + 1 = 10 classes, which is too many when
        // most_classes is below 10. A width finer than the finest unit is accepted whatever the
        // span. The counts may fall short of n here but not exceed it.
        if (c.n == 0 || counted > c.n ||
            !(span > static_cast<ext>(c.plan.most_classes) || finer_than_finest_unit(c.plan.width)))
            return state_fault{at.counts, "too many classes" + n_line + " that the extremes do not make"};
        return std::nullopt;
    }
    if (counted != c.n)
        return state_fault{at.counts, "the counts add up to " + std::to_string(counted) + ", not to n" + n_line};
    if (c.counts.size() > static_cast<std::size_t>(c.plan.most_classes))
        return state_fault{at.counts, "more classes than a table takes"};
    if (c.n == 0)
        return std::nullopt;
    // The total equals n, which is above 0, so counts has an entry and front and back exist. The
    // run starts at the smallest value's class and stops at the biggest's, so neither end can be
    // empty.
    if (c.counts.front() == 0 || c.counts.back() == 0)
        return state_fault{at.counts, "an empty class at an end of the counts"};
    // With first_k 4 and 3 counts the classes are 4, 5 and 6, so the smallest value must fall in 4
    // and the biggest in 4 + 2 = 6.
    if (width_class(c.plan, c.smallest) != c.first_k ||
        width_class(c.plan, c.biggest) != c.first_k + static_cast<ext>(c.counts.size() - 1))
        return state_fault{at.counts, "the extremes (" + line_named(at.ext) +
                                          ") do not lie in the first and last classes of the width"};
    return std::nullopt;
}

// Unlike a width's, these counts have one entry per class between the breaks. Empty classes at the
// ends are normal, so the first and last counted ones have to be searched for.
std::optional<state_fault> breaks_fault(const data_collector& c, const collector_lines& at)
{
    const std::uint64_t counted = total(c.counts);
    if (counted != c.n)
        return state_fault{at.counts,
                           "the counts add up to " + std::to_string(counted) + ", not to n (" + line_named(at.n) + ")"};
    if (c.n == 0)
        return std::nullopt;
    // With n above 0 some count is nonzero, so both searches find one. For counts 0 2 5 0 the
    // first is 1; the backward search stops at offset 1, which gives 4 - 1 - 1 = 2 for the last.
    const auto first = static_cast<int>(std::find_if(c.counts.begin(), c.counts.end(), [](auto v) { return v > 0; }) -
                                        c.counts.begin());
    const auto last = static_cast<int>(c.counts.rend() -
                                       std::find_if(c.counts.rbegin(), c.counts.rend(), [](auto v) { return v > 0; })) -
                      1;
    if (class_between_breaks(c.plan.breaks, c.smallest) != first ||
        class_between_breaks(c.plan.breaks, c.biggest) != last)
        return state_fault{at.counts, "the extremes (" + line_named(at.ext) +
                                          ") do not lie in the first and last classes counted"};
    return std::nullopt;
}

// Class i's boundaries, as values.
void class_range(const data_collector& c, std::size_t i, ext& low, ext& high)
{
    // Reading breaks[i + 1] needs one more break than there are classes, which read_collector
    // makes sure of before the checks run.
    if (c.plan.kind == plan_kind::breaks) {
        low = value_of(c.plan.breaks[i]);
        high = value_of(c.plan.breaks[i + 1]);
        return;
    }
    // Classes of a width lie on its multiples: with width 2.5 and first_k 4, class 1 has k = 5 and
    // runs from 12.5 to 15.
    const ext k = c.first_k + static_cast<ext>(i);
    low = k * value_of(c.plan.width);
    high = (k + 1) * value_of(c.plan.width);
}

std::optional<state_fault> largest_fault(const data_collector& c, const collector_lines& at)
{
    const bool classed = c.plan.kind == plan_kind::width || c.plan.kind == plan_kind::breaks;
    if (!classed && !c.counts.empty())
        return state_fault{at.counts, "counts of classes, where the classes are made from the values"};
    for (std::size_t i = 0; i < c.largest.size(); ++i) {
        const std::vector<double>& l = c.largest[i];
        // Index 0 can stand for no line because an `l` line comes after others of its collector,
        // so its own index is above 0.
        const std::size_t line = at.listed[i] == 0 ? at.largest : at.listed[i];  // 0: the class lists none
        // A class lists as many values as it counts, up to listed_values, so a class counting 0
        // must have an empty list.
        if (l.size() != std::min<std::uint64_t>(c.counts[i], limits::listed_values))
            return state_fault{line, "class " + std::to_string(i) + " lists " + std::to_string(l.size()) +
                                         " of its largest values, where it counts " + std::to_string(c.counts[i]) +
                                         " (" + line_named(at.counts) + ")"};
        if (!std::is_sorted(l.begin(), l.end(), [](double a, double b) { return a > b; }))
            return state_fault{line, "the largest values are not in order"};
        ext low = 0, high = 0;
        class_range(c, i, low, high);
        // The bounds come from long double arithmetic while the values are rounded doubles, so a
        // value on a boundary could land a hair outside. Which of two classes a boundary belongs
        // to is not tested.
        for (const double v : l)
            if (!within(v, low, high))
                return state_fault{line, "a largest value outside its class"};
    }
    if (!classed || c.too_many || c.n == 0)
        return std::nullopt;
    // The biggest value is listed first in its class, and the smallest last where its class lists every value.
    const auto first = static_cast<std::size_t>(
        std::find_if(c.counts.begin(), c.counts.end(), [](auto v) { return v > 0; }) - c.counts.begin());
    const std::size_t last =
        c.counts.size() - 1 -
        static_cast<std::size_t>(std::find_if(c.counts.rbegin(), c.counts.rend(), [](auto v) { return v > 0; }) -
                                 c.counts.rbegin());
    if (c.largest[last].front() != c.biggest.value ||
        (c.counts[first] <= limits::listed_values && c.largest[first].back() != c.smallest.value))
        return state_fault{at.largest,
                           "the largest values of the classes do not end at the extremes (" + line_named(at.ext) + ")"};
    return std::nullopt;
}

// Without breaks in the plan, totals_fault has already required outside to be 0. The length test
// then demands an empty list, so the loop does not reach for breaks that are not there.
std::optional<state_fault> outside_fault(const data_collector& c, const collector_lines& at)
{
    const std::vector<double>& o = c.outside_noted;
    if (o.size() != std::min<std::uint64_t>(c.outside, limits::noted_values))
        return state_fault{at.outside, "values noted outside the breaks: " + std::to_string(o.size()) + ", where " +
                                           std::to_string(c.outside) + " lie there (" + line_named(at.n) + ")"};
    // As note_outside keeps them: ascending, -0 before 0.
    const auto before = [](double a, double b) { return a < b || (a == b && std::signbit(a) && !std::signbit(b)); };
    if (!std::is_sorted(o.begin(), o.end(), before))
        return state_fault{at.outside, "the values outside the breaks are not in order"};
    // A value equal to the lowest or highest break passes, as the test refuses those strictly
    // between them.
    for (const double v : o)
        if (v > c.plan.breaks.front().value && v < c.plan.breaks.back().value)
            return state_fault{at.outside, "a value noted outside the breaks lies between them"};
    return std::nullopt;
}

// Entry i of a tally counts the observations worth first + i units at its scale, so the range it
// covers can be worked out and held against the extremes.
std::optional<state_fault> tally_fault(const data_collector& c, const collector_lines& at)
{
    const value_tally& t = c.tally;
    const bool counted = c.plan.kind == plan_kind::count || c.plan.kind == plan_kind::rule;
    // Plans with fixed classes have the tallied flag set but keep no tally, so its fields must be
    // 0 and empty, as they must for an empty or untallied collector.
    if (!c.tallied || !counted || c.n == 0) {
        if (t.scale != 0 || t.first != 0 || t.n != 0 || !t.counts.empty())
            return state_fault{at.tally, "a tally where the values are not tallied"};
    } else {
        constexpr std::int64_t exact_units = std::int64_t{1} << 53;  // as tallying keeps them
        // Matching the total to n, which is above 0 here, also proves that counts has an entry, as
        // front and back below need.
        if (t.n != c.n || total(t.counts) != c.n)
            return state_fault{at.tallied, "the tally does not count n (" + line_named(at.n) + ") observations"};
        if (t.scale != c.max_scale)
            return state_fault{at.tally, "the tally's scale is not its values' decimals (" + line_named(at.n) + ")"};
        // Bounding first beforehand keeps exact_units - t.first under 2^54, so the subtraction
        // that follows cannot overflow.
        if (t.first <= -exact_units || t.first >= exact_units)
            return state_fault{at.tally, "a tally from past the units a double holds"};
        // The room allowed is the larger of 65536 and n + 1 counts: 10 observations may spread
        // over 65536, and 100000 over 100001.
        if (t.counts.size() >= static_cast<std::size_t>(exact_units - t.first) ||
            t.counts.size() > std::max<std::uint64_t>(std::uint64_t{1} << 16, c.n + 1))
            return state_fault{at.tallied, "a tally of more counts than tallying keeps"};
        if (t.counts.front() == 0 || t.counts.back() == 0)
            return state_fault{at.tallied, "an empty count at an end of the tally"};
        // A tally from 120 at scale 1 with 5 counts runs from 12.0 to 12.4, as 120 + 5 - 1 = 124.
        // Both ends must be the exact extremes.
        const decimal first{0, t.first, t.scale, true};
        const decimal last{0, t.first + static_cast<std::int64_t>(t.counts.size()) - 1, t.scale, true};
        if (!c.smallest.exact || !c.biggest.exact || compare(c.smallest, first) != 0 || compare(c.biggest, last) != 0)
            return state_fault{at.tally, "the tally does not run from the smallest to the biggest value (" +
                                             line_named(at.ext) + ")"};
    }
    return std::nullopt;
}

std::optional<state_fault> values_fault(const data_collector& c, const collector_lines& at)
{
    if (c.tallied && !c.values.empty())
        return state_fault{at.values, "values kept beside a tally"};
    if (!c.tallied) {
        if (c.values.size() != c.n)
            return state_fault{at.values, std::to_string(c.values.size()) + " values kept, where n is " +
                                              std::to_string(c.n) + " (" + line_named(at.n) + ")"};
        double low = 0, high = 0;
        bool any = false;
        // The first value sets both low and high. Starting from 0 would give a wrong end for
        // values lying wholly above or below 0.
        for_each_value(c.values, [&](double v) {
            low = any ? std::min(low, v) : v;
            high = any ? std::max(high, v) : v;
            any = true;
        });
        if (low != c.smallest.value || high != c.biggest.value)
            return state_fault{at.values, "the values kept do not run from the smallest to the biggest (" +
                                              line_named(at.ext) + ")"};
    }
    return std::nullopt;
}

}  // namespace

// The observations' own line: as many as the table, a tally as tallying leaves it (from a
// nonzero count to a nonzero count, within the units a double holds), sums that could be.
std::optional<state_fault> raw_fault(const data_collector& c, const collector_lines& at)
{
    const raw_values& r = c.raw;
    // A `raw 0` line leaves the figures marked inexact, with nothing to check.
    if (!r.exact)
        return std::nullopt;
    if (r.scale < 0 || r.scale > most_exact_scale)
        return state_fault{at.raw, "the raw figures' scale out of range"};
    if (raw_count(r) != c.n)
        return state_fault{at.raw, "the raw figures do not count n (" + line_named(at.n) + ") observations"};
    // Once the count per value is dropped the sums are what remains, and the tally checks below do
    // not apply.
    if (r.dropped) {
        if (c.n > 0 && sgn(r.sums.squares) < 0)
            return state_fault{at.raw, "a sum of squares below 0"};
        return std::nullopt;
    }
    const value_tally& t = r.tally;
    std::uint64_t counted = 0;
    // Overflow is a fault of its own here, since a total stopped at 2^64 - 1 could equal a t.n of
    // that size.
    for (const std::uint64_t k : t.counts)
        if (__builtin_add_overflow(counted, k, &counted))
            return state_fault{at.raw, "the raw tally's counts add up past 64 bits"};
    constexpr std::int64_t exact_units = std::int64_t{1} << 53;
    if (counted != t.n)
        return state_fault{at.raw, "the raw tally does not count its n"};
    if (!t.counts.empty() && (t.counts.front() == 0 || t.counts.back() == 0))
        return state_fault{at.raw, "an empty count at an end of the raw tally"};
    // Starting at 2^53 - 2 leaves room for 2 counts, the last at 2^53 - 1. The tests on first come
    // before the subtraction and keep it within range.
    if (!t.counts.empty() && (t.first <= -exact_units || t.first >= exact_units ||
                              t.counts.size() > static_cast<std::size_t>(exact_units - t.first)))
        return state_fault{at.raw, "a raw tally past the units a double holds"};
    return std::nullopt;
}

// The checks that suit every plan go first, then the counts of a width or of breaks, since
// largest_fault searches for the first and last counted class and needs one to exist. Moving a
// check also changes which fault is reported when there are several.
std::optional<state_fault> collector_fault(const data_collector& c, const collector_lines& at)
{
    for (const auto check : {totals_fault, extremes_fault, first_class_fault})
        if (std::optional<state_fault> fault = check(c, at))
            return fault;
    if (c.plan.kind == plan_kind::width)
        if (std::optional<state_fault> fault = width_fault(c, at))
            return fault;
    if (c.plan.kind == plan_kind::breaks)
        if (std::optional<state_fault> fault = breaks_fault(c, at))
            return fault;
    for (const auto check : {largest_fault, outside_fault, tally_fault, values_fault, raw_fault})
        if (std::optional<state_fault> fault = check(c, at))
            return fault;
    return std::nullopt;
}

}  // namespace groupstat

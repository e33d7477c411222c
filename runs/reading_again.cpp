/*
 * Makes a grouped table from a regular file by going through it several times instead of holding
 * its values in memory. A first reading gives the size, the extremes and exact sums, further ones
 * find what the class rule needs, and a last one counts into the resulting classes. The collector
 * of the first reading is the reference throughout: later passes start from its figures and are
 * checked against its count, and a mismatch ends the run with the file-changed error. Raw figures
 * whose values were let go are then found in the same way, by rank searches and one more counting.
 */
#include "runs/reading_again.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "data/again/file_again.h"
#include "data/again/rank_search.h"
#include "data/again/second_reading.h"
#include "data/classes/class_rules.h"
#include "data/reading/observation_reader.h"
#include "io/file_stamp.h"
#include "io/input_buffer.h"
#include "runs/observation_input.h"

namespace groupstat {

namespace {

// The file once more from its origin into `collector`, telling nothing it told before.
outcome<reading_counts> read_once_more(console& con, const run_options& options, const file_origin& origin,
                                       data_collector& collector)
{
    return read_from_origin<reading_counts>(options.reading.input_name, origin, [&](std::istream& in) {
        // The stream handed in here is a new one, so origin's descriptor is attached before
        // collect_input gets it, as is done for the other inputs.
        keep_input_fd(in, origin.fd);
        // The silent sink has to be passed explicitly: the first reading leaves this argument out
        // and does report, so dropping it here would repeat its messages on each pass.
        return collect_input(con, options, in, collector, [](std::string_view) {});
    });
}

// Tells find_ranks whether a pass got it any further. Just the bounds are compared, so a change to
// anything else in a stretch does not count as progress.
bool same_stretches(const rank_search& a, const rank_search& b)
{
    return std::equal(
        a.sought.begin(), a.sought.end(), b.sought.begin(), b.sought.end(),
        [](const ranked_stretch& x, const ranked_stretch& y) { return x.low == y.low && x.high == y.high; });
}

// The values at `ranks` in order, each found by readings between breaks.
outcome<rank_search> find_ranks(console& con, const run_options& options, const file_origin& origin,
                                const data_collector& first, class_plan plan, int decimals,
                                const std::vector<std::uint64_t>& ranks)
{
    // The plan is this function's own copy. These passes need class counts alone, so no raw
    // figures are gathered.
    plan.raw = false;
    rank_search s = start_rank_search(first, decimals, ranks);
    // Each round lays breaks over the stretches still open, counts the file into them and narrows
    // the stretches by those counts, until each sought rank is settled.
    while (!ranks_found(s)) {
        const class_plan reading = rank_reading_plan(s, plan);
        data_collector counted = make_collector(reading);
        const outcome<reading_counts> read = read_once_more(con, options, origin, counted);
        if (!read.ok())
            return read.error();
        const outcome<data_table> t = finish_collecting(counted);
        // The copy has to be taken before narrowing, as the check below compares the bounds from
        // before and after the pass.
        const rank_search before = s;
        if (t.ok())
            narrow_ranks(s, reading, t.value());
        // An unchanged file must yield a table, narrow some stretch and show the first reading's
        // total, inside and outside the breaks together. The test for progress also keeps the loop
        // from running on forever.
        if (!t.ok() || same_stretches(before, s) || counted.n + counted.outside != first.n)
            return file_changed(options.reading.input_name);
    }
    return s;
}

// fd's K from its quartiles, each found by readings between breaks; none where its IQR
// is 0 and it would need the moments.
outcome<std::optional<int>> fd_classes(console& con, const run_options& options, const file_origin& origin,
                                       const data_collector& first, const class_plan& plan, int decimals)
{
    const outcome<rank_search> found =
        find_ranks(con, options, origin, first, plan, decimals, quantile_places(first.n));
    if (!found.ok())
        return found.error();
    const rank_search& s = found.value();
    // The rule asks for values by their place in order, and the finished search answers without
    // another reading. The places it asks for must be among those searched for above.
    return rule_classes_of_places(plan.rule, first.n, first.smallest.value, first.biggest.value,
                                  [&s](std::uint64_t place) { return ranked_value(s, place); });
}

// Each value of the file once more, in input order, to `fn`; how many there were.
outcome<std::uint64_t> replay_values(const run_options& options, const file_origin& origin,
                                     const std::function<void(double)>& fn)
{
    return read_from_origin<std::uint64_t>(
        options.reading.input_name, origin, [&](std::istream& in) -> outcome<std::uint64_t> {
            std::uint64_t n = 0;
            const observations_sink take = [&](std::span<const observation> batch) -> std::optional<run_error> {
                for (const observation& o : batch)
                    fn(o.value.value);
                n += batch.size();
                return std::nullopt;
            };
            // This calls read_data directly rather than collect_input, which may share the work
            // among threads: sums of doubles depend on their order, so the values must arrive in
            // input order.
            const outcome<reading_counts> read =
                read_data(in, options.reading, reading_sinks{take, [](std::string_view) {}});
            if (!read.ok())
                return read.error();
            return n;
        });
}

// What D needs, from one more reading between two breaks: the values at or below the
// mean of the first reading's sums (those equal to it deviate by 0 either way), how many and
// their sum, as the counting of that class sums them on every helper.
outcome<std::optional<raw_deviations>> deviations_read_again(console& con, const run_options& options,
                                                             const file_origin& origin, const data_collector& first)
{
    const raw_values& r = first.raw;
    // The first reading must have found at least one observation, since this count is the divisor.
    const auto n = static_cast<int128>(r.sums.n);
    int128 mean_floor = r.sums.sum / n;
    // Integer division cuts towards zero, so a negative remainder needs one step down to reach the
    // floor: a sum of -7 over 2 gives -3 with remainder -1, hence -4.
    if (r.sums.sum % n < 0)
        --mean_floor;
    // Brings the smallest value to the units of the sums: mantissa 15 at scale 1 becomes 150 at
    // scale 2.
    const std::int64_t smallest = first.smallest.mantissa * powers_of_ten64[r.scale - first.smallest.scale];
    const auto at = [&r](std::int64_t units) {
        return decimal{static_cast<double>(units) / powers_of_ten_double[r.scale], units, r.scale, true};
    };
    raw_deviations d;
    // Until something is counted below the mean, the whole input stands above it.
    d.above = r.sums.n;
    d.above_sum = r.sums.sum;
    if (mean_floor < smallest)
        return std::optional<raw_deviations>{d};
    class_plan plan = first.plan;
    plan.kind = plan_kind::breaks;
    // The lower break lies one unit under the smallest value, so that this value falls inside the
    // class. For 1, 2 and 6 the mean is 3 and the breaks are 0 and 3: two values summing to 3 are
    // below, leaving one value and a sum of 6 above.
    plan.breaks = {at(smallest - 1), at(static_cast<std::int64_t>(mean_floor))};
    plan.list_largest = false;
    plan.raw = false;
    data_collector counted = make_collector(plan);
    const outcome<reading_counts> read = read_once_more(con, options, origin, counted);
    if (!read.ok())
        return read.error();
    // The scale check also protects the step below, where a finer scale than the first reading's
    // would give a negative power of ten.
    if (counted.n + counted.outside != r.sums.n || counted.sum.scale > r.scale)
        return file_changed(options.reading.input_name);
    // A sum past 128 bits would be past what the values' own sums allow.
    if (!counted.sum.units_alone)
        return std::optional<raw_deviations>{};
    const int128 below_sum = counted.sum.units * power_of_ten128(r.scale - counted.sum.scale);
    d.below = counted.n;
    d.below_sum = below_sum;
    // The upper part is what remains of the first reading's totals, so it needs no counting of its
    // own.
    d.above = r.sums.n - counted.n;
    d.above_sum = r.sums.sum - below_sum;
    return std::optional<raw_deviations>{d};
}

// scott's or doane's K from the moments, summed over two more readings in input order.
outcome<std::optional<int>> moments_classes(const run_options& options, const file_origin& origin,
                                            const data_collector& first, const class_plan& plan)
{
    // The replay callback returns nothing, so an error is kept here. Once set, later replays do
    // nothing, and the K computed from them is thrown away below.
    std::optional<run_error> failed;
    const value_replay replay = [&](const std::function<void(double)>& fn) {
        if (failed)
            return;
        const outcome<std::uint64_t> n = replay_values(options, origin, fn);
        if (!n.ok())
            failed = n.error();
        else if (n.value() != first.n)
            failed = file_changed(options.reading.input_name);
    };
    const int k = rule_classes_by_replay(plan.rule, first.n, first.smallest.value, first.biggest.value, replay);
    if (failed)
        return *failed;
    return std::optional<int>{k};
}

// The K asked, where the values allow reading them again for it.
outcome<std::optional<int>> asked_classes(console& con, const run_options& options, const file_origin& origin,
                                          const data_collector& first, const class_plan& plan,
                                          std::optional<int> decimals)
{
    // Without common decimals no K is given, and the caller then counts by the plan as it stands.
    if (!decimals)
        return std::optional<int>{};
    if (plan.kind == plan_kind::rule && plan.rule == class_rule::fd)
        return fd_classes(con, options, origin, first, plan, *decimals);
    if (reads_moments(plan))
        return moments_classes(options, origin, first, plan);
    return std::optional<int>{asked_of_size(first, plan)};
}

}  // namespace

namespace {

// The table, its raw figures read again where the first reading let its values go.
outcome<data_table> with_raw_again(console& con, const run_options& options, const file_origin& origin,
                                   const data_collector& first, outcome<data_table> table)
{
    if (!table.ok() || !raw_dropped(first.raw))
        return table;
    const outcome<raw_figures> raw = raw_figures_read_again(con, options, origin, first);
    if (!raw.ok())
        return raw.error();
    table.value().raw = raw.value();
    return table;
}

}  // namespace

outcome<data_table> read_again_and_again(console& con, const run_options& options, std::istream& in,
                                         const file_origin& origin, const class_plan& plan)
{
    class_plan first_plan = first_reading_plan(plan);
    // Allows the first reading to let its values go; with_raw_again later checks whether it did.
    first_plan.raw_read_again = true;
    data_collector first = make_collector(first_plan);
    const outcome<reading_counts> counts = collect_input(con, options, in, first);
    if (!counts.ok())
        return counts.error();
    if (first.n == 0)
        return no_observations(input_label(options), first.outside, counts.value().missing);
    // A count per value that held every one is what one reading keeping them makes.
    if (reads_moments(plan) && first.tallied)
        return with_raw_again(con, options, origin, first, with_counts(finish_collecting(first), counts.value()));
    const std::optional<int> decimals = reading_decimals(first);
    const outcome<std::optional<int>> k = asked_classes(con, options, origin, first, plan, decimals);
    if (!k.ok())
        return k.error();
    // decimals may be dereferenced here because asked_classes gives a K only when they are known.
    const std::optional<class_plan> by_width =
        k.value() ? counting_plan(first, plan, *decimals, *k.value()) : std::nullopt;
    // Without a plan by width, the last reading uses the plan as asked.
    class_plan last_plan = by_width ? *by_width : plan;
    last_plan.raw = false;  // the first reading kept the observations for their own figures
    data_collector last = make_collector(last_plan);
    const outcome<reading_counts> again = read_once_more(con, options, origin, last);
    if (!again.ok())
        return again.error();
    // Extremes and K come from the first reading, so a last reading that differs from it must not
    // be combined with them.
    if (!same_reading(first, last))
        return file_changed(options.reading.input_name);
    outcome<data_table> finished = finish_collecting(last);
    // The table was made by a plan of widths, so it is marked again with the plan and K that were
    // asked for.
    if (finished.ok() && by_width)
        as_counted(finished.value(), plan, *k.value());
    if (finished.ok())
        finished.value().raw = raw_figures_of(first.raw);
    // The skipped counts are the first reading's; the last reading's serve just to pass on an
    // error.
    return with_raw_again(con, options, origin, first, with_counts(std::move(finished), counts.value()));
}

outcome<raw_figures> raw_figures_read_again(console& con, const run_options& options, const file_origin& origin,
                                            const data_collector& first)
{
    const std::optional<int> decimals = reading_decimals(first);
    if (!decimals || first.plan.kind == plan_kind::breaks) {
        // Units too wide for the rank search: once more, keeping the values.
        class_plan plan = first.plan;
        plan.list_largest = false;
        // With this off, the values stay in the collector, so this path gives up flat memory for
        // exact figures.
        plan.raw_read_again = false;
        data_collector kept = make_collector(plan);
        const outcome<reading_counts> read = read_once_more(con, options, origin, kept);
        if (!read.ok())
            return read.error();
        if (!same_reading(first, kept))
            return file_changed(options.reading.input_name);
        return raw_figures_of(kept.raw);
    }
    const std::uint64_t n = first.raw.sums.n;
    const std::vector<std::uint64_t> ranks = raw_ranks(n);
    const outcome<rank_search> found = find_ranks(con, options, origin, first, first.plan, *decimals, ranks);
    if (!found.ok())
        return found.error();
    const outcome<std::optional<raw_deviations>> d = deviations_read_again(con, options, origin, first);
    if (!d.ok())
        return d.error();
    // Without the deviations the ranks already found are dropped too, and the raw figures are
    // returned empty as a whole.
    if (!d.value())
        return raw_figures{};
    std::vector<std::int64_t> at;
    // The units go in the same order as raw_ranks gave the ranks, since raw_figures_again gets
    // them without the ranks themselves.
    at.reserve(ranks.size());
    for (const std::uint64_t rank : ranks)
        at.push_back(ranked_units(found.value(), rank));
    return raw_figures_again(first.raw, at, *decimals, *d.value());
}

}  // namespace groupstat

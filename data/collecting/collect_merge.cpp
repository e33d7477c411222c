// Merging the collectors that helper threads filled from blocks of the input, in input
// order, into what one collector reading it all would hold.
#include <algorithm>
#include <utility>

#include "data/collecting/class_counting.h"
#include "data/collecting/collector.h"
#include "data/collecting/fast_collect.h"
#include "data/collecting/kept_values.h"
#include "data/collecting/largest_values.h"

namespace groupstat {

namespace {

using ext = long double;

// The classes of a width: the range of both, too many when that is, as one collector
// would have found.
void merge_width(data_collector& into, data_collector& from)
{
    // Once set, too_many stays: either side having it settles the merge, and the counts are left
    // as they are.
    if (from.too_many)
        into.too_many = true;
    if (into.too_many || from.counts.empty())
        return;
    // Nothing counted here yet, so from's vectors are moved over; from's counts are not to be read
    // afterwards.
    if (into.counts.empty()) {
        into.first_k = from.first_k;
        into.first_k64 = from.first_k64;
        into.counts = std::move(from.counts);
        into.largest = std::move(from.largest);
        return;
    }
    const ext low = std::min(into.first_k, from.first_k);
    // One past the last class: classes 3 to 5 and 7 to 8 give low 3 and high 9, so 6 classes, with
    // the empty class 6 counted among them.
    const ext high = std::max(into.first_k + static_cast<ext>(into.counts.size()),
                              from.first_k + static_cast<ext>(from.counts.size()));
    // Compared before any conversion to a size, as classes far apart differ by a number that no
    // size holds.
    if (high - low > static_cast<ext>(into.plan.most_classes)) {
        into.too_many = true;
        return;
    }
    // The front grows before the back: the new size and the offset below both count from low.
    if (low < into.first_k) {
        const auto more = static_cast<std::size_t>(into.first_k - low);
        into.counts.insert(into.counts.begin(), more, 0);
        if (into.plan.list_largest)
            into.largest.insert(into.largest.begin(), more, {});
        set_first_class(into, low);
    }
    into.counts.resize(static_cast<std::size_t>(high - low), 0);
    if (into.plan.list_largest)
        into.largest.resize(into.counts.size());
    const auto offset = static_cast<std::size_t>(from.first_k - low);
    for (std::size_t i = 0; i < from.counts.size(); ++i) {
        into.counts[offset + i] += from.counts[i];
        if (into.plan.list_largest)
            merge_largest(into.largest[offset + i], from.largest[i]);
    }
}

// The classes between breaks, and what lies outside them.
void merge_breaks(data_collector& into, const data_collector& from)
{
    // Slot j is the same class on both sides, as the breaks are the same, so nothing has to be
    // shifted.
    for (std::size_t j = 0; j < into.counts.size(); ++j) {
        into.counts[j] += from.counts[j];
        if (j < into.largest.size() && j < from.largest.size())
            merge_largest(into.largest[j], from.largest[j]);
    }
    into.outside += from.outside;
    merge_outside(into.outside_noted, from.outside_noted);
}

// n, the sum and the extremes.
void merge_totals(data_collector& into, const data_collector& from)
{
    if (from.n == 0)
        return;
    add_sums(into.sum, from.sum);
    // On a tie the value already in into stays, which is the earlier in input order.
    if (into.n == 0 || compare(from.smallest, into.smallest) < 0)
        into.smallest = from.smallest;
    if (into.n == 0 || compare(from.biggest, into.biggest) > 0)
        into.biggest = from.biggest;
    // Raised last, since n == 0 above tells that into has no extremes yet to compare with.
    into.n += from.n;
}

}  // namespace

bool merges_in_any_order(const class_plan& plan)
{
    // Kept values and lists of the largest both rule it out, leaving plain counts, which add up
    // alike in any order.
    const bool counted = (plan.kind == plan_kind::width && !plan.from_kept) || plan.kind == plan_kind::breaks;
    return counted && !plan.list_largest;
}

void merge_into(data_collector& into, data_collector& from)
{
    // Outside is tested too, so that a block with n 0 still hands on its values beyond the breaks.
    if (from.n == 0 && from.outside == 0)
        return;
    if (!into.beside.empty() && !from.beside.empty())
        merge_into(into.beside.front(), from.beside.front());
    merge_totals(into, from);
    into.max_scale = std::max(into.max_scale, from.max_scale);
    switch (into.plan.kind) {
    case plan_kind::width:
        if (into.plan.from_kept)
            merge_kept_values(into, from);
        else
            merge_width(into, from);
        break;
    case plan_kind::breaks:
        merge_breaks(into, from);
        break;
    case plan_kind::count:
    case plan_kind::rule:
        merge_kept_values(into, from);
        break;
    }
    raw_merge(into.raw, from.raw);
    // Comes after the merges, which may have replaced or grown into's counts and moved its first
    // class.
    prepare_fast(into);
}

}  // namespace groupstat

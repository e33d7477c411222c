/*
 * Keeps bounded lists in descending order by binary search and insertion.
 */
#include "data/collecting/largest_values.h"

#include <algorithm>
#include <functional>

#include "base/limits.h"

namespace groupstat {

void insert_largest(std::vector<double>& largest, double v)
{
    constexpr auto room = static_cast<std::size_t>(limits::listed_values);
    // After its equals, the order being descending: 4 goes last into 7, 5, 4.
    largest.insert(std::upper_bound(largest.begin(), largest.end(), v, std::greater<>()), v);
    if (largest.size() > room)
        largest.pop_back();
}

void merge_largest(std::vector<double>& into, const std::vector<double>& from)
{
    // `from` must be another list than `into`, as an insertion may invalidate the loop's
    // iterators.
    for (const double v : from)
        keep_largest(into, v);
}

}  // namespace groupstat

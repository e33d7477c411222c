// Each class's largest values, largest first, for the screen's list of them.
#pragma once

#include <vector>

#include "base/limits.h"

namespace groupstat {

// v put among the largest, which it is one of.
void insert_largest(std::vector<double>& largest, double v);

// v among the largest, when it is one of the limits::listed_values largest seen; inline, as
// most values are not, once each class has its list.
inline void keep_largest(std::vector<double>& largest, double v)
{
    if (largest.size() == static_cast<std::size_t>(limits::listed_values) && v <= largest.back())
        return;
    insert_largest(largest, v);
}

// Those of `from` kept among the largest of `into`.
void merge_largest(std::vector<double>& into, const std::vector<double>& from);

}  // namespace groupstat

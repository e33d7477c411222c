// Each class's largest values, largest first, for the screen's list of them.
#pragma once

#include <vector>

namespace groupstat {

// v among the largest, when it is one of the limits::listed_values largest seen.
void keep_largest(std::vector<double>& largest, double v);

// Those of `from` kept among the largest of `into`.
void merge_largest(std::vector<double>& into, const std::vector<double>& from);

}  // namespace groupstat

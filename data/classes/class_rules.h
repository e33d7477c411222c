// How many classes the named rules give for a set of observations.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "data/collecting/compact_values.h"
#include "stats/data_table.h"
#include "stats/value_tally.h"

namespace groupstat {

// The rule of that name (sturges, sqrt, rice, scott, fd, doane), if any.
std::optional<class_rule> rule_named(std::string_view name);
const char* rule_name(class_rule rule);

// K for the rule over `values`, at least 1 and as large as the formula makes it (up to
// what an int holds): sturges ceil(log2 n + 1), sqrt ceil(sqrt n), rice ceil(2 n^(1/3)),
// scott ceil(R / (3.5 s n^(-1/3))), fd ceil(R / (2 IQR n^(-1/3))) (scott when the IQR is
// 0), doane ceil(1 + log2 n + log2(1 + |g1| / sqrt(6 (n - 2) / ((n + 1) (n + 3))))).
int rule_classes(class_rule rule, const compact_values& values);

// The rule's K `k` as the table asks it of its classes: at most limits::data_classes, what
// any output takes, the table noting whether the rule gave more.
void take_rule_k(data_table& t, int k);

// The same over the observations a tally counts.
int rule_classes(class_rule rule, const value_tally& tally);

// Whether the rule reads only how many observations there are (sturges, sqrt, rice), and
// its K for `n` of them.
bool rule_reads_size_only(class_rule rule);
int rule_classes_of_size(class_rule rule, std::uint64_t n);

// The places in order whose values the rule's quantiles read (fd's), and its K from the
// values found there, `value_at` giving each; none where the rule would need the
// moments too (fd's IQR 0).
std::vector<std::uint64_t> quantile_places(std::uint64_t n);
std::optional<int> rule_classes_of_places(class_rule rule, std::uint64_t n, double low, double high,
                                          const std::function<double(std::uint64_t)>& value_at);

// K for scott or doane from the values `replay` hands its function, in input order, once
// for each pass of the moments: as from the values kept. `low` and `high` are the extremes.
using value_replay = std::function<void(const std::function<void(double)>&)>;
int rule_classes_by_replay(class_rule rule, std::uint64_t n, double low, double high, const value_replay& replay);

}  // namespace groupstat

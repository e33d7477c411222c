// What a collector read back from a state must be, as collecting leaves one: every field in
// its domain, and agreeing with the others and with the plan, so that a state no run could
// have written is refused, naming its line, rather than merged into a wrong table.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "data/collecting/collector.h"
#include "data/tables/state_lines.h"

namespace groupstat {

// The line each part of a collector was read from.
struct collector_lines {
    std::size_t n = 0, sum = 0, ext = 0, kf = 0, counts = 0, largest = 0, outside = 0, tally = 0, tallied = 0,
                values = 0, raw = 0;
    std::vector<std::size_t> listed;  // the `l` line of each class, where it has one
};

// The first thing in `c` that collecting could not have left there.
std::optional<state_fault> collector_fault(const data_collector& c, const collector_lines& at);

}  // namespace groupstat

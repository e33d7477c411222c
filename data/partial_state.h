// The state behind a run's tables, written instead of them (--partial) and read back to
// merge with others (--merge): a versioned text of lines, its first naming the format,
// its last the count of lines, so that a state cut short is found.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/outcome.h"
#include "data/table_gathering.h"

namespace groupstat {

inline constexpr const char* partial_format = "groupstat-partial";
inline constexpr int partial_version = 1;

struct partial_state {
    std::vector<std::string> shaping;  // the options that shape the tables, as words
    std::string input;                 // the part's name, as its messages named it
    bool settled = false;              // whether its fields were settled (it read a record)
    std::vector<std::string> field_labels, group_labels;
    std::uint64_t bad_counts = 0;  // records skipped for their count
    table_gathering gathering;
};

std::string state_text(const partial_state& s);

// Every state that `text` holds, one after another, each read with the plan `plan`; `name`
// names the input in messages (FILE:LINE, status 1 for a damaged or truncated state).
outcome<std::vector<partial_state>> read_states(std::string_view text, const std::string& name, const class_plan& plan);

// The shaping options of the first state of `text`, read before its plan is known.
outcome<std::vector<std::string>> shaping_of(std::string_view text, const std::string& name);

// `from`, which came after `into` in the input, merged into it: its groups' collectors into
// those with the same keys, its new groups after. False where sums could not stay exact.
bool merge_state(partial_state& into, partial_state& from);

}  // namespace groupstat

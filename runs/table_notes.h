// The data modes' notes after the result: what was skipped or left out, and why a figure
// is undefined.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "job/options.h"
#include "stats/data_table.h"

namespace groupstat {

struct data_note {
    std::string text;
    bool wrapped = false;  // a list of values, wrapped over lines
};

// The notes on a table, each after `prefix`; with `class_prefix`, also those on how its
// classes were made, each after that (given once a field where a field's tables share their
// classes).
std::vector<data_note> data_notes(const run_options& options, const data_table& t, const std::string& prefix,
                                  const std::optional<std::string>& class_prefix);

void report_notes(console& con, const std::vector<data_note>& notes);

}  // namespace groupstat

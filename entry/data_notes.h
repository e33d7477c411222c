// The data modes' notes after the result: what was skipped or left out, and why a figure
// is undefined.
#pragma once

#include "console/console.h"
#include "entry/options.h"
#include "stats/data_table.h"

namespace groupstat {

void note_data(console& con, const run_options& options, const data_table& t, const std::string& prefix = "");

}  // namespace groupstat

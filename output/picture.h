// The picture of the run's table, from either convention, written to --svg's file.
#pragma once

#include <optional>
#include <string>

#include "base/outcome.h"
#include "stats/data_table.h"
#include "stats/dialogue_table.h"

namespace groupstat {

// The dialogue's table, its bars from start - 0.5 to end + 0.5. Classes that overlap or are
// not in increasing order cannot be drawn. The error says why no picture was written.
std::optional<run_error> draw_dialogue_picture(const tesu_type& x, const std::string& path,
                                               const std::string& input_name);

// A data table.
std::optional<run_error> draw_data_picture(const data_table& t, const std::string& path, const std::string& input_name);

}  // namespace groupstat

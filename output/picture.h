// The picture of the run's table, from either convention, written to --svg's file.
#pragma once

#include <string>

#include "stats/data_table.h"

namespace groupstat {

// The dialogue's table, its bars from start - 0.5 to end + 0.5. Classes that overlap or are
// not in increasing order cannot be drawn: a note says so. Returns false on any failure.
bool draw_dialogue_picture(const std::string& path, const std::string& input_name);

// A data table.
bool draw_data_picture(const data_table& t, const std::string& path, const std::string& input_name);

}  // namespace groupstat

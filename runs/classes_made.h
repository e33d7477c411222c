// How a table's classes were made, as the notes, the sheet's heading and the picture's
// title say it.
#pragma once

#include <string>

#include "data/collecting/collector.h"
#include "stats/data_table.h"

namespace groupstat {

// As the options that made them: "--width 5", "9 classes of width 2; 11 asked",
// "--breaks 0,10,25".
std::string classes_made(const data_table& t, const class_plan& plan);

}  // namespace groupstat

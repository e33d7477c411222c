// The worked sheet of the data modes: the textbook figures of a data table, each worked
// out from the class table at the data's unit.
#pragma once

#include <string>

#include "output/sheet_text.h"
#include "stats/data_table.h"

namespace groupstat {

// From a table whose figures are computed; `classes_made` says how its classes were made
// (as the options that made them: "--width 5", "--classes sturges (k = 7)").
sheet data_sheet(const data_table& t, const std::string& classes_made, const std::string& input_name);

}  // namespace groupstat

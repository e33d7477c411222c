// The worked sheet of the data modes: the textbook figures of a data table, each worked
// out from the class table at the data's unit.
#pragma once

#include <string>

#include "output/sheet_text.h"
#include "data/data_collect.h"
#include "stats/data_table.h"

namespace groupstat {

// From a table whose figures are computed; `plan` says how its classes were made.
sheet data_sheet(const data_table& t, const class_plan& plan, const std::string& input_name);

}  // namespace groupstat

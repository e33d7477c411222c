// The worked sheet of the dialogue: the classic figures as the screen shows them, each
// worked out from the class table, with the exact value beside it where single precision
// printed another.
#pragma once

#include <string>

#include "output/sheet_text.h"
#include "stats/dialogue_table.h"

namespace groupstat {

// From the record, its columns and figures filled with faults held.
sheet dialogue_sheet(const tesu_type& x, const dialogue_figures& defined, const unfiled_type& unfiled,
                     const std::string& input_name);

}  // namespace groupstat

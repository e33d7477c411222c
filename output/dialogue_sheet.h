// The worked sheet of the dialogue: the classic figures as the screen shows them, each
// worked out from the class table, with the exact value beside it where single precision
// printed another.
#pragma once

#include <string>

#include "output/sheet_text.h"
#include "dialogue/dialogue_held.h"

namespace groupstat {

// From the record, its columns and figures filled by compute_dialogue_held.
sheet dialogue_sheet(const dialogue_defined& defined, const std::string& input_name);

}  // namespace groupstat

// The dialogue's grouped mode, placed from the start of its modal class.
#pragma once

#include "stats/modal_class.h"

namespace groupstat {

// The grouped mode, interpolated inside the modal class from its neighbours' frequencies.
// Returns the modal class, for the outputs that show where Mo comes from.
modal_class compute_mod();

}  // namespace groupstat

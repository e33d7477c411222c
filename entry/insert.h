#pragma once

#include "entry/record.h"

namespace groupstat {

// Files one observation into the first class whose closed interval contains it,
// or reports it on the console when no class does.
void insert(int16 data);

}  // namespace groupstat

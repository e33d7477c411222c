// The input form of --classes and --width: the observations alone, with the classes made
// from their smallest and largest.
#pragma once

#include <iosfwd>

#include "entry/options.h"
#include "entry/read_number.h"

namespace groupstat {

// Reads every token to the end of the input and fills the record as the dialogue would
// with that n, the classes the option makes and those observations in order. No
// observations, or more than the record holds, end the run with status 1; more classes
// than fit end it with status 2.
void enter_observations(token_reader& in, const run_options& options);

}  // namespace groupstat

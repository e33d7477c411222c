// A run of the data modes: the observations alone, read to the end, grouped by the
// options' plan, then the screen or the export and the notes.
#pragma once

#include <iosfwd>

#include "entry/options.h"

namespace groupstat {

// Returns the exit status; an unusable input or classes that do not fit end it through
// run_stopped.
int data_run(const run_options& options, std::istream& in);

}  // namespace groupstat

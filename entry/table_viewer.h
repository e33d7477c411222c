// The data modes' screens at the terminal: one table or a page per table, the keys that
// re-bin them from the values kept, a status line and the run's notes on the screen.
#pragma once

#include <functional>

#include "console/console.h"
#include "job/options.h"
#include "job/run_result.h"

namespace groupstat {

// Whether the run's tables are shown with keys: the screen of the data modes drawn at a
// terminal.
bool viewed_with_keys(const console& con, const run_options& options, const run_result& r);

// The options and tables of the last screen shown.
struct viewed_tables {
    run_options options;
    run_result result;
};

// Shows the tables and reads keys until one leaves; the cursor is then on a fresh line
// below. Re-binning makes the tables again from what the reading kept, never reading the
// input again; a run that kept nothing (classes between breaks, a merge) only moves
// between its tables and layouts.
// `before_keys` runs once the first screen shows, before any key is read.
viewed_tables view_tables(console& con, const run_options& options, const run_result& r,
                          const std::function<void()>& before_keys);

}  // namespace groupstat

// Merging states that runs with --partial wrote: the tables of all their parts, as one run
// over the parts joined would make them.
#pragma once

#include "base/outcome.h"
#include "console/console.h"
#include "job/options.h"
#include "job/run_result.h"

namespace groupstat {

// Reads every state of the FILEs (standard input for "-") in order and merges them; the
// result is the tables (or, with --partial, the merged state). `merged` gets the options
// the states were made with (their words read by `read_words`), the output options of
// `options` added. What the readings of
// the parts said is said again, as one reading would have.
outcome<run_result> read_merge_run(console& con, const run_options& options, const words_reader& read_words,
                                   run_options& merged);

}  // namespace groupstat

// The data modes' reading and computing: the observations alone, read to the end,
// grouped by the options' plan, with the textbook figures.
#pragma once

#include <iosfwd>
#include <string>

#include "base/outcome.h"
#include "console/console.h"
#include "data/collecting/collector.h"
#include "job/options.h"
#include "job/run_result.h"

namespace groupstat {

// The plan as the output form wants it; --width and --breaks at the unit --unit fixes.
outcome<class_plan> plan_for(const run_options& options);

// Every observation into the collector: with helper threads for the observations alone
// from a file or a pipe, else by the one reader; messages name `options.reading`'s input.
outcome<reading_counts> collect_input(console& con, const run_options& options, std::istream& in,
                                      data_collector& collector, const message_sink& note = {});

// The error of a reading that found no observations.
run_error no_observations(const run_options& options, const data_collector& collector, const reading_counts& c);

// The table with what its reading skipped.
outcome<data_table> with_counts(outcome<data_table> finished, const reading_counts& c);

// An unusable input or classes that do not fit are the run's error.
outcome<run_result> read_data_run(console& con, const run_options& options, std::istream& in);

// How the classes were made, as the options that made them: "--width 5",
// "--classes sturges (k = 7)".
std::string classes_made(const data_table& t, const class_plan& plan);

}  // namespace groupstat

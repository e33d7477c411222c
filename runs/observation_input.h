// The observations of one input into a collector: the plan as the output form wants it,
// the reading (with helpers where they can read), and the errors every reading shares.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "base/decimal.h"
#include "base/outcome.h"
#include "console/console.h"
#include "data/collecting/collector.h"
#include "data/reading/observation_reader.h"
#include "job/options.h"

namespace groupstat {

// The plan as the output form wants it; --width and --breaks at the unit --unit fixes.
outcome<class_plan> plan_for(const run_options& options);

// Every observation into the collector: with helper threads from a file or a pipe (the
// observations alone, or one field of each line, read as records of that field), else by
// the one reader; messages name `options.reading`'s input.
outcome<reading_counts> collect_input(console& con, const run_options& options, std::istream& in,
                                      data_collector& collector, const message_sink& note = {});

// The error of a reading that found no observations in `input`: between the breaks where
// some lay outside them, with the missing values skipped.
run_error no_observations(const std::string& input, std::uint64_t outside, std::uint64_t missing);

// An observation with more decimals than --unit allows, which stops the reading: on line
// `line` of `input`, in field `field` where fields are read (0 otherwise).
std::optional<run_error> finer_than_unit(const std::string& input, std::uint64_t line, int field, const decimal& value,
                                         int unit_decimals);

// The table with what its reading skipped.
outcome<data_table> with_counts(outcome<data_table> finished, const reading_counts& c);

}  // namespace groupstat

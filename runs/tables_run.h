// The data modes' run, one table or many: every FILE's records or observations, a table per
// field and group (or FILE), the groups of a field in the classes they share.
#pragma once

#include "base/outcome.h"
#include "console/console.h"
#include "data/reading/record_reader.h"
#include "data/tables/table_gathering.h"
#include "job/options.h"
#include "job/run_result.h"

namespace groupstat {

// The one run of the data modes: reads the FILEs in order, the first from `first_input` (each
// was found openable before, and each has its own header), into a table per field and
// group (or FILE), or the one table of a run without keys.
outcome<run_result> read_tables_run(console& con, const run_options& options, std::istream& first_input);

// The tables of what was gathered, with the labels `first` settled; a run of one table
// without keys comes out as the run of one table does.
outcome<run_result> tables_run(const run_options& options, table_gathering& gathering, const resolved_layout& first,
                               std::uint64_t bad_counts);

// Whether the run keeps its values to make its classes again at each key: one drawn at the
// terminal, whose tables are not read from states.
bool keeps_values(const console& con, const run_options& options);

// The run's tables made again from what its reading kept, in the classes of `options.plan`
// (the run's options otherwise): no input is read again.
outcome<run_result> tables_again(kept_tables& kept, const run_options& options);

}  // namespace groupstat

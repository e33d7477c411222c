// The reading of a run that makes many tables: every FILE's records, a table per field and
// group (or FILE), the groups of a field in the classes they share.
#pragma once

#include "base/outcome.h"
#include "console/console.h"
#include "data/reading/record_reader.h"
#include "data/tables/table_gathering.h"
#include "job/options.h"
#include "job/run_result.h"

namespace groupstat {

// Reads the FILEs in order (they were found openable before), each with its own header.
outcome<run_result> read_many_run(console& con, const run_options& options);

// The tables of what was gathered, with the labels `first` settled; a run of one table
// without keys comes out as the run of one table does.
outcome<run_result> tables_run(const run_options& options, table_gathering& gathering, const resolved_layout& first,
                               std::uint64_t bad_counts);

}  // namespace groupstat

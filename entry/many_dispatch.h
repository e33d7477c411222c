// Writes every form of a run that made many tables: a screen per table, the tidy export,
// the JSON, a sheet section per table, the small multiples, then the notes per table.
#pragma once

#include <optional>

#include "base/outcome.h"
#include "console/console.h"
#include "job/options.h"
#include "job/run_result.h"

namespace groupstat {

// The form, then the picture (at a terminal, once the first page shows); false when
// standard output did not take the form.
bool write_many_form(console& con, const run_options& options, const run_result& r, std::optional<run_error>& picture);

// The notes of every table, of a great many a count, then those on what the set left out.
void write_many_notes(console& con, const run_options& options, const run_result& r);

}  // namespace groupstat

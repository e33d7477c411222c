// Writes every form of the data modes from the set of tables, one without keys or many: the
// screen (pages for many), the export, the JSON, the worked sheet, the picture, the report,
// then the notes per table.
#pragma once

#include <optional>
#include <vector>

#include "base/outcome.h"
#include "console/console.h"
#include "entry/picture_after.h"
#include "job/options.h"
#include "job/run_result.h"

namespace groupstat {

// Whether the set is the one table of a run without keys, shown and written as such.
bool single_table(const run_result& r);

// Whether a table's screen is the rows layout: asked for, or the one that shows a table the
// columns would not.
bool rows_layout(const run_options& options, const data_table& t);

// Fills the console's screen with the table in the layout the options give it.
void draw_table(console& con, const run_options& options, const data_table& t);

// The picture and the report, once standard output has taken what was written; false when
// it has not.
bool tables_files(console& con, const run_options& options, const run_result& r, beside_files& files);

// The form, then the picture and the report (at a terminal, once the first page shows);
// false when standard output did not take the form.
bool write_tables_form(console& con, const run_options& options, const run_result& r, beside_files& files);

// The notes of every table, of a great many a count, then those on what the set left out.
void write_tables_notes(console& con, const run_options& options, const run_result& r);

}  // namespace groupstat

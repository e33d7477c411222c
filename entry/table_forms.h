// Writes every form of the data modes from the set of tables, one without keys or many: the
// screen (pages for many), the export, the JSON, the worked sheet, the picture, the report,
// then the notes per table.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/outcome.h"
#include "console/console.h"
#include "entry/picture_after.h"
#include "job/options.h"
#include "job/run_result.h"
#include "runs/table_notes.h"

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

// The notes of one table of many: its own, and where its field's classes are shared, those
// it tells as its field's first table.
struct table_notes {
    std::vector<data_note> own, as_first;
};

// The notes of the tables of a set made one at a time, each made beside its table as the form
// writes it (on the set's threads), so that telling them does not make every table again.
struct notes_made {
    struct slot {
        bool made = false;  // by the form; else the notes make the table again
        bool field_wide = false;
        std::uint32_t field = 0;
        std::unique_ptr<table_notes> notes;  // null where it has none
    };
    std::vector<slot> by_table;
};

// The form, then the picture and the report (at a terminal, once the first page shows);
// false when standard output did not take the form. Where `made` is given, the notes of
// each table the form makes go there.
bool write_tables_form(console& con, const run_options& options, const run_result& r, beside_files& files,
                       notes_made* made = nullptr);

// The notes of every table, of a great many a count, then those on what the set left out;
// those in `made` taken from there rather than made again.
void write_tables_notes(console& con, const run_options& options, const run_result& r,
                        const notes_made* made = nullptr);

}  // namespace groupstat

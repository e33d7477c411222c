#include "entry/many_dispatch.h"

#include <optional>
#include <string>

#include "base/limits.h"
#include "console/keyboard.h"
#include "console/pages.h"
#include "output/data_json.h"
#include "output/data_screen.h"
#include "output/data_sheet.h"
#include "output/picture_panels.h"
#include "output/rows_screen.h"
#include "output/sheet_text.h"
#include "output/tidy_export.h"
#include "runs/table_notes.h"

namespace groupstat {

namespace {

void draw_table(console& con, const run_options& options, const data_table& t)
{
    if (options.layout == screen_layout::rows || (options.layout == screen_layout::automatic && !columns_fit(t)))
        print_data_rows(con, t, utf8_locale());
    else
        print_data_result(con, t);
}

// A section of the worked sheet per table, its heading naming the table's keys.
std::string sheet_sections(const run_result& r)
{
    std::string text;
    for (std::size_t i = 0; i < table_count(r.set); ++i) {
        const keyed_table t = table_at(r.set, i);
        if (!text.empty())
            text += '\n';
        text += sheet_text(data_sheet(t.table, t.classes_made, r.input_name + ", " + table_heading(r.set, t)),
                           utf8_locale());
    }
    return text;
}

// The text form, handed to standard output a table at a time.
void write_text_form(console& con, const run_options& options, const run_result& r)
{
    const auto out = [&con](std::string_view piece) { write_output(con, piece); };
    if (options.output == table_format::sheet)
        write_output(con, sheet_sections(r));
    else if (options.output == table_format::json)
        write_tables_json(r.set, out);
    else
        write_tidy_table(r.set, options.output == table_format::tsv ? '\t' : ',',
                         options.blocks != table_blocks::summary, options.blocks != table_blocks::classes,
                         options.digits, out);
}

// The picture, once standard output has taken the form; false when it has not.
bool picture_after_output(console& con, const run_options& options, const run_result& r,
                          std::optional<run_error>& picture)
{
    output_flush(con);
    if (!output_ok(con))
        return false;
    if (!options.svg_file.empty())
        picture = draw_table_set_picture(r.set, options.svg_file, r.input_name);
    return true;
}

// The form, then the picture; at a terminal the picture is written once the first page
// shows, before any key is awaited.
}  // namespace

bool write_many_form(console& con, const run_options& options, const run_result& r, std::optional<run_error>& picture)
{
    console_fresh_line(con);
    end_dialogue(con);
    if (options.output != table_format::screen) {
        write_text_form(con, options, r);
        return picture_after_output(con, options, r, picture);
    }
    bool written = false;
    show_pages(
        con, table_count(r.set), [&](console& c, std::size_t i) { draw_table(c, options, table_at(r.set, i).table); },
        [&](std::size_t i) { return table_heading(r.set, table_at(r.set, i)); },
        [&] { written = picture_after_output(con, options, r, picture); });
    return written && output_ok(con);
}

void write_many_notes(console& con, const run_options& options, const run_result& r)
{
    // The notes of the first tables that have any; of a great many, a count of the rest.
    std::size_t told = 0, untold = 0;
    for (std::size_t i = 0; i < table_count(r.set); ++i) {
        const keyed_table t = table_at(r.set, i);
        const std::vector<data_note> notes = data_notes(options, t.table, table_heading(r.set, t) + ": ");
        if (notes.empty())
            continue;
        if (told++ < limits::noted_tables)
            report_notes(con, notes);
        else
            ++untold;
    }
    if (untold > 0)
        report(con, std::to_string(untold) + " more tables have notes; --json gives every table's counts and figures");
    for (const std::string& note : r.set_notes)
        report(con, note);
}

}  // namespace groupstat

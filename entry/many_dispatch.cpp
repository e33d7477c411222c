#include "entry/many_dispatch.h"

#include <optional>
#include <string>

#include "console/keyboard.h"
#include "console/pages.h"
#include "entry/data_notes.h"
#include "output/data_json.h"
#include "output/data_screen.h"
#include "output/data_sheet.h"
#include "output/picture_panels.h"
#include "output/rows_screen.h"
#include "output/sheet_text.h"
#include "output/tidy_export.h"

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
    for (const keyed_table& t : r.set.tables) {
        if (!text.empty())
            text += '\n';
        text += sheet_text(data_sheet(t.table, t.classes_made, r.input_name + ", " + table_heading(r.set, t)),
                           utf8_locale());
    }
    return text;
}

std::string text_form(const run_options& options, const run_result& r)
{
    if (options.output == table_format::sheet)
        return sheet_sections(r);
    if (options.output == table_format::json)
        return tables_json(r.set);
    const char separator = options.output == table_format::tsv ? '\t' : ',';
    return tidy_table_text(r.set, separator, options.blocks != table_blocks::summary,
                           options.blocks != table_blocks::classes, options.digits);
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
bool write_form(console& con, const run_options& options, const run_result& r, std::optional<run_error>& picture)
{
    console_fresh_line(con);
    end_dialogue(con);
    if (options.output != table_format::screen) {
        write_output(con, text_form(options, r));
        return picture_after_output(con, options, r, picture);
    }
    bool written = false;
    show_pages(
        con, r.set.tables.size(), [&](console& c, std::size_t i) { draw_table(c, options, r.set.tables[i].table); },
        [&](std::size_t i) { return table_heading(r.set, r.set.tables[i]); },
        [&] { written = picture_after_output(con, options, r, picture); });
    return written && output_ok(con);
}

void write_notes(console& con, const run_options& options, const run_result& r)
{
    for (const keyed_table& t : r.set.tables)
        note_data(con, options, t.table, table_heading(r.set, t) + ": ");
    for (const std::string& note : r.set_notes)
        report(con, note);
}

}  // namespace

int dispatch_many(console& con, const run_options& options, const run_result& r)
{
    std::optional<run_error> picture;
    const bool written = write_form(con, options, r, picture);
    output_flush(con);
    if (!written || !output_ok(con)) {
        report(con, "could not write to standard output");
        return 1;
    }
    if (picture)
        report(con, picture->message);
    write_notes(con, options, r);
    return picture ? picture->status : 0;
}

}  // namespace groupstat

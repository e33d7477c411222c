#include "entry/table_forms.h"

#include <optional>
#include <string>

#include "base/limits.h"
#include "console/keyboard.h"
#include "console/pages.h"
#include "entry/picture_after.h"
#include "output/data_json.h"
#include "output/data_screen.h"
#include "output/data_sheet.h"
#include "output/picture.h"
#include "output/picture_panels.h"
#include "output/rows_screen.h"
#include "output/screen_losses.h"
#include "output/sheet_text.h"
#include "output/tidy_export.h"
#include "runs/table_notes.h"

namespace groupstat {

bool single_table(const run_result& r) { return r.set.key_names.empty() && table_count(r.set) == 1; }

bool rows_layout(const run_options& options, const data_table& t)
{
    return options.layout == screen_layout::rows || (options.layout == screen_layout::automatic && !columns_fit(t));
}

namespace {

void draw_table(console& con, const run_options& options, const data_table& t)
{
    if (rows_layout(options, t))
        print_data_rows(con, t, utf8_locale());
    else
        print_data_result(con, t);
}

// The worked sheet: a section per table, its heading naming the table's keys.
std::string sheet_sections(const run_result& r)
{
    std::string text;
    for (std::size_t i = 0; i < table_count(r.set); ++i) {
        const keyed_table t = table_at(r.set, i);
        if (!text.empty())
            text += '\n';
        const std::string heading = single_table(r) ? r.input_name : r.input_name + ", " + table_heading(r.set, t);
        text += sheet_text(data_sheet(t.table, t.classes_made, heading), utf8_locale());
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

bool tables_picture(console& con, const run_options& options, const run_result& r, std::optional<run_error>& picture);

// The picture of one table names the column read (the first when fields are split but none
// is named; the first given where several named that one column) and, for classes made from
// a count or a rule, how many of what width; that of many is a panel per table.
std::optional<run_error> draw_picture(const run_options& options, const run_result& r)
{
    if (options.svg_file.empty())
        return std::nullopt;
    if (!single_table(r))
        return draw_table_set_picture(r.set, options.svg_file, r.input_name);
    const reading_options& reading = options.reading;
    const field_ref named =
        options.fields.empty() ? field_ref{reading.field, reading.field_name} : options.fields.front();
    const bool fields = reading.delimiter != 0 || reading.header;
    const int field = named.number != 0 ? named.number : fields && named.name.empty() ? 1 : 0;
    const bool counted = options.plan.kind == plan_kind::count || options.plan.kind == plan_kind::rule;
    const keyed_table t = table_at(r.set, 0);
    return draw_data_picture(t.table, options.svg_file, r.input_name, named.name, field, counted ? t.classes_made : "");
}

bool tables_picture(console& con, const run_options& options, const run_result& r, std::optional<run_error>& picture)
{
    return picture_after_output(con, picture, [&] { return draw_picture(options, r); });
}

// One table's screen; the key is awaited once the picture is written, so a signal that
// ends the wait loses neither.
bool show_single_screen(console& con, const run_options& options, const run_result& r,
                        std::optional<run_error>& picture)
{
    end_dialogue(con);
    draw_table(con, options, table_at(r.set, 0).table);
    show_screen(con);
    const bool written = tables_picture(con, options, r, picture);
    getch(con);
    leave_screen(con);
    return written;
}

}  // namespace

bool write_tables_form(console& con, const run_options& options, const run_result& r, std::optional<run_error>& picture)
{
    if (options.output == table_format::screen && single_table(r))
        return show_single_screen(con, options, r, picture);
    console_fresh_line(con);
    end_dialogue(con);
    if (options.output != table_format::screen) {
        write_text_form(con, options, r);
        return tables_picture(con, options, r, picture);
    }
    bool written = false;
    show_pages(
        con, table_count(r.set), [&](console& c, std::size_t i) { draw_table(c, options, table_at(r.set, i).table); },
        [&](std::size_t i) { return table_heading(r.set, table_at(r.set, i)); },
        [&] { written = tables_picture(con, options, r, picture); });
    return written && output_ok(con);
}

void write_tables_notes(console& con, const run_options& options, const run_result& r)
{
    // The notes of the first tables that have any; of a great many, a count of the rest.
    std::size_t told = 0, untold = 0;
    for (std::size_t i = 0; i < table_count(r.set); ++i) {
        const keyed_table t = table_at(r.set, i);
        const std::string prefix = single_table(r) ? "" : table_heading(r.set, t) + ": ";
        const std::vector<data_note> notes = data_notes(options, t.table, prefix);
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
    // What the 80x25 screen of one table in columns could not show.
    if (single_table(r) && options.output == table_format::screen) {
        const keyed_table t = table_at(r.set, 0);
        if (rows_layout(options, t.table))
            return;
        std::vector<std::uint64_t> fi;
        for (const data_class& c : t.table.classes)
            fi.push_back(c.fi);
        note_screen_losses(con, fi);
    }
}

}  // namespace groupstat

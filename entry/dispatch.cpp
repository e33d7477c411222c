#include "entry/dispatch.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "dialogue/arith.h"
#include "dialogue/notes.h"
#include "dialogue/prompts.h"
#include "entry/many_dispatch.h"
#include "output/data_export.h"
#include "output/data_json.h"
#include "output/data_screen.h"
#include "output/data_sheet.h"
#include "output/dialogue_export.h"
#include "output/dialogue_rows.h"
#include "output/dialogue_screen.h"
#include "output/dialogue_sheet.h"
#include "output/picture.h"
#include "output/rows_screen.h"
#include "output/screen_losses.h"
#include "runs/table_notes.h"

namespace groupstat {

namespace {

bool dialogue(const run_result& r) { return r.kind == convention::dialogue; }

// Whether the screen is the rows layout: asked for, or in the data modes the one that
// shows a table the columns would not.
bool rows_layout(const run_options& options, const run_result& r)
{
    if (options.layout == screen_layout::rows)
        return true;
    return !dialogue(r) && options.layout == screen_layout::automatic && !columns_fit(r.table);
}

void draw_screen(console& con, const run_options& options, const run_result& r)
{
    const bool rows = rows_layout(options, r);
    if (dialogue(r) && rows)
        print_dialogue_rows(con, *r.record);
    else if (dialogue(r))
        print_result(con, *r.record);
    else if (rows)
        print_data_rows(con, r.table, utf8_locale());
    else
        print_data_result(con, r.table);
}

std::string text_form(const run_options& options, const run_result& r)
{
    if (options.output == table_format::sheet)
        return sheet_text(dialogue(r) ? dialogue_sheet(*r.record, r.figures, r.unfiled, r.input_name)
                                      : data_sheet(r.table, r.classes_made, r.input_name),
                          utf8_locale());
    if (options.output == table_format::json) {
        table_set one;
        one.tables.push_back({{}, r.table, r.classes_made, 0});
        return tables_json(one);
    }
    const char separator = options.output == table_format::tsv ? '\t' : ',';
    const bool classes = options.blocks != table_blocks::summary;
    const bool summary = options.blocks != table_blocks::classes;
    return dialogue(r) ? table_text(*r.record, separator, classes, summary)
                       : data_table_text(r.table, separator, classes, summary, options.digits);
}

// No picture at a fault, as a plain run draws none.
std::optional<run_error> draw_picture(const run_options& options, const run_result& r)
{
    if (options.svg_file.empty() || r.figures.first_fault != nullptr)
        return std::nullopt;
    if (dialogue(r))
        return draw_dialogue_picture(*r.record, r.figures, options.svg_file, r.input_name);
    // The column the picture names: the field read, the first when fields are split but
    // none is named.
    const reading_options& reading = options.reading;
    const bool fields = reading.delimiter != 0 || reading.header;
    const int field = reading.field != 0 ? reading.field : fields && reading.field_name.empty() ? 1 : 0;
    // Classes made from a count or a rule say how many of what width.
    const bool counted = options.plan.kind == plan_kind::count || options.plan.kind == plan_kind::rule;
    return draw_data_picture(r.table, options.svg_file, r.input_name, reading.field_name, field,
                             counted ? r.classes_made : "");
}

// The picture, once standard output has taken the form; false when it has not.
bool picture_after_output(console& con, const run_options& options, const run_result& r,
                          std::optional<run_error>& picture)
{
    output_flush(con);
    if (!output_ok(con))
        return false;
    picture = draw_picture(options, r);
    return true;
}

// The form, then the picture. The screen's key is awaited only once both are written, so
// a signal that ends the wait loses neither; the picture's message still comes after it.
bool write_form(console& con, const run_options& options, const run_result& r, std::optional<run_error>& picture)
{
    if (options.output != table_format::screen) {
        console_fresh_line(con);
        end_dialogue(con);
        write_output(con, text_form(options, r));
        return picture_after_output(con, options, r, picture);
    }
    end_dialogue(con);
    draw_screen(con, options, r);
    show_screen(con);
    const bool written = picture_after_output(con, options, r, picture);
    getch(con);
    leave_screen(con);
    return written;
}

void write_notes(console& con, const run_options& options, const run_result& r)
{
    if (dialogue(r)) {
        note_unfiled(con, r.unfiled);
        if (r.input_left)
            report(con, "input after the last observation was not read");
        if (r.hint_due)
            report(con, data_modes_hint);
    } else {
        note_data(con, options, r.table);
        for (const std::string& note : r.set_notes)
            report(con, note);
    }
    if (options.output != table_format::screen || rows_layout(options, r))
        return;
    std::vector<std::uint64_t> fi;
    if (dialogue(r))
        for (int i = 0; i < r.record->nbaze; ++i)
            fi.push_back(static_cast<std::uint64_t>(r.record->baze[i].fi));
    else
        for (const data_class& c : r.table.classes)
            fi.push_back(c.fi);
    note_screen_losses(con, fi);
}

}  // namespace

int dispatch(console& con, const run_options& options, const run_result& r)
{
    if (options.partial) {
        write_output(con, r.partial_text);
        output_flush(con);
        if (output_ok(con))
            return 0;
        report(con, "could not write to standard output");
        return 1;
    }
    const bool many = table_count(r.set) > 0;
    std::optional<run_error> picture;
    const bool written = many ? write_many_form(con, options, r, picture) : write_form(con, options, r, picture);
    output_flush(con);
    if (!written || !output_ok(con)) {
        report(con, "could not write to standard output");
        return 1;
    }
    if (picture)
        report(con, picture->message);
    if (many)
        write_many_notes(con, options, r);
    else
        write_notes(con, options, r);
    if (r.figures.first_fault != nullptr) {
        report_fault(con, r.figures.first_fault);
        return 3;
    }
    return picture ? picture->status : 0;
}

}  // namespace groupstat

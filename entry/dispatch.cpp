#include "entry/dispatch.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "dialogue/arith.h"
#include "dialogue/notes.h"
#include "dialogue/prompts.h"
#include "entry/class_keys.h"
#include "entry/picture_after.h"
#include "entry/table_forms.h"
#include "entry/table_viewer.h"
#include "output/dialogue_export.h"
#include "output/dialogue_rows.h"
#include "output/dialogue_screen.h"
#include "output/dialogue_sheet.h"
#include "output/html_dialogue.h"
#include "output/picture.h"
#include "output/screen_losses.h"
#include "output/sheet_text.h"
#include "runs/table_notes.h"

namespace groupstat {

namespace {

void draw_dialogue_screen(console& con, const run_options& options, const run_result& r)
{
    if (options.layout == screen_layout::rows)
        print_dialogue_rows(con, *r.record);
    else
        print_result(con, *r.record);
}

std::string dialogue_text(const run_options& options, const run_result& r)
{
    if (options.output == table_format::sheet)
        return sheet_text(dialogue_sheet(*r.record, r.figures, r.unfiled, r.input_name), utf8_locale());
    const char separator = options.output == table_format::tsv ? '\t' : ',';
    return table_text(*r.record, separator, options.blocks != table_blocks::summary,
                      options.blocks != table_blocks::classes);
}

// The report of the dialogue: its table, figures, picture, sheet and the run's notes, with
// the fault report among them where a fault ends the run.
std::optional<run_error> dialogue_report_file(const run_options& options, const run_result& r)
{
    if (options.html_file.empty())
        return std::nullopt;
    std::vector<std::string> notes;
    if (r.unfiled.count > 0)
        notes.push_back(unfiled_note(r.unfiled));
    if (r.input_left)
        notes.emplace_back("input after the last observation was not read");
    if (r.figures.first_fault != nullptr)
        notes.push_back("Floating point error: " + std::string(r.figures.first_fault) +
                        ". The run ends at this arithmetic fault with status 3, as the classic program does; the "
                        "figures it leaves without a value are marked undefined.");
    return write_html_report(dialogue_report(*r.record, r.figures, r.unfiled, r.input_name, notes), options.html_file);
}

// The picture, then the report, once standard output has taken the form; false when it
// has not. No picture at a fault, as a plain run draws none.
bool dialogue_files(console& con, const run_options& options, const run_result& r, beside_files& files)
{
    return files_after_output(
        con, files,
        [&]() -> std::optional<run_error> {
            if (options.svg_file.empty() || r.figures.first_fault != nullptr)
                return std::nullopt;
            return draw_dialogue_picture(*r.record, r.figures, options.svg_file, r.input_name);
        },
        [&] { return dialogue_report_file(options, r); });
}

// The form, then the picture and the report. The screen's key is awaited only once they are
// written, so a signal that ends the wait loses none; their messages still come after it.
bool write_dialogue_form(console& con, const run_options& options, const run_result& r, beside_files& files)
{
    if (options.output != table_format::screen) {
        console_fresh_line(con);
        end_dialogue(con);
        write_output(con, dialogue_text(options, r));
        return dialogue_files(con, options, r, files);
    }
    end_dialogue(con);
    draw_dialogue_screen(con, options, r);
    show_screen(con);
    const bool written = dialogue_files(con, options, r, files);
    getch(con);
    leave_screen(con);
    return written;
}

void write_dialogue_notes(console& con, const run_options& options, const run_result& r)
{
    note_unfiled(con, r.unfiled);
    if (r.input_left)
        report(con, "input after the last observation was not read");
    if (r.hint_due)
        report(con, data_modes_hint);
    if (options.output != table_format::screen || options.layout == screen_layout::rows)
        return;
    std::vector<std::uint64_t> fi;
    fi.reserve(static_cast<std::size_t>(std::max<int>(r.record->nbaze, 0)));
    for (int i = 0; i < r.record->nbaze; ++i)
        fi.push_back(static_cast<std::uint64_t>(r.record->baze[i].fi));
    note_screen_losses(con, fi);
}

// What was written: whether standard output took the form, and at the terminal the last
// screen the keys chose.
struct written_form {
    bool written = false;
    std::optional<viewed_tables> viewed;
};

// The form, then the picture and the report. At the terminal the tables take keys: the
// picture and the report are written once the first screen shows, so a signal at the keys
// loses neither, and again on leaving where the keys changed the tables.
written_form write_form(console& con, const run_options& options, const run_result& r, beside_files& files,
                        notes_made& made)
{
    if (r.kind == convention::dialogue)
        return {write_dialogue_form(con, options, r, files), std::nullopt};
    if (!viewed_with_keys(con, options, r))
        return {write_tables_form(con, options, r, files, &made), std::nullopt};
    bool first_written = true;
    viewed_tables viewed = view_tables(con, options, r, [&] { first_written = tables_files(con, options, r, files); });
    const bool changed = command_line_of(viewed.options) != command_line_of(options);
    const bool written = first_written && (!changed || tables_files(con, viewed.options, viewed.result, files));
    return {written, std::move(viewed)};
}

// The notes of the tables last shown at the keys, then the command line that gives them.
void write_shown_notes(console& con, const viewed_tables& viewed)
{
    write_tables_notes(con, viewed.options, viewed.result);
    report(con, "the last table shown: " + command_line_of(viewed.options));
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
    const bool dialogue = r.kind == convention::dialogue;
    if (dialogue && r.figures.first_fault != nullptr && options.output != table_format::sheet) {
        // Held for the report alone: the run then ends as a plain one does at the fault.
        if (const std::optional<run_error> failed = dialogue_report_file(options, r))
            report(con, failed->message);
        report_fault(con, r.figures.first_fault);
        return 3;
    }
    beside_files files;
    notes_made made;
    const written_form form = write_form(con, options, r, files, made);
    output_flush(con);
    if (!form.written || !output_ok(con)) {
        report(con, "could not write to standard output");
        return 1;
    }
    if (files.picture)
        report(con, files.picture->message);
    if (files.report)
        report(con, files.report->message);
    if (dialogue)
        write_dialogue_notes(con, options, r);
    else if (form.viewed)
        write_shown_notes(con, *form.viewed);
    else
        write_tables_notes(con, options, r, &made);
    if (r.figures.first_fault != nullptr) {
        report_fault(con, r.figures.first_fault);
        return 3;
    }
    return files.picture ? files.picture->status : files.report ? files.report->status : 0;
}

}  // namespace groupstat

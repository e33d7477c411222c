#include "entry/table_forms.h"

#include <optional>
#include <string>

#include "base/limits.h"
#include "base/shown_text.h"
#include "console/keyboard.h"
#include "console/pages.h"
#include "entry/picture_after.h"
#include "output/data_json.h"
#include "output/data_screen.h"
#include "output/data_sheet.h"
#include "output/html_data.h"
#include "output/ordered_pieces.h"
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

void draw_table(console& con, const run_options& options, const data_table& t)
{
    if (rows_layout(options, t))
        print_data_rows(con, t, utf8_locale());
    else
        print_data_result(con, t);
}

namespace {

// The worked sheet: a section per table, its heading naming the table's keys.
std::string sheet_sections(const run_result& r)
{
    std::string text;
    for (std::size_t i = 0; i < table_count(r.set); ++i) {
        const keyed_table t = table_at(r.set, i);
        if (!text.empty())
            text += '\n';
        const std::string heading = single_table(r) ? r.input_name : r.input_name + ", " + table_heading(r.set, t);
        text += sheet_text(data_sheet(t.table, t.classes_made.text, heading), utf8_locale());
    }
    return text;
}

// The export's fields: CSV with --decimal-comma as the places that write one read it, split by
// semicolons.
export_style export_style_of(const run_options& options)
{
    const bool tsv = options.output == table_format::tsv;
    const bool comma = options.reading.decimal_comma && !tsv;
    return export_style{tsv ? '\t' : comma ? ';' : ',', options.digits, options.na, comma};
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
        write_tidy_table(r.set, export_style_of(options), options.blocks != table_blocks::summary,
                         options.blocks != table_blocks::classes, out);
}

// The picture of one table names the column read (the first when fields are split but none
// is named; the first given where several named that one column) and, for classes made from
// a count or a rule, how many of what width.
data_report_words picture_words(const run_options& options, const keyed_table& t)
{
    const reading_options& reading = options.reading;
    const field_ref named =
        options.fields.empty() ? field_ref{reading.field, reading.field_name} : options.fields.front();
    const bool fields = reading.delimiter != 0 || reading.header;
    const bool counted = options.plan.kind == plan_kind::count || options.plan.kind == plan_kind::rule;
    data_report_words words;
    words.field_name = named.name;
    words.field = named.number != 0 ? named.number : fields && named.name.empty() ? 1 : 0;
    words.classes = counted ? t.classes_made.text : "";
    return words;
}

// The picture of one table, or of many a panel per table.
std::optional<run_error> draw_picture(const run_options& options, const run_result& r)
{
    if (options.svg_file.empty())
        return std::nullopt;
    if (!single_table(r))
        return draw_table_set_picture(r.set, options.svg_file, r.input_name);
    const keyed_table t = table_at(r.set, 0);
    const data_report_words w = picture_words(options, t);
    return draw_data_picture(t.table, options.svg_file, r.input_name, w.field_name, w.field, w.classes);
}

// The report: every table with its notes, each as the run gives them after the result.
std::optional<run_error> write_report(const run_options& options, const run_result& r)
{
    if (options.html_file.empty())
        return std::nullopt;
    const table_set made = all_made(r.set);
    const bool single = single_table(r);
    data_report_words words = single ? picture_words(options, made.tables.front()) : data_report_words{};
    for (const keyed_table& t : made.tables) {
        std::vector<std::string>& notes = words.notes.emplace_back();
        for (const data_note& n : data_notes(options, t.table, "", std::string()))
            notes.push_back(n.text);
    }
    words.set_notes = r.set_notes;
    return write_html_report(data_report(made, single, r.input_name, words), options.html_file);
}

}  // namespace

bool tables_files(console& con, const run_options& options, const run_result& r, beside_files& files)
{
    return files_after_output(
        con, files, [&] { return draw_picture(options, r); }, [&] { return write_report(options, r); });
}

namespace {

// One table's screen; the key is awaited once the picture and the report are written, so a
// signal that ends the wait loses neither.
bool show_single_screen(console& con, const run_options& options, const run_result& r, beside_files& files)
{
    end_dialogue(con);
    draw_table(con, options, table_at(r.set, 0).table);
    show_screen(con);
    const bool written = tables_files(con, options, r, files);
    getch(con);
    leave_screen(con);
    return written;
}

}  // namespace

namespace {

// The notes of a table, made on one of the set's threads; how shared classes were made holds
// for the field, told once at its first table, whose notes are made again for it.
notes_made::slot noted(const run_options& options, const run_result& r, const keyed_table& t)
{
    notes_made::slot n;
    n.made = true;
    n.field = static_cast<std::uint32_t>(t.field);
    const std::string prefix = single_table(r) ? "" : table_heading(r.set, t) + ": ";
    n.field_wide = !single_table(r) && r.set.shared_classes && t.field < r.set.fields.size();
    table_notes notes;
    notes.own = data_notes(options, t.table, prefix, n.field_wide ? std::nullopt : std::optional<std::string>(prefix));
    if (n.field_wide)
        notes.as_first = data_notes(options, t.table, prefix, "field=" + shown_text(r.set.fields[t.field]) + ": ");
    if (!notes.own.empty() || !notes.as_first.empty())
        n.notes = std::make_unique<table_notes>(std::move(notes));
    return n;
}

// The notes of the first tables that have any, in the tables' order; how many more have any.
std::size_t tell_tables_notes(console& con, const run_options& options, const run_result& r, const notes_made* made)
{
    std::size_t told = 0, untold = 0;
    std::vector<bool> field_told(r.set.fields.size() + 1, false);
    const std::function<notes_made::slot(std::size_t)> make = [&](std::size_t i) {
        if (made && i < made->by_table.size() && made->by_table[i].made) {
            const notes_made::slot& m = made->by_table[i];
            notes_made::slot n{true, m.field_wide, m.field, nullptr};
            if (m.notes)
                n.notes = std::make_unique<table_notes>(*m.notes);
            return n;
        }
        return noted(options, r, table_at(r.set, i));
    };
    const std::function<void(notes_made::slot&)> tell = [&](notes_made::slot& n) {
        const bool first = n.field_wide && !field_told[n.field];
        if (first)
            field_told[n.field] = true;
        if (!n.notes)
            return;
        const std::vector<data_note>& notes = first ? n.notes->as_first : n.notes->own;
        if (notes.empty())
            return;
        if (told++ < limits::noted_tables)
            report_notes(con, notes);
        else
            ++untold;
    };
    take_in_order(table_count(r.set), r.set.threads, make, tell);
    return untold;
}

}  // namespace

bool write_tables_form(console& con, const run_options& options, const run_result& r, beside_files& files,
                       notes_made* made)
{
    if (options.output == table_format::screen && single_table(r))
        return show_single_screen(con, options, r, files);
    console_fresh_line(con);
    end_dialogue(con);
    if (options.output != table_format::screen && made && r.set.make) {
        // The tables made one at a time for the form, each noted as it is made.
        made->by_table.clear();
        made->by_table.resize(table_count(r.set));
        run_result noting = r;
        noting.set.make = [&r, &options, made](std::size_t i) {
            keyed_table t = r.set.make(i);
            made->by_table[i] = noted(options, r, t);
            return t;
        };
        write_text_form(con, options, noting);
        return tables_files(con, options, r, files);
    }
    if (options.output != table_format::screen) {
        write_text_form(con, options, r);
        return tables_files(con, options, r, files);
    }
    bool written = false;
    show_pages(
        con, table_count(r.set), [&](console& c, std::size_t i) { draw_table(c, options, table_at(r.set, i).table); },
        [&](std::size_t i) { return table_heading(r.set, table_at(r.set, i)); },
        [&] { written = tables_files(con, options, r, files); });
    return written && output_ok(con);
}

void write_tables_notes(console& con, const run_options& options, const run_result& r, const notes_made* made)
{
    // The notes of the first tables that have any; of a great many, a count of the rest.
    const std::size_t untold = tell_tables_notes(con, options, r, made);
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
        fi.reserve(t.table.classes.size());
        for (const data_class& c : t.table.classes)
            fi.push_back(c.fi);
        note_screen_losses(con, fi);
    }
}

}  // namespace groupstat

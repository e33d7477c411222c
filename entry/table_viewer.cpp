/*
 * Shows the tables of a data run as frames of text lines and changes them key by key. One viewer
 * holds everything that changes: view_tables fills it, draws once, then gives read_keys callbacks
 * that work on it. A key either moves the index of the table shown or yields new options, which
 * take_choice turns into tables or refuses with a reason. Each draw builds the whole frame again
 * from the viewer and the terminal's present size. At least one table is needed, since the index
 * is used without a check.
 */
#include "entry/table_viewer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/frame.h"
#include "console/keyboard.h"
#include "console/pages.h"
#include "entry/class_keys.h"
#include "entry/table_forms.h"
#include "output/data_screen.h"
#include "runs/table_notes.h"
#include "runs/tables_run.h"

namespace groupstat {

namespace {

// A frame: a heading row where tables are many, the screen, the notes, the status line.
constexpr int frame_rows = screen_rows + 2;

const char* const help_rows[] = {
    "Keys",
    "",
    "  +   one class more: the next finer nice width that gives more",
    "  -   one class fewer: the next coarser nice width that gives fewer",
    "  ]   the next nice width up (1, 2, 2.5, 5 x 10^n)",
    "  [   the next nice width down",
    "  r   the next class rule: sturges, sqrt, rice, scott, fd, doane",
    "  0   the classes and layout the command line asked",
    "  l   the other layout, rows or columns, where the table fits it",
    "  n p the next and previous table (PgDn PgUp, the arrows; Home End)",
    "  ?   these keys",
    "  q   leave (Enter, space, Escape): the command line of the table",
    "      last shown goes to standard error",
};

// `asked` stays as the command line gave it, while `options` and `result` are replaced together,
// so they describe the same tables. `shown` counts from 0 and must stay below the table count.
struct viewer {
    console& con;
    const run_options& asked;
    run_options options;
    run_result result;
    std::size_t shown = 0;
    bool help = false;
    std::string said;  // why the last key changed nothing
    int drawn_rows = 0;
};

bool many(const viewer& v) { return !single_table(v.result); }

// The screen's rows, trailing blank rows left out.
std::vector<std::string> table_rows(console& con, const run_options& options, const data_table& t)
{
    draw_table(con, options, t);
    std::vector<std::string> rows;
    for (int row = 1; row <= screen_rows; ++row)
        rows.push_back(screen_row(con.screen, row));
    // The length left is the height frame_of compares with its room, so blank rows at the foot
    // would make a short table seem too tall.
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    return rows;
}

// Only one closing phrase fits the line: a terminal too small comes before the reason a key
// changed nothing, and that before the hint about keys.
std::string status_text(const viewer& v, const data_table& t, bool small)
{
    std::string text = plan_words(v.options.plan) + ", " + std::to_string(t.classes.size()) +
                       (t.classes.size() == 1 ? " class" : " classes");
    if (v.options.layout != screen_layout::automatic)
        text += v.options.layout == screen_layout::rows ? ", rows" : ", columns";
    if (many(v))
        text += "  (" + std::to_string(v.shown + 1) + " of " + std::to_string(table_count(v.result.set)) + ")";
    if (small)
        return text + "  the terminal is too small for the whole table";
    if (!v.said.empty())
        return text + "  " + v.said;
    return text + "  keys " + view_keys_text;
}

std::string heading_text(const viewer& v, const keyed_table& t)
{
    std::string where = "(" + std::to_string(v.shown + 1) + " of " + std::to_string(table_count(v.result.set)) + ")";
    // At least two blanks stay between heading and position: in 80 columns "(3 of 12)" takes 9,
    // leaving 69 for the heading.
    std::string heading =
        cut_to_columns(table_heading(v.result.set, t), screen_cols - 2 - static_cast<int>(where.size()));
    // Counts characters rather than bytes by leaving out UTF-8 continuation bytes (10xxxxxx), so
    // an accented letter of two bytes takes one column. The padding below is an unsigned
    // subtraction and relies on the cut above to stay above zero.
    const std::size_t columns =
        heading.size() - static_cast<std::size_t>(std::count_if(heading.begin(), heading.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
        }));
    return heading + std::string(static_cast<std::size_t>(screen_cols) - where.size() - columns, ' ') + where;
}

// The rows of the frame at a terminal of `size`.
std::vector<std::string> frame_of(viewer& v, terminal_size size)
{
    const int height = std::min(size.rows, frame_rows);
    const keyed_table t = table_at(v.result.set, v.shown);
    std::vector<std::string> rows;
    if (many(v))
        rows.push_back(heading_text(v, t));
    // One row is kept for the status line. On 24 rows with a heading the body gets 22; on a single
    // row with a heading this is -1, hence the clamp below.
    const int room = height - 1 - static_cast<int>(rows.size());
    std::vector<std::string> body;
    if (v.help) {
        body.assign(std::begin(help_rows), std::end(help_rows));
    } else {
        body = table_rows(v.con, v.options, t.table);
        // A columns screen taller than the room is shown in rows where the layout is left open.
        if (static_cast<int>(body.size()) > room && v.options.layout == screen_layout::automatic &&
            !rows_layout(v.options, t.table)) {
            // The rows layout goes into a copy: v.options stays automatic, so a later draw on a
            // taller terminal returns to columns.
            run_options rows_options = v.options;
            rows_options.layout = screen_layout::rows;
            body = table_rows(v.con, rows_options, t.table);
        }
    }
    // Must be worked out before the body is cut to the room, after which it could no longer be
    // found too tall.
    const bool small = static_cast<int>(body.size()) > room || size.cols < screen_cols;
    body.resize(std::min<std::size_t>(body.size(), static_cast<std::size_t>(std::max(room, 0))));
    rows.insert(rows.end(), body.begin(), body.end());
    if (!v.help) {
        std::vector<std::string> notes;
        for (const data_note& n : data_notes(v.options, t.table, "", std::string()))
            notes.push_back(n.text);
        notes.insert(notes.end(), v.result.set_notes.begin(), v.result.set_notes.end());
        // Notes take only the rows the table left over; those that do not fit are left out of the
        // frame.
        for (const std::string& n : notes)
            if (static_cast<int>(rows.size()) < height - 1)
                rows.push_back(cut_to_columns(n, screen_cols));
    }
    // Pads or cuts so that the status line lands on the frame's last row whatever the body's
    // length.
    rows.resize(static_cast<std::size_t>(std::max(height - 1, 0)));
    rows.push_back(cut_to_columns(status_text(v, t.table, small), screen_cols));
    return rows;
}

void draw(viewer& v)
{
    const terminal_size size = size_of_terminal();
    const std::vector<std::string> rows = frame_of(v, size);
    show_frame(v.con, rows, size.cols);
    v.drawn_rows = static_cast<int>(rows.size());
}

// Whether the columns can show every table whole, as --layout columns asks.
bool columns_show_all(const run_result& r)
{
    for (std::size_t i = 0; i < table_count(r.set); ++i)
        if (!columns_fit(table_at(r.set, i).table))
            return false;
    return true;
}

// The tables of the options chosen, made again from what was kept; false, with why said,
// where they cannot be.
bool take_choice(viewer& v, const run_options& next)
{
    // Where these fields agree the present tables are kept, so a layout can change even in a run
    // that kept no values.
    const bool classes = next.plan.kind != v.options.plan.kind || next.plan.width.value != v.options.plan.width.value ||
                         next.plan.width.scale != v.options.plan.width.scale ||
                         next.plan.count != v.options.plan.count || next.plan.rule != v.options.plan.rule ||
                         next.plan.breaks.size() != v.options.plan.breaks.size();
    run_result made = v.result;
    if (classes) {
        if (!v.result.kept) {
            v.said = "these classes are fixed: no values were kept";
            return false;
        }
        outcome<run_result> again = tables_again(*v.result.kept, next);
        if (!again.ok()) {
            // The status line is one row, so only the message's first line is used; without a line
            // break, substr takes it whole.
            v.said = again.error().message.substr(0, again.error().message.find('\n'));
            return false;
        }
        made = std::move(again.value());
        // Handed on so that the next key can make classes from the same values.
        made.kept = v.result.kept;
    }
    run_options taken = next;
    if (taken.layout == screen_layout::columns && !columns_show_all(made)) {
        if (!classes) {
            v.said = "the columns cannot show every table whole";
            return false;
        }
        // New classes may outgrow a columns layout chosen earlier; the layout then gives way,
        // whereas a key that changes only the layout is refused above.
        taken.layout = screen_layout::automatic;
    }
    // Nothing but `said` is touched before this point, so a refused choice leaves the screen's
    // tables and options as they were.
    v.options = taken;
    v.result = std::move(made);
    v.shown = std::min(v.shown, table_count(v.result.set) - 1);
    return true;
}

// What a key does; false where it leaves.
bool take_key(viewer& v, std::string_view key)
{
    const view_key k = view_key_of(key);
    if (k == view_key::quit)
        return false;
    const bool was_help = v.help;
    // Any key but the help key closes the help, and still does its own work.
    v.help = k == view_key::help;
    v.said.clear();
    const std::size_t count = table_count(v.result.set);
    switch (k) {
    case view_key::next:
        v.shown = page_after(page_action::next, v.shown, count);
        break;
    case view_key::previous:
        v.shown = page_after(page_action::previous, v.shown, count);
        break;
    case view_key::first:
        v.shown = 0;
        break;
    case view_key::last:
        v.shown = count - 1;
        break;
    case view_key::none:
    case view_key::help:
        break;
    default: {
        const chosen c = choice_after(k, v.asked, v.options, table_at(v.result.set, v.shown).table);
        // The result can be ignored: a refusal has left its reason in `said`, which the draw below
        // shows.
        if (c.options)
            (void)take_choice(v, *c.options);
        else
            v.said = c.why;
    }
    }
    // A key without a meaning redraws only when it closed the help.
    if (k != view_key::none || was_help)
        draw(v);
    return true;
}

}  // namespace

bool viewed_with_keys(const console& con, const run_options& options, const run_result& r)
{
    return r.kind == convention::data && options.output == table_format::screen && console_draws(con) &&
           table_count(r.set) > 0;
}

viewed_tables view_tables(console& con, const run_options& options, const run_result& r,
                          const std::function<void()>& before_keys)
{
    end_dialogue(con);
    viewer v{con, options, options, r, 0, false, {}, 0};
    draw(v);
    before_keys();
    // The leaving text is made when asked for, since drawn_rows can change with every draw.
    read_keys(con, {[&v] { draw(v); }, [&v] { return frame_leave_text(v.drawn_rows); },
                    [&v](std::string_view key) { return take_key(v, key); }});
    *con.out << frame_leave_text(v.drawn_rows);
    con.out->flush();
    return {v.options, v.result};
}

}  // namespace groupstat

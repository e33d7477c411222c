/*
 * Turns a set of finished tables into the report's structure of cells, figures, pictures, worked
 * sheets and notes. data_report goes through the set in order; table_of fills in each table from
 * its record, and data_report then adds the drawing, or the reason there is none, and the notes. A
 * cell holds two texts, the rounded one to read and the full value, which is empty where there is
 * no finite number. A single table gets a picture of its own, while the tables of a larger set
 * take theirs from panels made together beforehand.
 */
#include "output/html_data.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/format.h"
#include "base/powers_of_ten.h"
#include "output/data_screen.h"
#include "output/data_sheet.h"
#include "output/picture.h"
#include "output/picture_panels.h"
#include "output/rows_screen.h"
#include "output/sheet_numbers.h"

namespace groupstat {

namespace {

// The full value as the JSON writes it; none where JSON has null.
std::string full(double v) { return std::isfinite(v) ? double_text(v) : ""; }

// A count is not rounded, so the text shown and the full value are the same.
html_cell count_cell(std::uint64_t v) { return {std::to_string(v), std::to_string(v)}; }

html_cell fixed_cell(double v, int decimals) { return {fixed_text(v, decimals), full(v)}; }

// A figure as the screen's summary shows it.
html_cell figure_cell(double v)
{
    // NaN is how an undefined figure arrives here. An infinite one goes on to figure_text, but
    // full leaves its value empty.
    if (std::isnan(v))
        return {"undefined", ""};
    return {figure_text(v), full(v)};
}

// Counted classes are told as how many of what width and how many asked; a width or breaks
// as the option, after how many classes it made.
std::string made_text(const keyed_table& t)
{
    const std::string& made = t.classes_made.text;
    // A text that starts with "--" is the option as given and does not say how many classes came
    // of it, so the count goes in front: "5 classes by " and then the option. Any other text is
    // used as it stands.
    const std::string classes =
        made.starts_with("--") ? plural(t.table.classes.size(), "class", "classes") + " by " + made : made;
    const int d = t.table.decimals;
    // The unit is one step of the last decimal: with 2 decimals 1 / 100, written 0.01, and with
    // none 1.
    return classes + "; unit " + sheet_fixed(1 / power_of_ten(d), d);
}

// A key and a heading for each column. class_row fills its cells by position, so a change of order
// or number here has to be made there too.
const std::vector<html_column> class_columns{
    {"baze", "class"},           {"from", "lower limit L"},         {"to", "upper limit U"},
    {"lower", "lower boundary"}, {"upper", "upper boundary"},       {"xi", "midpoint xi"},
    {"fi", "frequency fi"},      {"gi", "cumulative frequency gi"}, {"si", "relative frequency Si"}};

std::vector<html_cell> class_row(const data_table& t, std::size_t i)
{
    const data_class& c = t.classes[i];
    // Limits are written at the data's decimals and boundaries with one more, so that a boundary
    // halfway between two units, such as 9.5 with d = 0, is not rounded to a limit.
    const int d = t.decimals;
    return {count_cell(i),
            fixed_cell(c.from, d),
            fixed_cell(c.to, d),
            fixed_cell(c.lower, d + 1),
            fixed_cell(c.upper, d + 1),
            {midpoint_text(c, d), full(c.xi)},
            count_cell(c.fi),
            count_cell(c.gi),
            fixed_cell(c.si, 2)};
}

// The first four are written at fixed decimals. The rest go through figure_cell, which can call
// them undefined.
std::vector<html_figure> figures_of(const data_table& t)
{
    const int d = t.decimals;
    return {{"n", "n", "number of observations", count_cell(t.n)},
            {"sum", "sum", "sum of the observations", fixed_cell(static_cast<double>(t.sum), d)},
            {"smallest", "smallest", "smallest observation", fixed_cell(t.smallest, d)},
            {"biggest", "biggest", "biggest observation", fixed_cell(t.biggest, d)},
            {"r", "R", "range", figure_cell(t.r)},
            {"xbar", "Xbar", "mean", figure_cell(t.xbar)},
            {"mod", "Mo", "mode", figure_cell(t.mod)},
            {"median", "Me", "median", figure_cell(t.median)},
            {"q1", "Q1", "first quartile", figure_cell(t.q1)},
            {"q3", "Q3", "third quartile", figure_cell(t.q3)},
            {"d", "D", "mean absolute deviation", figure_cell(t.d)},
            {"s2", "S2", "variance", figure_cell(t.s2)},
            {"s", "S", "standard deviation", figure_cell(t.s)},
            {"cu", "CU", "coefficient of variation", figure_cell(t.cu)},
            {"xg", "Xg", "grouped mean, which D and CU are about", figure_cell(t.xg)}};
}

// The observations' own figures, undefined where they are not known (--no-raw, a merge).
std::vector<html_figure> raw_figures_of(const data_table& t)
{
    const raw_figures& r = t.raw;
    // Figures that are not known are replaced by NaN, so that figure_cell writes them as undefined
    // and whatever the fields hold is not shown.
    const auto raw = [&r](double v) { return figure_cell(r.known ? v : std::nan("")); };
    return {{"raw_median", "raw Me", "median of the observations", raw(r.median)},
            {"raw_q1", "raw Q1", "first quartile of the observations (type 7)", raw(r.q1)},
            {"raw_q3", "raw Q3", "third quartile of the observations (type 7)", raw(r.q3)},
            {"raw_d", "raw D", "mean absolute deviation of the observations about Xbar", raw(r.d)},
            {"raw_s2", "raw S2", "variance of the observations", raw(r.s2)},
            {"raw_s", "raw S", "standard deviation of the observations", raw(r.s)},
            {"raw_cu", "raw CU", "coefficient of variation of the observations, S / Xbar", raw(r.cu)}};
}

bool equally_wide(const data_table& t)
{
    // Widths come from the unit fields, not from the boundaries as doubles, where 0.3 − 0.2 and
    // 0.2 − 0.1 are not equal. Without classes the test is not run, so front() is not reached.
    return std::ranges::all_of(t.classes, [&](const data_class& c) {
        return c.upper_units - c.lower_units == t.classes.front().upper_units - t.classes.front().lower_units;
    });
}

// What the picture shows, in words, with the figures it marks where they are defined.
std::string picture_description(const data_table& t, bool panel)
{
    // Has to come first: the first, last and modal class read further down exist only in a table
    // that has classes.
    if (t.classes.empty() || t.n == 0)
        return "No bars: the table holds no observation.";
    std::string text =
        "A histogram of the " + plural(t.classes.size(), "class", "classes") + " from " +
        double_text(t.classes.front().lower) + " to " + double_text(t.classes.back().upper) + ", " +
        (equally_wide(t) ? "each bar as high as its frequency fi"
                         : "each bar as high as its frequency density fi / width, as the widths differ") +
        ", and the frequency polygon through the midpoints";
    // A panel is described without the ogive and the outlined modal class, which only the picture
    // of a single table is said to have.
    if (panel)
        text += "; n = " + std::to_string(t.n);
    else
        text += ", with the ogive of the cumulative frequency gi as a percentage of n = " + std::to_string(t.n);
    if (std::isfinite(t.xbar))
        text += "; a line at the mean Xbar = " + figure_text(t.xbar);
    const data_class& modal = t.classes[t.mode.index];
    if (!panel)
        text += "; the modal class " + fixed_text(modal.from, t.decimals) + "-" + fixed_text(modal.to, t.decimals) +
                " outlined";
    // Without a box there is no sentence about one. When there is, observed tells whether its
    // quartiles are those of the observations or of the grouped table.
    if (const std::optional<chart_box> box = box_of(t))
        text += std::string("; under the bars ") +
                (box->observed ? "the observations' box plot" : "the grouped quartiles' box") +
                " from Q1 = " + figure_text(box->q1) + " to Q3 = " + figure_text(box->q3) +
                " split at the median Me = " + figure_text(box->median) +
                ", its whiskers reaching the smallest and the biggest observation";
    return text + ".";
}

html_table table_of(const table_set& s, std::size_t i, bool single, const std::string& input_name)
{
    const keyed_table& k = s.tables[i];
    const data_table& t = k.table;
    html_table h;
    // A single table needs no heading to tell it from others. In a set the heading also goes into
    // the caption and into the name on the worked sheet.
    h.heading = single ? "" : table_heading(s, k);
    h.made = made_text(k);
    h.caption = "Frequency table of " + input_name + (single ? "" : ", " + h.heading) + ": " +
                plural(t.classes.size(), "class", "classes") + ", n = " + std::to_string(t.n);
    h.columns = class_columns;
    for (std::size_t c = 0; c < t.classes.size(); ++c)
        h.rows.push_back(class_row(t, c));
    h.figures = figures_of(t);
    // The raw figures follow the textbook ones in the same list, under keys that start with raw_,
    // so that the two medians, for instance, stay apart.
    for (html_figure& f : raw_figures_of(t))
        h.figures.push_back(std::move(f));
    h.picture.description = picture_description(t, !single);
    h.worked = data_sheet(t, k.classes_made.text, single ? input_name : input_name + ", " + h.heading);
    return h;
}

}  // namespace

html_report data_report(const table_set& s, bool single, const std::string& input_name, const data_report_words& words)
{
    html_report r;
    r.title = input_name;
    // Made once for the whole set, before the loop, and not at all for a single table. The loop
    // takes them by table position, so there has to be one for each table in the set's order.
    const std::vector<std::string> panels = single ? std::vector<std::string>{} : panel_pictures(s);
    for (std::size_t i = 0; i < s.tables.size(); ++i) {
        html_table t = table_of(s, i, single, input_name);
        // Replaces the whole picture, with the description table_of has already written, so that
        // no text describes a drawing that is not there.
        if (const std::optional<std::string> why = data_undrawable(s.tables[i].table)) {
            // As --svg says it, a sentence of its own.
            t.picture = {"", "", "The picture is not drawn: " + *why + "."};
        } else {
            // The result is taken without a test of its own because data_undrawable has just given
            // no reason against drawing this table.
            t.picture.svg =
                single ? data_picture_svg(s.tables[i].table, input_name, words.field_name, words.field, words.classes)
                             .value()
                       : panels[i];
        }
        // The list of notes may be shorter than the set; tables past its end get none.
        if (i < words.notes.size())
            t.notes = words.notes[i];
        r.tables.push_back(std::move(t));
    }
    r.notes = words.set_notes;
    return r;
}

}  // namespace groupstat

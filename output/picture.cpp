/*
 * Turns a dialogue table or a data table into a chart, and the chart into SVG text that is either
 * returned or written to a file. dialogue_chart and data_picture_svg fill the chart, each testing
 * first that its classes can be drawn, and the drawing functions add only the writing. A run_error
 * from any step goes straight back to the caller, so a chart that cannot be drawn never reaches
 * the file. Where a function returns an optional error, an empty one means success.
 */
#include "output/picture.h"

#include <cmath>

#include "base/format.h"
#include "base/shown_text.h"
#include "io/output_file.h"
#include "output/chart_layout.h"
#include "output/data_screen.h"
#include "output/dialogue_rows.h"
#include "output/rows_screen.h"
#include "output/svg_chart.h"

namespace groupstat {

namespace {

// Each item reads name=value. A whole figure is printed as an integer, so n at 25 gives "n=25";
// the others take figure_text's form, or with `readable` what readable_figure makes of the value
// and that form.
std::vector<std::string> caption(const std::vector<rows_figure>& figures, bool readable = false)
{
    std::vector<std::string> items;
    items.reserve(figures.size());
    for (const rows_figure& f : figures) {
        const std::string figure = figure_text(f.value);
        items.push_back(std::string(f.name) + "=" +
                        (f.whole    ? std::to_string(static_cast<long long>(f.value))
                         : readable ? readable_figure(f.value, figure)
                                    : figure));
    }
    return items;
}

// The data table's caption: the observations' own figures on a line, the grouped ones from
// the next, each set named by its first item. Of the observations only n, the mean and the
// range where their own quartiles and spread are not known.
void data_caption(const data_table& t, chart& c)
{
    // n and Xbar are there in every case, so the list is never empty and front() below has an item
    // to name the set by.
    std::vector<rows_figure> observed = {{"n", static_cast<double>(t.n), true}, {"Xbar", t.xbar}};
    if (t.raw.known)
        observed.insert(observed.end(), {{"Me", t.raw.median},
                                         {"Q1", t.raw.q1},
                                         {"Q3", t.raw.q3},
                                         {"D", t.raw.d},
                                         {"S2", t.raw.s2},
                                         {"S", t.raw.s},
                                         {"CU", t.raw.cu}});
    // R comes last whether or not the quartiles are known, which makes three items without them
    // and ten with them.
    observed.push_back({"R", t.r});
    const std::vector<rows_figure> grouped = {{"Xg", t.xg}, {"Mo", t.mod}, {"Me", t.median}, {"Q1", t.q1}, {"Q3", t.q3},
                                              {"D", t.d},   {"S2", t.s2},  {"S", t.s},       {"CU", t.cu}};
    c.caption = caption(observed, true);
    c.caption.front() = "observations: " + c.caption.front();
    // The break is the index of the first grouped item, so it has to be taken before those are
    // added: with three observed items it is 3, and item 3 is the one that gets "grouped: " in
    // front.
    c.caption_breaks = {c.caption.size()};
    for (std::string& item : caption(grouped, true))
        c.caption.push_back(std::move(item));
    c.caption[c.caption_breaks.front()] = "grouped: " + c.caption[c.caption_breaks.front()];
}

std::optional<run_error> write_svg(const std::string& text, const std::string& path)
{
    std::string error;
    if (write_whole_file(path, text, error))
        return std::nullopt;
    return run_error{"cannot write the picture to '" + shown_text(path) + "': " + error, 1};
}

std::optional<run_error> write(const chart& c, const std::string& path) { return write_svg(svg_text(c), path); }

// The dialogue's classes as bars, or why they cannot be drawn.
std::optional<run_error> dialogue_classes(const tesu_type& x, chart& c)
{
    // Runs along as the cumulative frequency, so each class carries the sum up to and including
    // its own.
    double gi = 0;
    for (int i = 0; i < x.nbaze; ++i) {
        const baze_type& b = x.baze[i];
        // Sharing an end is already an overlap: 1 to 5 followed by 5 to 9 would give bars from 0.5
        // to 5.5 and from 4.5 to 9.5.
        if (b.from > b.to || (i > 0 && b.from <= x.baze[i - 1].to)) {
            return run_error{"the picture is not drawn: the baze overlap or are not in increasing order", 1};
        }
        gi += b.fi;
        // The half on each side closes the gap between whole-number classes: 1 to 5 becomes a bar
        // from 0.5 to 5.5 with its middle at 3, and 6 to 10 starts at 5.5, where that bar ends.
        c.classes.push_back({b.from - 0.5, b.to + 0.5, (b.from + b.to) / 2.0, static_cast<double>(b.fi), gi});
    }
    if (c.classes.empty()) {
        return run_error{"the picture is not drawn: there are no baze", 1};
    }
    return std::nullopt;
}

// `figures` may be null, and then neither the mean nor the modal class is marked. The classes have
// to be filled before undrawable is asked about them.
outcome<chart> dialogue_chart(const tesu_type& x, const dialogue_figures* figures, const std::string& input_name)
{
    chart c;
    c.title = input_name;
    c.outer_ends = false;
    c.n = x.alldata;
    if (std::optional<run_error> error = dialogue_classes(x, c))
        return *error;
    if (const std::optional<std::string> why = undrawable(c.classes, {}))
        return run_error{"the picture is not drawn: " + *why, 1};
    // The flag in `figures` only says whether to mark the mean; the value itself comes from the
    // table.
    if (figures != nullptr && figures->xbar)
        c.mean = x.xbar;
    if (figures != nullptr && figures->mod)
        c.modal = figures->mode.index;
    c.caption = caption(dialogue_summary(x));
    return c;
}

// Both forms of draw_dialogue_picture end here, one with the figures' flags and one with a null
// pointer.
std::optional<run_error> draw_dialogue(const tesu_type& x, const dialogue_figures* figures, const std::string& path,
                                       const std::string& input_name)
{
    const outcome<chart> c = dialogue_chart(x, figures, input_name);
    if (!c.ok())
        return c.error();
    return write(c.value(), path);
}

}  // namespace

std::optional<chart_box> box_of(const data_table& t)
{
    // The last member tells the two kinds apart: true for the observations' own quartiles, false
    // for the grouped ones. The ends are the smallest and biggest values in both.
    const chart_box box = t.raw.known ? chart_box{t.smallest, t.raw.q1, t.raw.median, t.raw.q3, t.biggest, true}
                                      : chart_box{t.smallest, t.q1, t.median, t.q3, t.biggest, false};
    // One quartile that is NaN or infinite is enough to leave the box out, as is a table without
    // observations.
    if (t.n > 0 && std::isfinite(box.q1) && std::isfinite(box.median) && std::isfinite(box.q3))
        return box;
    return std::nullopt;
}

namespace {

// The figures drawn over a data table's bars, where they are defined.
void data_marks(const data_table& t, chart& c)
{
    // A mean that is not finite leaves the chart's own unset, so no mark is asked for.
    if (std::isfinite(t.xbar))
        c.mean = t.xbar;
    if (t.n > 0)
        c.modal = t.mode.index;
    c.box = box_of(t);
}

}  // namespace

std::optional<run_error> draw_dialogue_picture(const tesu_type& x, const dialogue_figures& figures,
                                               const std::string& path, const std::string& input_name)
{
    return draw_dialogue(x, &figures, path, input_name);
}

std::optional<run_error> draw_dialogue_picture(const tesu_type& x, const std::string& path,
                                               const std::string& input_name)
{
    return draw_dialogue(x, nullptr, path, input_name);
}

// Takes the same path as the drawing form up to the SVG text, so the report's picture and the
// file's come from the same chart.
outcome<std::string> dialogue_picture_svg(const tesu_type& x, const dialogue_figures& figures,
                                          const std::string& input_name)
{
    const outcome<chart> c = dialogue_chart(x, &figures, input_name);
    if (!c.ok())
        return c.error();
    return svg_text(c.value());
}

// Writes exactly the text data_picture_svg returns, and only once that has succeeded.
std::optional<run_error> draw_data_picture(const data_table& t, const std::string& path, const std::string& input_name,
                                           const std::string& field_name, int field, const std::string& classes)
{
    const outcome<std::string> svg = data_picture_svg(t, input_name, field_name, field, classes);
    if (!svg.ok())
        return svg.error();
    return write_svg(svg.value(), path);
}

std::optional<std::string> data_undrawable(const data_table& t)
{
    std::vector<chart_class> drawn;
    // One width for each class, in the same order as `drawn`. They stay in long double, so
    // undrawable sees them before any rounding to double.
    std::vector<long double> widths;
    for (const data_class& k : t.classes) {
        drawn.push_back({k.lower, k.upper, k.xi, static_cast<double>(k.fi), static_cast<double>(k.gi)});
        widths.push_back(class_width(t, k));
    }
    return undrawable(drawn, widths);
}

outcome<std::string> data_picture_svg(const data_table& t, const std::string& input_name, const std::string& field_name,
                                      int field, const std::string& classes)
{
    chart c;
    c.title = input_name;
    // A name wins over a number: "age" adds ", column age" even when `field` is 3, and without a
    // name 3 adds ", field 3". With neither, the value stays unnamed and the title gains nothing
    // here.
    if (!field_name.empty()) {
        c.value_name = shown_text(field_name);
        c.title_rest += ", column " + c.value_name;
    } else if (field > 0) {
        c.value_name = "field " + std::to_string(field);
        c.title_rest += ", " + c.value_name;
    }
    // Comes after the column, so both together read ", column age: " and then the words for the
    // classes.
    if (!classes.empty())
        c.title_rest += ": " + classes;
    c.n = static_cast<double>(t.n);
    // Has to pass before the chart is filled; data_undrawable builds its classes from the same
    // five values as the loop below, so what was tested is what gets drawn.
    if (const std::optional<std::string> why = data_undrawable(t))
        return run_error{"the picture is not drawn: " + *why, 1};
    for (const data_class& k : t.classes)
        c.classes.push_back({k.lower, k.upper, k.xi, static_cast<double>(k.fi), static_cast<double>(k.gi)});
    data_marks(t, c);
    data_caption(t, c);
    return svg_text(c);
}

}  // namespace groupstat

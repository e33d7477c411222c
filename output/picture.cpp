#include "output/picture.h"

#include <cmath>

#include "base/shown_text.h"
#include "io/output_file.h"
#include "output/chart_layout.h"
#include "output/data_screen.h"
#include "output/dialogue_rows.h"
#include "output/rows_screen.h"
#include "output/svg_chart.h"

namespace groupstat {

namespace {

std::vector<std::string> caption(const std::vector<rows_figure>& figures)
{
    std::vector<std::string> items;
    items.reserve(figures.size());
    for (const rows_figure& f : figures)
        items.push_back(std::string(f.name) + "=" +
                        (f.whole ? std::to_string(static_cast<long long>(f.value)) : figure_text(f.value)));
    return items;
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
    double gi = 0;
    for (int i = 0; i < x.nbaze; ++i) {
        const baze_type& b = x.baze[i];
        if (b.from > b.to || (i > 0 && b.from <= x.baze[i - 1].to)) {
            return run_error{"the picture is not drawn: the baze overlap or are not in increasing order", 1};
        }
        gi += b.fi;
        c.classes.push_back({b.from - 0.5, b.to + 0.5, (b.from + b.to) / 2.0, static_cast<double>(b.fi), gi});
    }
    if (c.classes.empty()) {
        return run_error{"the picture is not drawn: there are no baze", 1};
    }
    return std::nullopt;
}

outcome<chart> dialogue_chart(const tesu_type& x, const dialogue_figures* figures, const std::string& input_name)
{
    chart c;
    c.title = input_name;
    c.n = x.alldata;
    if (std::optional<run_error> error = dialogue_classes(x, c))
        return *error;
    if (const std::optional<std::string> why = undrawable(c.classes, {}))
        return run_error{"the picture is not drawn: " + *why, 1};
    if (figures != nullptr && figures->xbar)
        c.mean = x.xbar;
    if (figures != nullptr && figures->mod)
        c.modal = figures->mode.index;
    c.caption = caption(dialogue_summary(x));
    return c;
}

std::optional<run_error> draw_dialogue(const tesu_type& x, const dialogue_figures* figures, const std::string& path,
                                       const std::string& input_name)
{
    const outcome<chart> c = dialogue_chart(x, figures, input_name);
    if (!c.ok())
        return c.error();
    return write(c.value(), path);
}

// The figures drawn over a data table's bars, where they are defined.
void data_marks(const data_table& t, chart& c)
{
    if (std::isfinite(t.xbar))
        c.mean = t.xbar;
    if (t.n > 0)
        c.modal = t.mode.index;
    const chart_box box{t.smallest, t.q1, t.median, t.q3, t.biggest};
    if (t.n > 0 && std::isfinite(box.q1) && std::isfinite(box.median) && std::isfinite(box.q3))
        c.box = box;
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

outcome<std::string> dialogue_picture_svg(const tesu_type& x, const dialogue_figures& figures,
                                          const std::string& input_name)
{
    const outcome<chart> c = dialogue_chart(x, &figures, input_name);
    if (!c.ok())
        return c.error();
    return svg_text(c.value());
}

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
    if (!field_name.empty()) {
        c.value_name = shown_text(field_name);
        c.title += ", column " + c.value_name;
    } else if (field > 0) {
        c.value_name = "field " + std::to_string(field);
        c.title += ", " + c.value_name;
    }
    if (!classes.empty())
        c.title += ": " + classes;
    c.n = static_cast<double>(t.n);
    if (const std::optional<std::string> why = data_undrawable(t))
        return run_error{"the picture is not drawn: " + *why, 1};
    for (const data_class& k : t.classes)
        c.classes.push_back({k.lower, k.upper, k.xi, static_cast<double>(k.fi), static_cast<double>(k.gi)});
    data_marks(t, c);
    c.caption = caption(data_summary(t));
    return svg_text(c);
}

}  // namespace groupstat

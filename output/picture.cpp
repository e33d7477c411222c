#include "output/picture.h"

#include "base/shown_text.h"
#include "io/output_file.h"
#include "output/data_screen.h"
#include "output/dialogue_rows.h"
#include "output/rows_screen.h"
#include "output/svg_chart.h"

namespace groupstat {

namespace {

std::string caption(const std::vector<rows_figure>& figures)
{
    std::string text;
    for (const rows_figure& f : figures)
        text += (text.empty() ? "" : "   ") + std::string(f.name) + "=" +
                (f.whole ? std::to_string(static_cast<long long>(f.value)) : figure_text(f.value));
    return text;
}

std::optional<run_error> write(const chart& c, const std::string& path)
{
    std::string error;
    if (write_whole_file(path, svg_text(c), error))
        return std::nullopt;
    return run_error{"cannot write the picture to '" + shown_text(path) + "': " + error, 1};
}

}  // namespace

std::optional<run_error> draw_dialogue_picture(const tesu_type& x, const std::string& path,
                                               const std::string& input_name)
{
    chart c;
    c.title = input_name;
    c.n = x.alldata;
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
    c.caption = caption(dialogue_summary(x));
    return write(c, path);
}

std::optional<run_error> draw_data_picture(const data_table& t, const std::string& path, const std::string& input_name)
{
    chart c;
    c.title = input_name;
    c.n = static_cast<double>(t.n);
    for (const data_class& k : t.classes)
        c.classes.push_back({k.lower, k.upper, k.xi, static_cast<double>(k.fi), static_cast<double>(k.gi)});
    c.caption = caption(data_summary(t));
    return write(c, path);
}

}  // namespace groupstat

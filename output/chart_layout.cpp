#include "output/chart_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "output/text_width.h"

namespace groupstat {

namespace {

constexpr double margin = 20;  // between the page's edge and the words across it
// Down the page: the legend's rows, the plot, the strip and the scale's title below it.
constexpr double legend_y = 52;
constexpr double legend_row = 18;
constexpr double legend_to_plot = 28;  // from the legend's last baseline to the plot's top
constexpr double plot_height = 300;
constexpr double box_strip = 38;          // below the axis, the middle of the box-and-whisker strip
constexpr double scale_title_below = 44;  // the scale's title under the axis, lower by the strip's room
constexpr double strip_room = 18;
constexpr double caption_gap = 26;  // from the scale's title to the caption
constexpr double page_foot = 14;    // below the caption's last baseline
// Across: the left axis as far in as its numbers need, the right one where "100%" and the
// right title fit after it.
constexpr double least_left = 60;
constexpr double number_room = 32;  // left of the left axis's numbers: its title
constexpr double right_edge = 728;
constexpr double legend_mark_width = 14;
constexpr double legend_gap = 22;  // between one entry's words and the next mark
const std::string caption_gap_text = "   ";

// The bars' heights, and the values across the plot: half a class beyond each end, where
// the polygon closes; for classes of unequal widths of the data modes the outer boundaries
// themselves, as half a class of a wide last class would stretch the axis far past the data.
void place_values(const chart& c, chart_layout& l)
{
    const std::vector<chart_class>& k = c.classes;
    l.density = !classes_equally_wide(k);
    double most = 0;
    for (const chart_class& cl : k) {
        l.heights.push_back(l.density ? cl.fi / (cl.upper - cl.lower) : cl.fi);
        most = std::max(most, l.heights.back());
    }
    l.frequency = value_axis_for(most, !l.density);
    l.low = plot_low(k, c.outer_ends);
    l.high = plot_high(k, c.outer_ends);
    l.mean = c.mean && *c.mean >= l.low && *c.mean <= l.high;
}

std::string count_text(double n)
{
    char buf[32];
    (void)std::snprintf(buf, sizeof buf, "%.0f", n);
    return buf;
}

// The legend's entries from the left, in as many rows as they need.
double place_legend(const chart& c, chart_layout& l)
{
    std::vector<std::pair<legend_mark, std::string>> entries = {
        {legend_mark::bar, l.density ? "histogram (density)" : "histogram"},
        {legend_mark::polygon, "frequency polygon"},
        {legend_mark::ogive, "ogive (cumulative %, right axis)"}};
    if (l.mean)
        entries.emplace_back(legend_mark::mean, "mean Xbar");
    if (c.modal)
        entries.emplace_back(legend_mark::modal, "modal class");
    if (c.box)
        entries.emplace_back(legend_mark::box, box_words(*c.box));
    double x = margin;
    double y = legend_y;
    for (const auto& [mark, text] : entries) {
        const double width = legend_mark_width + 6 + text_width(text, chart_font);
        if (x > margin && x + width > chart_width - margin) {
            x = margin;
            y += legend_row;
        }
        l.legend.push_back({mark, x, y, text});
        x += width + legend_gap;
    }
    return y;
}

// The caption's items wrapped to the page, each of its sets from a line of its own.
std::vector<std::string> caption_lines(const chart& c)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < c.caption.size()) {
        std::size_t to = c.caption.size();
        for (const std::size_t b : c.caption_breaks)
            if (b > from && b < to)
                to = b;
        const std::vector<std::string> set(c.caption.begin() + static_cast<std::ptrdiff_t>(from),
                                           c.caption.begin() + static_cast<std::ptrdiff_t>(to));
        for (std::string& line : wrapped_items(set, caption_gap_text, chart_width - 2 * margin, chart_font))
            lines.push_back(std::move(line));
        from = to;
    }
    return lines;
}

}  // namespace

bool classes_equally_wide(const std::vector<chart_class>& classes)
{
    if (classes.empty())
        return true;
    const double first = classes[0].upper - classes[0].lower;
    return std::all_of(classes.begin(), classes.end(), [&](const chart_class& c) {
        return std::fabs((c.upper - c.lower) - first) <= 1e-9 * std::max(1.0, std::fabs(first));
    });
}

double plot_low(const std::vector<chart_class>& classes, bool outer_ends)
{
    const chart_class& k = classes.front();
    const double half = !outer_ends || classes_equally_wide(classes) ? k.upper / 2 - k.lower / 2 : 0;
    return std::max(k.lower - half, std::numeric_limits<double>::lowest());
}

double plot_high(const std::vector<chart_class>& classes, bool outer_ends)
{
    const chart_class& k = classes.back();
    const double half = !outer_ends || classes_equally_wide(classes) ? k.upper / 2 - k.lower / 2 : 0;
    return std::min(k.upper + half, std::numeric_limits<double>::max());
}

std::optional<std::string> undrawable(const std::vector<chart_class>& classes, const std::vector<long double>& widths)
{
    // Kept within a millionth, a class's bar is its width to the pixel.
    constexpr long double kept = 1e-6L;
    for (std::size_t i = 0; i < classes.size(); ++i) {
        const chart_class& k = classes[i];
        if (!std::isfinite(k.lower) || !std::isfinite(k.upper) || !std::isfinite(k.mid) ||
            !std::isfinite(k.upper - k.lower))
            return "its values go past what a double holds";
        const long double drawn = static_cast<long double>(k.upper) - k.lower;
        if (!(drawn > 0) || (i > 0 && k.lower < classes[i - 1].upper) ||
            (i < widths.size() && !(std::fabs(drawn - widths[i]) <= widths[i] * kept)))
            return "its classes are too narrow for doubles";
    }
    return std::nullopt;
}

chart_layout layout_of(const chart& c)
{
    chart_layout l;
    place_values(c, l);
    l.title = fitted_title(c.title, c.title_rest, chart_width - 2 * margin, title_font);
    l.top = place_legend(c, l) + legend_to_plot;
    l.bottom = l.top + plot_height;
    double widest = 0;
    for (const axis_tick& t : l.frequency.ticks)
        widest = std::max(widest, text_width(t.text, chart_font));
    l.left = std::max(least_left, number_room + widest + number_gap);
    l.right = right_edge;
    l.scale = scale_ticks(l.low, l.high, l.right - l.left, chart_font);
    l.left_title = fitted_text(l.density ? "frequency density (fi / width)" : "frequency fi", plot_height, chart_font);
    l.right_title = fitted_text("cumulative % of n = " + count_text(c.n), plot_height, chart_font);
    l.scale_title = fitted_text(c.value_name, l.right - l.left, chart_font);
    l.box_y = l.bottom + box_strip;
    l.scale_title_y = l.bottom + scale_title_below + (c.box ? strip_room : 0);
    l.caption = caption_lines(c);
    l.caption_y = l.scale_title_y + caption_gap;
    l.height =
        l.caption_y + line_height * static_cast<double>(std::max<std::size_t>(l.caption.size(), 1) - 1) + page_foot;
    return l;
}

}  // namespace groupstat

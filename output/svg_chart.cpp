#include "output/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/format.h"

namespace groupstat {

namespace {

constexpr double page_width = 800;
constexpr double page_height = 500;
constexpr double left = 70;
constexpr double right = 690;
constexpr double top = 75;
constexpr double bottom = 400;

// Numbers in the document: a few decimals are enough for positions.
std::string num(double v)
{
    char buf[32];
    (void)std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string label(double v)
{
    char buf[32];
    (void)std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// The geometry: data values to page positions.
struct scales {
    double x0, x1;  // the data range shown
    double y_max;   // of the left axis: frequency or density
    double n;       // of the right axis
    double x(double v) const { return left + (v - x0) / (x1 - x0) * (right - left); }
    double y(double v) const { return bottom - v / y_max * (bottom - top); }
    double y_right(double v) const { return bottom - (n > 0 ? v / n : 0) * (bottom - top); }
};

// A step of 1, 2 or 5 times a power of ten that gives about five ticks up to `top`.
double tick_step(double top_value)
{
    if (top_value <= 0)
        return 1;
    const double rough = top_value / 5;
    const double power = std::pow(10, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= rough)
            return m * power;
    return 10 * power;
}

bool equal_widths(const std::vector<chart_class>& classes)
{
    const double first = classes[0].upper - classes[0].lower;
    return std::all_of(classes.begin(), classes.end(), [&](const chart_class& c) {
        return std::fabs((c.upper - c.lower) - first) <= 1e-9 * std::max(1.0, std::fabs(first));
    });
}

void element(std::string& out, const std::string& text) { out += "  " + text + "\n"; }

std::string text_at(double x, double y, const std::string& anchor, const std::string& text,
                    const std::string& extra = "")
{
    return "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" text-anchor=\"" + anchor + "\"" + extra + ">" +
           xml_escaped(text) + "</text>";
}

// Where everything goes on the page, worked out before anything is written.
struct chart_geometry {
    bool density = false;         // bars of fi / width, as the widths differ
    std::vector<double> heights;  // of each bar, on the left axis
    double first_width = 0;
    double last_width = 0;
    double step = 1;  // between the left axis's ticks
    scales s{};
};

chart_geometry geometry_of(const chart& c)
{
    const std::vector<chart_class>& k = c.classes;
    chart_geometry g;
    g.density = !equal_widths(k);
    double most = 0;
    for (const chart_class& cl : k) {
        g.heights.push_back(g.density ? cl.fi / (cl.upper - cl.lower) : cl.fi);
        most = std::max(most, g.heights.back());
    }
    // The polygon closes to zero half a class beyond each end.
    g.first_width = k.front().upper - k.front().lower;
    g.last_width = k.back().upper - k.back().lower;
    g.step = tick_step(most);
    g.s = {k.front().lower - g.first_width / 2, k.back().upper + g.last_width / 2,
           most > 0 ? std::ceil(most / g.step) * g.step : 1, c.n};
    return g;
}

// Each class boundary once: classes that meet share theirs.
std::vector<double> class_boundaries(const std::vector<chart_class>& k)
{
    std::vector<double> boundaries;
    for (const chart_class& cl : k) {
        if (boundaries.empty() || boundaries.back() != cl.lower)
            boundaries.push_back(cl.lower);
        boundaries.push_back(cl.upper);
    }
    return boundaries;
}

// The left axis's ticks, in whole steps from 0 to its top.
std::vector<double> frequency_ticks(const chart_geometry& g)
{
    std::vector<double> ticks;
    const auto steps = static_cast<int>(std::llround(g.s.y_max / g.step));
    for (int t = 0; t <= steps; ++t)
        ticks.push_back(t * g.step);
    return ticks;
}

// The XML declaration, the document's element with its size, the white page and the title.
void draw_frame(std::string& out, const std::string& title)
{
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out +=
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"800\" height=\"500\" "
        "viewBox=\"0 0 800 500\" font-family=\"sans-serif\" font-size=\"12\">\n";
    element(out, "<title>" + xml_escaped(title) + "</title>");
    element(out, "<rect class=\"background\" x=\"0\" y=\"0\" width=\"" + num(page_width) + "\" height=\"" +
                     num(page_height) + "\" fill=\"white\"/>");
    element(out, text_at(page_width / 2, 24, "middle", title, " class=\"title\" font-size=\"16\""));
}

// The histogram: a bar over each class, its boundaries wide.
void draw_bars(std::string& out, const chart_geometry& g, const std::vector<chart_class>& k)
{
    const scales& s = g.s;
    for (std::size_t i = 0; i < k.size(); ++i) {
        const chart_class& cl = k[i];
        const double y = s.y(g.heights[i]);
        element(out, "<rect class=\"bar\" id=\"bar-" + std::to_string(i) + "\" x=\"" + num(s.x(cl.lower)) + "\" y=\"" +
                         num(y) + "\" width=\"" + num(s.x(cl.upper) - s.x(cl.lower)) + "\" height=\"" +
                         num(bottom - y) + "\" fill=\"#9ecae1\" stroke=\"#3182bd\"/>");
    }
}

// The frequency polygon: through the tops of the bars at the midpoints, down to zero half a
// class beyond each end.
void draw_polygon(std::string& out, const chart_geometry& g, const std::vector<chart_class>& k)
{
    const scales& s = g.s;
    std::string points = num(s.x(k.front().mid - g.first_width)) + "," + num(s.y(0));
    for (std::size_t i = 0; i < k.size(); ++i)
        points += " " + num(s.x(k[i].mid)) + "," + num(s.y(g.heights[i]));
    points += " " + num(s.x(k.back().mid + g.last_width)) + "," + num(s.y(0));
    element(out, "<polyline class=\"polygon\" points=\"" + points +
                     "\" fill=\"none\" stroke=\"#e6550d\" stroke-width=\"2\"/>");
}

// The ogive on the right axis: from zero at the first lower boundary to gi at each upper one.
void draw_ogive(std::string& out, const chart_geometry& g, const std::vector<chart_class>& k)
{
    const scales& s = g.s;
    std::string points = num(s.x(k.front().lower)) + "," + num(s.y_right(0));
    for (const chart_class& cl : k)
        points += " " + num(s.x(cl.upper)) + "," + num(s.y_right(cl.gi));
    element(out, "<polyline class=\"ogive\" points=\"" + points +
                     "\" fill=\"none\" stroke=\"#31a354\" stroke-width=\"2\" stroke-dasharray=\"6 3\"/>");
}

// Axes: class boundaries below, frequency (or density) left, cumulative frequency right.
void draw_axes(std::string& out)
{
    element(out, "<line class=\"axis\" x1=\"" + num(left) + "\" y1=\"" + num(bottom) + "\" x2=\"" + num(right) +
                     "\" y2=\"" + num(bottom) + "\" stroke=\"black\"/>");
    element(out, "<line class=\"axis\" x1=\"" + num(left) + "\" y1=\"" + num(top) + "\" x2=\"" + num(left) +
                     "\" y2=\"" + num(bottom) + "\" stroke=\"black\"/>");
    element(out, "<line class=\"axis\" x1=\"" + num(right) + "\" y1=\"" + num(top) + "\" x2=\"" + num(right) +
                     "\" y2=\"" + num(bottom) + "\" stroke=\"black\"/>");
}

// Every boundary has a tick; a label where it does not crowd the one before.
void draw_boundary_ticks(std::string& out, const scales& s, const std::vector<double>& boundaries)
{
    double labelled = -1e9;
    for (const double boundary : boundaries) {
        const double x = s.x(boundary);
        element(out, "<line class=\"tick\" x1=\"" + num(x) + "\" y1=\"" + num(bottom) + "\" x2=\"" + num(x) +
                         "\" y2=\"" + num(bottom + 5) + "\" stroke=\"black\"/>");
        const std::string text = label(boundary);
        if (x - labelled < 7.0 * static_cast<double>(text.size()) + 8)
            continue;
        element(out, text_at(x, bottom + 18, "middle", text, " class=\"boundary\""));
        labelled = x;
    }
}

// The numbers of the left axis, and of the right one in quarters of n.
void draw_tick_labels(std::string& out, const chart_geometry& g)
{
    for (const double v : frequency_ticks(g))
        element(out, text_at(left - 6, g.s.y(v) + 4, "end", label(v), " class=\"frequency\""));
    for (int q = 0; q <= 4; ++q) {
        const double v = g.s.n * q / 4;
        element(out, text_at(right + 6, g.s.y_right(v) + 4, "start", label(v) + " (" + std::to_string(q * 25) + "%)",
                             " class=\"cumulative\""));
    }
}

// What each axis measures, the side ones turned along it.
void draw_axis_titles(std::string& out, bool density)
{
    element(out, text_at((left + right) / 2, bottom + 40, "middle", "class boundaries"));
    element(out, text_at(20, (top + bottom) / 2, "middle", density ? "frequency density (fi / width)" : "frequency fi",
                         " transform=\"rotate(-90 20 " + num((top + bottom) / 2) + ")\""));
    element(out, text_at(page_width - 14, (top + bottom) / 2, "middle", "cumulative frequency gi",
                         " transform=\"rotate(90 " + num(page_width - 14) + " " + num((top + bottom) / 2) + ")\""));
}

// The legend, in one row between the title and the plot.
void draw_legend(std::string& out, bool density)
{
    const double ly = 50;
    const double lx = left;
    element(out, "<g class=\"legend\">");
    element(out, "  <rect x=\"" + num(lx) + "\" y=\"" + num(ly - 9) +
                     "\" width=\"14\" height=\"10\" fill=\"#9ecae1\" stroke=\"#3182bd\"/>");
    element(out, "  " + text_at(lx + 20, ly, "start", density ? "histogram (density)" : "histogram"));
    element(out, "  <line x1=\"" + num(lx + 180) + "\" y1=\"" + num(ly - 4) + "\" x2=\"" + num(lx + 194) + "\" y2=\"" +
                     num(ly - 4) + "\" stroke=\"#e6550d\" stroke-width=\"2\"/>");
    element(out, "  " + text_at(lx + 200, ly, "start", "frequency polygon"));
    element(out, "  <line x1=\"" + num(lx + 360) + "\" y1=\"" + num(ly - 4) + "\" x2=\"" + num(lx + 374) + "\" y2=\"" +
                     num(ly - 4) + "\" stroke=\"#31a354\" stroke-width=\"2\" stroke-dasharray=\"6 3\"/>");
    element(out, "  " + text_at(lx + 380, ly, "start", "ogive (cumulative, right axis)"));
    element(out, "</g>");
}

}  // namespace

std::string xml_escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string svg_text(const chart& c)
{
    const chart_geometry g = geometry_of(c);
    std::string out;
    draw_frame(out, c.title);
    draw_bars(out, g, c.classes);
    draw_polygon(out, g, c.classes);
    draw_ogive(out, g, c.classes);
    draw_axes(out);
    draw_boundary_ticks(out, g.s, class_boundaries(c.classes));
    draw_tick_labels(out, g);
    draw_axis_titles(out, g.density);
    draw_legend(out, g.density);
    element(out, text_at(page_width / 2, page_height - 30, "middle", c.caption, " class=\"caption\""));
    out += "</svg>\n";
    return out;
}

}  // namespace groupstat

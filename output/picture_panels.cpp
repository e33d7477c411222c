#include "output/picture_panels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <optional>
#include <vector>

#include "base/limits.h"
#include "base/shown_text.h"
#include "io/output_file.h"
#include "output/chart_axes.h"
#include "output/chart_layout.h"
#include "output/picture.h"
#include "output/svg_chart.h"
#include "output/text_width.h"

namespace groupstat {

namespace {

// The page: a title, a legend, and the panels in rows below them. Three across keep the
// page narrow enough that its panels' words stay legible where it is shown 800 units wide.
constexpr std::size_t most_across = 3;
constexpr double page_margin = 20;
constexpr double least_page_width = 640;
constexpr double panel_width = 280;
constexpr double legend_baseline = 50;
constexpr double legend_row = 18;
constexpr double legend_to_grid = 16;  // from the legend's last baseline to the panels
constexpr double grid_foot = 10;
constexpr double legend_mark_room = 20;  // from a legend mark's left end to its words
constexpr double legend_spacing = 22;
// A panel, from its top left corner: its heading, the plot, the scale's numbers, the box
// strip, and notes of n and the classes under them, on as many lines as they need.
constexpr double panel_font = 11;
constexpr double heading_baseline = 18;
constexpr double panel_words_room = panel_width - 20;
constexpr double plot_top = 30;
constexpr double plot_bottom = 160;
constexpr double plot_right = panel_width - 16;
constexpr double least_plot_left = 44;
constexpr double panel_side_title_x = 12;
constexpr double panel_number_gap = 5;
constexpr double panel_tick = 4;
// The scale's numbers low enough that one near the plot's left corner (-1000) clears the
// lowest frequency's number beside it, whose baseline stands a third of the font below the
// axis.
constexpr double panel_number_below = 19;
constexpr double panel_strip_below = 31;  // the middle of the box strip
constexpr double panel_note_below = 52;   // the first note's baseline
constexpr double panel_note_line = 14;
constexpr double panel_foot = 10;  // below the last note's baseline

// The smallest a panel's words may be drawn where the page is shown 800 units wide.
constexpr double least_shown_font = 9;
static_assert(panel_font * chart_width / (2 * page_margin + static_cast<double>(most_across) * panel_width) >=
                  least_shown_font,
              "the panels' words stay legible on a page shown 800 wide");
constexpr const char* frame_style = "fill=\"none\" stroke=\"#d9d9d9\"";

// The scales a panel is drawn on: one for each field's panels where the set shares its
// classes, else each panel's own.
struct panel_scale {
    bool drawn = false;  // some table on it has a class
    bool density = false;
    double low = 0, high = 0;
    value_axis frequency;
};

void add(std::string& out, const std::string& element) { out += "  " + element + "\n"; }

std::vector<chart_class> classes_of(const data_table& t)
{
    std::vector<chart_class> classes;
    classes.reserve(t.classes.size());
    for (const data_class& k : t.classes)
        classes.push_back({k.lower, k.upper, k.xi, static_cast<double>(k.fi), static_cast<double>(k.gi)});
    return classes;
}

std::vector<double> heights_of(const std::vector<chart_class>& k, bool density)
{
    std::vector<double> heights;
    heights.reserve(k.size());
    for (const chart_class& c : k)
        heights.push_back(density ? c.fi / (c.upper - c.lower) : c.fi);
    return heights;
}

// One scale for the tables given, as the single picture's: across from half a class before
// the lowest to half a class past the highest (the outer boundaries where the widths
// differ), up to the tallest bar.
panel_scale scale_of(const std::vector<const std::vector<chart_class>*>& tables)
{
    panel_scale sc;
    for (const std::vector<chart_class>* k : tables)
        sc.density = sc.density || !classes_equally_wide(*k);
    double most = 0;
    for (const std::vector<chart_class>* k : tables) {
        if (k->empty())
            continue;
        const double low = plot_low(*k);
        const double high = plot_high(*k);
        sc.low = sc.drawn ? std::min(sc.low, low) : low;
        sc.high = sc.drawn ? std::max(sc.high, high) : high;
        sc.drawn = true;
        for (const double h : heights_of(*k, sc.density))
            most = std::max(most, h);
    }
    sc.frequency = value_axis_for(most, !sc.density);
    return sc;
}

// Each table's scale: its field's where the classes are shared, else its own.
std::vector<panel_scale> scales_of(const table_set& s, const std::vector<std::vector<chart_class>>& classes)
{
    std::map<std::size_t, std::vector<const std::vector<chart_class>*>> fields;
    for (std::size_t i = 0; i < classes.size(); ++i)
        fields[s.tables[i].field].push_back(&classes[i]);
    std::map<std::size_t, panel_scale> shared;
    if (s.shared_classes)
        for (const auto& [field, tables] : fields)
            shared[field] = scale_of(tables);
    std::vector<panel_scale> scales;
    for (std::size_t i = 0; i < classes.size(); ++i)
        scales.push_back(s.shared_classes ? shared[s.tables[i].field] : scale_of({&classes[i]}));
    return scales;
}

// The panel's plot on its scale, the left axis as far in as its numbers need.
chart_layout panel_layout(const panel_scale& sc, const std::vector<chart_class>& k)
{
    chart_layout l;
    l.low = sc.low;
    l.high = sc.high;
    l.density = sc.density;
    l.frequency = sc.frequency;
    l.heights = heights_of(k, sc.density);
    double widest = 0;
    for (const axis_tick& t : l.frequency.ticks)
        widest = std::max(widest, text_width(t.text, panel_font));
    l.left = std::max(least_plot_left, panel_side_title_x + panel_font + widest + panel_number_gap);
    l.right = plot_right;
    l.top = plot_top;
    l.bottom = plot_bottom;
    if (sc.drawn)
        l.scale = scale_ticks(l.low, l.high, l.right - l.left, panel_font);
    return l;
}

// The plot's frame and axes, the scale's ticks under it and the frequencies at its left.
void draw_panel_axes(std::string& out, const chart_layout& l)
{
    const std::string black = "stroke=\"black\"";
    add(out, svg_rect_at(" class=\"plot\"", l.left, l.top, l.right - l.left, l.bottom - l.top, frame_style));
    add(out, svg_line_at("axis", l.left, l.bottom, l.right, l.bottom, black));
    add(out, svg_line_at("axis", l.left, l.top, l.left, l.bottom, black));
    for (const axis_tick& t : l.scale) {
        const double x = l.x(t.value);
        add(out, svg_line_at("tick", x, l.bottom, x, l.bottom + panel_tick, black));
        add(out, svg_text_at(x, l.bottom + panel_number_below, "middle", t.text, " class=\"scale\""));
    }
    for (const axis_tick& t : l.frequency.ticks) {
        const double y = l.y(t.value);
        add(out, svg_line_at("tick", l.left - panel_tick, y, l.left, y, black));
        add(out, svg_text_at(l.left - panel_number_gap, y + panel_font / 3, "end", t.text, " class=\"frequency\""));
    }
    const double middle = (l.top + l.bottom) / 2;
    add(out, svg_text_at(panel_side_title_x, middle, "middle", l.density ? "fi / width" : "fi",
                         " class=\"axis-title\" transform=\"rotate(-90 " + svg_number(panel_side_title_x) + " " +
                             svg_number(middle) + ")\""));
}

// What one panel draws: its table's classes on its scale, where it stands on the page.
struct panel {
    std::size_t index = 0;
    std::string heading;             // shown safely, whole
    std::vector<std::string> notes;  // n and how the classes were made, a line each as they fit
    std::size_t field = 0;
    double x = 0, y = 0;
    const data_table* table = nullptr;  // its mean and box strip
};

double panel_height(std::size_t note_lines)
{
    return plot_bottom + panel_note_below + panel_note_line * static_cast<double>(note_lines - 1) + panel_foot;
}

// The panel's own drawing, from its top left corner.
std::string panel_body(const panel& p, const panel_scale& sc, const std::vector<chart_class>& k, double height)
{
    const chart_layout l = panel_layout(sc, k);
    std::string out;
    add(out, "<title>" + xml_escaped(p.heading) + "</title>");
    add(out, svg_rect_at(" class=\"panel-frame\"", 4, 2, panel_width - 8, height - 6, frame_style));
    add(out, svg_text_at(panel_width / 2, heading_baseline, "middle",
                         middle_fitted_text(p.heading, panel_words_room, chart_font), " class=\"panel-title\""));
    if (!k.empty()) {
        draw_bars(out, l, k, "panel-" + std::to_string(p.index) + "-bar-");
        draw_polygon(out, l, k);
        if (p.table != nullptr && std::isfinite(p.table->xbar))
            draw_mean_line(out, l, p.table->xbar);
        if (const std::optional<chart_box> box = p.table != nullptr ? box_of(*p.table) : std::nullopt)
            draw_box_strip(out, l, *box, l.bottom + panel_strip_below);
    } else {
        add(out, svg_text_at((l.left + l.right) / 2, (l.top + l.bottom) / 2, "middle", "no observations",
                             " class=\"panel-empty\""));
    }
    draw_panel_axes(out, l);
    for (std::size_t i = 0; i < p.notes.size(); ++i)
        add(out, svg_text_at(panel_width / 2, l.bottom + panel_note_below + panel_note_line * static_cast<double>(i),
                             "middle", p.notes[i], " class=\"panel-note\""));
    return out;
}

// The panel as a group of its own, moved to its place and indented under it.
void draw_panel(std::string& out, const panel& p, const panel_scale& sc, const std::vector<chart_class>& k,
                double height)
{
    add(out, "  <g class=\"panel field-" + std::to_string(p.field) + "\" id=\"panel-" + std::to_string(p.index) +
                 "\" transform=\"translate(" + svg_number(p.x) + " " + svg_number(p.y) + ")\" font-size=\"" +
                 svg_number(panel_font) + "\">");
    const std::string body = panel_body(p, sc, k, height);
    for (std::size_t start = 0; start < body.size();) {
        const std::size_t end = body.find('\n', start) + 1;
        out += "    " + body.substr(start, end - start);
        start = end;
    }
    add(out, "  </g>");
}

// What the page's title says after the input's name: how many tables, by what.
std::string title_rest(const table_set& s)
{
    std::string title = ": " + std::to_string(s.tables.size()) + " tables";
    for (std::size_t k = 0; k < s.key_names.size(); ++k)
        title += (k == 0 ? " by " : ", ") + shown_text(s.key_names[k]);
    return title;
}

// The XML declaration, the document's element with its size, the white page and the title,
// the input's name shortened in its middle where the whole is too wide.
void draw_page_head(std::string& out, double width, double height, const std::string& name, const std::string& rest)
{
    const std::string title = name + rest;
    const std::string w = svg_number(width);
    const std::string h = svg_number(height);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\" font-family=\"sans-serif\" font-size=\"" + svg_number(chart_font) +
           "\">\n";
    add(out, "<title>" + xml_escaped(title) + "</title>");
    add(out, svg_rect_at(" class=\"background\"", 0, 0, width, height, "fill=\"white\""));
    const std::string shown = fitted_title(name, rest, width - 2 * page_margin, title_font);
    add(out, svg_text_at(width / 2, title_baseline, "middle", shown,
                         " class=\"title\" font-size=\"" + svg_number(title_font) + "\""));
}

// What the marks stand for (the box strips of each kind the panels draw), and whether the
// panels of a field compare on one scale, in as many rows as the page needs; the last
// row's baseline.
double draw_page_legend(std::string& out, const table_set& s, double width)
{
    struct entry {
        std::optional<legend_mark> mark;
        std::string text;
        bool grouped = false;
    };
    std::vector<entry> entries = {
        {legend_mark::bar, "histogram"}, {legend_mark::polygon, "frequency polygon"}, {legend_mark::mean, "mean Xbar"}};
    for (const bool observed : {true, false})
        if (std::any_of(s.tables.begin(), s.tables.end(), [&](const keyed_table& t) {
                const std::optional<chart_box> b = box_of(t.table);
                return b && b->observed == observed;
            }))
            entries.push_back({legend_mark::box, box_words(chart_box{0, 0, 0, 0, 0, observed}), !observed});
    entries.push_back(
        {std::nullopt, s.shared_classes ? "each field's panels on one scale" : "each panel on scales of its own"});
    double x = page_margin;
    double y = legend_baseline;
    add(out, "<g class=\"legend\">");
    for (const entry& e : entries) {
        const double room = (e.mark ? legend_mark_room : 0) + text_width(e.text, chart_font);
        if (x > page_margin && x + room > width - page_margin) {
            x = page_margin;
            y += legend_row;
        }
        if (e.mark)
            add(out, "  " + svg_legend_mark(*e.mark, x, y, e.grouped));
        add(out, "  " + svg_text_at(x + (e.mark ? legend_mark_room : 0), y, "start", e.text, " class=\"legend\""));
        x += room + legend_spacing;
    }
    add(out, "</g>");
    return y;
}

// n and how the classes were made, on as many lines as they need: the pieces of how they
// were made (split at "; ") are never cut.
std::vector<std::string> panel_notes(const keyed_table& t)
{
    std::vector<std::string> items = {"n = " + std::to_string(t.table.n)};
    const std::string made = shown_text(t.classes_made.text);
    for (std::size_t from = 0; from < made.size();) {
        const std::size_t end = std::min(made.find("; ", from), made.size());
        items.push_back(made.substr(from, end - from));
        from = end + 2;
    }
    return wrapped_items(items, "; ", panel_words_room, panel_font);
}

std::size_t most_note_lines(const table_set& s)
{
    std::size_t most = 1;
    for (const keyed_table& t : s.tables)
        most = std::max(most, panel_notes(t).size());
    return most;
}

// Across: a field's tables to a row where the fields follow each other with the same few
// tables each, so that a column is one group; else up to four.
std::size_t columns_of(const table_set& s)
{
    const std::size_t count = s.tables.size();
    std::size_t run = 1;  // the first field's tables
    while (run < count && s.tables[run].field == s.tables[0].field)
        ++run;
    bool fields_in_rows = run > 1 && run <= most_across && count % run == 0;
    for (std::size_t i = 1; fields_in_rows && i < count; ++i)
        fields_in_rows = (s.tables[i].field == s.tables[i - 1].field) == (i % run != 0);
    return fields_in_rows ? run : std::min(count, most_across);
}

// One panel as a document of its own, its size the panel's.
std::string panel_document(const panel& p, const panel_scale& sc, const std::vector<chart_class>& k, double height)
{
    const std::string w = svg_number(panel_width);
    const std::string h = svg_number(height);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\" font-family=\"sans-serif\" font-size=\"" + svg_number(chart_font) +
           "\">\n";
    add(out, "<title>" + xml_escaped(p.heading) + "</title>");
    add(out, svg_rect_at(" class=\"background\"", 0, 0, panel_width, height, "fill=\"white\""));
    draw_panel(out, p, sc, k, height);
    out += "</svg>\n";
    return out;
}

std::string panels_text(const table_set& s, const std::string& input_name)
{
    const std::size_t count = s.tables.size();
    const std::size_t across = columns_of(s);
    const std::size_t rows = (count + across - 1) / across;
    const double width = std::max(least_page_width, 2 * page_margin + static_cast<double>(across) * panel_width);
    const double grid_left = (width - static_cast<double>(across) * panel_width) / 2;
    const double height = panel_height(most_note_lines(s));
    // The legend first, as the page's height waits on its rows.
    std::string legend;
    const double grid_top = draw_page_legend(legend, s, width) + legend_to_grid;
    std::string out;
    draw_page_head(out, width, grid_top + static_cast<double>(rows) * height + grid_foot, input_name, title_rest(s));
    out += legend;
    std::vector<std::vector<chart_class>> classes;
    for (const keyed_table& t : s.tables)
        classes.push_back(classes_of(t.table));
    const std::vector<panel_scale> scales = scales_of(s, classes);
    add(out, std::string("<g class=\"panels") + (s.shared_classes ? " shared-classes" : "") + "\">");
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t row = i / across;
        const panel p{i,
                      shown_text(table_heading(s, s.tables[i])),
                      panel_notes(s.tables[i]),
                      s.tables[i].field,
                      grid_left + static_cast<double>(i % across) * panel_width,
                      grid_top + static_cast<double>(row) * height,
                      &s.tables[i].table};
        draw_panel(out, p, scales[i], classes[i], height);
    }
    add(out, "</g>");
    out += "</svg>\n";
    return out;
}

}  // namespace

std::vector<std::string> panel_pictures(const table_set& s)
{
    if (s.make)
        return panel_pictures(all_made(s));
    std::vector<std::vector<chart_class>> classes;
    for (const keyed_table& t : s.tables)
        classes.push_back(classes_of(t.table));
    const std::vector<panel_scale> scales = scales_of(s, classes);
    const double height = panel_height(most_note_lines(s));
    std::vector<std::string> pictures;
    for (std::size_t i = 0; i < s.tables.size(); ++i) {
        const panel p{i,
                      shown_text(table_heading(s, s.tables[i])),
                      panel_notes(s.tables[i]),
                      s.tables[i].field,
                      0,
                      0,
                      &s.tables[i].table};
        pictures.push_back(panel_document(p, scales[i], classes[i], height));
    }
    return pictures;
}

std::optional<run_error> draw_table_set_picture(const table_set& s, const std::string& path,
                                                const std::string& input_name)
{
    if (table_count(s) > limits::picture_panels)
        return run_error{"the picture would have " + std::to_string(table_count(s)) + " panels; it draws at most " +
                             std::to_string(limits::picture_panels) + ": --tsv or --json writes every table",
                         1};
    if (table_count(s) == 0)
        return run_error{"the picture is not drawn: there are no tables", 1};
    // Tables made when asked: the few a picture draws are made at once.
    if (s.make)
        return draw_table_set_picture(all_made(s), path, input_name);
    for (const keyed_table& t : s.tables)
        if (const std::optional<std::string> why = data_undrawable(t.table))
            return run_error{"the picture is not drawn: " + *why, 1};
    std::string error;
    if (write_whole_file(path, panels_text(s, input_name), error))
        return std::nullopt;
    return run_error{"cannot write the picture to '" + shown_text(path) + "': " + error, 1};
}

}  // namespace groupstat

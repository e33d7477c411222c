/*
 * Writes a chart as SVG text by appending elements, one after another, to a single string.
 * svg_text computes the layout once, and the drawing functions turn values into positions through
 * its x, y and y_share, so the layout and the growing string are all they share. SVG paints in
 * document order, so the order of calls in svg_text decides what covers what. Positions are
 * written by num and text content by xml_escaped, while classes, styles and extra attributes go in
 * exactly as given. The svg_ functions hand the same helpers to pictures of several panels.
 */
#include "output/svg_chart.h"

#include <cstdio>

#include "output/chart_layout.h"

namespace groupstat {

namespace {

constexpr const char* bar_fill = "#9ecae1";
constexpr const char* bar_stroke = "#3182bd";
constexpr const char* polygon_style = "fill=\"none\" stroke=\"#e6550d\" stroke-width=\"2\"";
constexpr const char* ogive_style = "fill=\"none\" stroke=\"#31a354\" stroke-width=\"2\" stroke-dasharray=\"6 3\"";
constexpr const char* mean_style = "stroke=\"#756bb1\" stroke-width=\"2\"";
constexpr const char* modal_style = "fill=\"none\" stroke=\"#08306b\" stroke-width=\"2.5\"";
constexpr const char* box_style = "fill=\"#fdd0a2\" stroke=\"#636363\"";
constexpr const char* grouped_box_style = "fill=\"#e5e5e5\" stroke=\"#636363\" stroke-dasharray=\"3 2\"";
constexpr const char* whisker_style = "stroke=\"#636363\"";
constexpr double tick_length = 5;
constexpr double box_half = 6;  // of the box's height

// Positions in the document: two decimals at most, trailing zeros dropped.
std::string num(double v)
{
    char buf[32];
    (void)std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string text = buf;
    // The decimal point stops this loop, so 100.00 becomes "100." and then "100", not "1"; 7.50
    // becomes "7.5".
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    // A small negative such as -0.004 prints as "-0.00" and is stripped to "-0", which is written
    // as plain 0.
    return text == "-0" ? "0" : text;
}

// Indents by one level, the depth of the root's children; what stands inside a g element brings
// two more spaces of its own.
void element(std::string& out, const std::string& text) { out += "  " + text + "\n"; }

// x and y give the anchor point on the text's baseline. Only `text` is escaped; `extra` follows a
// closing quote directly, so it must begin with a space and hold complete attributes.
std::string text_at(double x, double y, const std::string& anchor, const std::string& text,
                    const std::string& extra = "")
{
    return "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" text-anchor=\"" + anchor + "\"" + extra + ">" +
           xml_escaped(text) + "</text>";
}

// An empty `cls` leaves the class attribute out, as the legend's marks need. The space before
// `style` is written here, unlike the one before `head` in rect_at.
std::string line_at(const std::string& cls, double x1, double y1, double x2, double y2, const std::string& style)
{
    return "<line" + (cls.empty() ? "" : " class=\"" + cls + "\"") + " x1=\"" + num(x1) + "\" y1=\"" + num(y1) +
           "\" x2=\"" + num(x2) + "\" y2=\"" + num(y2) + "\" " + style + "/>";
}

// `head` follows the tag name directly, so it is empty or begins with a space; it can carry an id
// beside the class. SVG does not allow a negative width or height, so callers pass the left and
// top edges and subtract towards the right and bottom.
std::string rect_at(const std::string& head, double x, double y, double width, double height, const std::string& style)
{
    return "<rect" + head + " x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(width) + "\" height=\"" +
           num(height) + "\" " + style + "/>";
}

// The XML declaration, the document's element with its size, the white page and the title.
void draw_frame(std::string& out, const chart_layout& l, const chart& c)
{
    // The same size goes into width, height and viewBox, so one user unit is one pixel at the
    // picture's natural size.
    const std::string height = num(l.height);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + num(chart_width) + "\" height=\"" +
           height + "\" viewBox=\"0 0 " + num(chart_width) + " " + height +
           "\" font-family=\"sans-serif\" font-size=\"" + num(chart_font) + "\">\n";
    // The title element holds the whole title, while the text drawn on the page is the layout's
    // l.title, which may be shortened.
    element(out, "<title>" + xml_escaped(c.title + c.title_rest) + "</title>");
    // An SVG page is transparent by itself. This rectangle covers all of it, so it must come
    // before everything else that is drawn.
    element(out, rect_at(" class=\"background\"", 0, 0, chart_width, l.height, "fill=\"white\""));
    element(out, text_at(chart_width / 2, title_baseline, "middle", l.title,
                         " class=\"title\" font-size=\"" + num(title_font) + "\""));
}

// The histogram: a bar over each class, its boundaries wide.
void draw_bar_rects(std::string& out, const chart_layout& l, const std::vector<chart_class>& k,
                    const std::string& id_prefix)
{
    const std::string style = std::string("fill=\"") + bar_fill + "\" stroke=\"" + bar_stroke + "\"";
    for (std::size_t i = 0; i < k.size(); ++i) {
        // y grows downwards in SVG: the bar begins at its top edge and reaches down by bottom - y.
        // l.heights runs parallel to the classes, one height for each index.
        const double y = l.y(l.heights[i]);
        element(out, rect_at(" class=\"bar\" id=\"" + id_prefix + std::to_string(i) + "\"", l.x(k[i].lower), y,
                             l.x(k[i].upper) - l.x(k[i].lower), l.bottom - y, style));
    }
}

// Many bars as one outline: up each class's lower edge, across its top, down where a gap
// follows.
void draw_bar_path(std::string& out, const chart_layout& l, const std::vector<chart_class>& k)
{
    // k.front() needs at least one class; draw_bars comes here only with more than bars_as_rects
    // of them.
    const std::string base = num(l.bottom);
    std::string d = "M" + num(l.x(k.front().lower)) + "," + base;
    for (std::size_t i = 0; i < k.size(); ++i) {
        // Boundaries are compared exactly, so classes that touch must hold the same double. For
        // 0-10, 10-20 and 30-40 the outline steps straight from the first top to the second at 10,
        // drops to the base at 20, runs along it to 30 and rises again.
        if (i > 0 && k[i].lower != k[i - 1].upper)
            d += "V" + base + "H" + num(l.x(k[i].lower));
        d += "V" + num(l.y(l.heights[i])) + "H" + num(l.x(k[i].upper));
    }
    d += "V" + base + "Z";
    element(out, "<path class=\"bars\" d=\"" + d + "\" fill=\"" + bar_fill + "\" stroke=\"" + bar_stroke + "\"/>");
}

void draw_modal(std::string& out, const chart_layout& l, const chart& c)
{
    // No modal class, or an index past the last class, draws nothing.
    if (!c.modal || *c.modal >= c.classes.size())
        return;
    const chart_class& k = c.classes[*c.modal];
    const double y = l.y(l.heights[*c.modal]);
    // The style has no fill, so the bar already drawn underneath stays visible inside the outline.
    element(out, rect_at(" class=\"modal\"", l.x(k.lower), y, l.x(k.upper) - l.x(k.lower), l.bottom - y, modal_style));
}

// The frequency polygon: through the tops of the bars at the midpoints, down to zero half a
// class beyond each end.
void polygon_of(std::string& out, const chart_layout& l, const std::vector<chart_class>& k)
{
    // The line starts and ends on the base at l.low and l.high, the ends of the layout's value
    // range, so two classes give four points.
    std::string points = num(l.x(l.low)) + "," + num(l.bottom);
    for (std::size_t i = 0; i < k.size(); ++i)
        points += " " + num(l.x(k[i].mid)) + "," + num(l.y(l.heights[i]));
    points += " " + num(l.x(l.high)) + "," + num(l.bottom);
    element(out, "<polyline class=\"polygon\" points=\"" + points + "\" " + polygon_style + "/>");
}

// The ogive on the right axis: from 0% at the first lower boundary to gi / n at each upper one.
void draw_ogive(std::string& out, const chart_layout& l, const chart& c)
{
    // With n at zero the shares are divided by 1 instead, which keeps NaN and infinity out of the
    // points.
    const double n = c.n > 0 ? c.n : 1;
    // front() needs at least one class. Each gi belongs at its class's upper boundary, since it
    // counts everything up to there: gi of 3, 8 and 10 with n = 10 are drawn at shares 0.3, 0.8
    // and 1.
    std::string points = num(l.x(c.classes.front().lower)) + "," + num(l.y_share(0));
    for (const chart_class& cl : c.classes)
        points += " " + num(l.x(cl.upper)) + "," + num(l.y_share(cl.gi / n));
    element(out, "<polyline class=\"ogive\" points=\"" + points + "\" " + ogive_style + "/>");
}

// The mean across the histogram, where it lies within the values shown.
void draw_mean(std::string& out, const chart_layout& l, const chart& c)
{
    // l.mean decides whether to draw, but the value is read from c.mean, so the layout must set
    // the one only where the other holds a value.
    if (l.mean)
        element(out, line_at("mean", l.x(*c.mean), l.top, l.x(*c.mean), l.bottom, mean_style));
}

// Below the bars the frame's bottom, and the two value axes at its sides.
void draw_axes(std::string& out, const chart_layout& l)
{
    const std::string style = "stroke=\"black\"";
    element(out, line_at("axis", l.left, l.bottom, l.right, l.bottom, style));
    element(out, line_at("axis", l.left, l.top, l.left, l.bottom, style));
    element(out, line_at("axis", l.right, l.top, l.right, l.bottom, style));
}

// The scale under the bars: a tick and its number at each nice value.
void draw_scale(std::string& out, const chart_layout& l)
{
    for (const axis_tick& t : l.scale) {
        const double x = l.x(t.value);
        element(out, line_at("tick", x, l.bottom, x, l.bottom + tick_length, "stroke=\"black\""));
        element(out, text_at(x, l.bottom + number_below, "middle", t.text, " class=\"scale\""));
    }
}

// The left axis's numbers, and the right one's percentages in quarters.
void draw_side_numbers(std::string& out, const chart_layout& l)
{
    for (const axis_tick& t : l.frequency.ticks) {
        // The text is placed by its baseline, so the 4 units added below bring the digits about
        // level with the tick.
        const double y = l.y(t.value);
        element(out, line_at("tick", l.left - tick_length, y, l.left, y, "stroke=\"black\""));
        element(out, text_at(l.left - number_gap, y + 4, "end", t.text, " class=\"frequency\""));
    }
    // Five ticks, 0% to 100% in steps of 25. The divisor must stay 4.0: as integers, q / 4 would
    // be 0 for the first four.
    for (int q = 0; q <= 4; ++q) {
        const double y = l.y_share(q / 4.0);
        element(out, line_at("tick", l.right, y, l.right + tick_length, y, "stroke=\"black\""));
        element(out,
                text_at(l.right + number_gap, y + 4, "start", axis_number(25LL * q, 0) + "%", " class=\"cumulative\""));
    }
}

// What each axis measures, the side ones turned along it.
void draw_axis_titles(std::string& out, const chart_layout& l)
{
    // Each side title is rotated about its own anchor point, so it stays centred at the middle of
    // the plot; the left one reads upwards and the right one downwards.
    const double middle = (l.top + l.bottom) / 2;
    const double right_x = chart_width - side_title_x;
    element(out, text_at((l.left + l.right) / 2, l.scale_title_y, "middle", l.scale_title, " class=\"axis-title\""));
    element(out,
            text_at(side_title_x, middle, "middle", l.left_title,
                    " class=\"axis-title\" transform=\"rotate(-90 " + num(side_title_x) + " " + num(middle) + ")\""));
    element(out, text_at(right_x, middle, "middle", l.right_title,
                         " class=\"axis-title\" transform=\"rotate(90 " + num(right_x) + " " + num(middle) + ")\""));
}

}  // namespace

void draw_box_strip(std::string& out, const chart_layout& l, const chart_box& b, double y)
{
    element(out, std::string("<g class=\"box-strip ") + (b.observed ? "observations" : "grouped") + "\">");
    // One line runs the whole range, and the filled box drawn after it hides the part between the
    // quartiles, leaving the two whiskers.
    element(out, "  " + line_at("whisker", l.x(b.smallest), y, l.x(b.biggest), y, whisker_style));
    // The end caps reach 3 units above and below y, half as far as the box does.
    for (const double v : {b.smallest, b.biggest})
        element(out, "  " + line_at("whisker", l.x(v), y - box_half / 2, l.x(v), y + box_half / 2, whisker_style));
    // The width is x(q3) - x(q1), so q1 must not exceed q3.
    element(out, "  " + rect_at(" class=\"box\"", l.x(b.q1), y - box_half, l.x(b.q3) - l.x(b.q1), 2 * box_half,
                                b.observed ? box_style : grouped_box_style));
    // Drawn after the box, whose fill would otherwise hide it.
    element(out, "  " + line_at("median", l.x(b.median), y - box_half, l.x(b.median), y + box_half,
                                "stroke=\"black\" stroke-width=\"2\""));
    element(out, "</g>");
}

const char* box_words(const chart_box& b)
{
    return b.observed ? "observations: box plot" : "grouped: Q1, Me, Q3 and range";
}

namespace {

// The small drawing before a legend entry's words, its left end at x, on the words' line.
std::string legend_mark_at(legend_mark mark, double x, double y, bool grouped_box)
{
    // y is the baseline of the entry's words and the marks stand mostly above it: a bar runs from
    // y - 9 to y + 1. Marks stay within 14 units of x, and the narrower mean and box are centred
    // at x + 7.
    const std::string bar = std::string("fill=\"") + bar_fill + "\" stroke=\"" + bar_stroke + "\"";
    switch (mark) {
    case legend_mark::bar:
        return rect_at("", x, y - 9, 14, 10, bar);
    case legend_mark::polygon:
        return line_at("", x, y - 4, x + 14, y - 4, polygon_style);
    case legend_mark::ogive:
        return line_at("", x, y - 4, x + 14, y - 4, ogive_style);
    case legend_mark::mean:
        return line_at("", x + 7, y - 10, x + 7, y + 2, mean_style);
    case legend_mark::modal:
        return rect_at("", x, y - 9, 14, 10, modal_style);
    case legend_mark::box:
        return rect_at("", x + 3, y - 8, 8, 8, grouped_box ? grouped_box_style : box_style);
    }
    // Reached only when the value matches none of the cases.
    return "";
}

void draw_legend(std::string& out, const chart_layout& l, const chart& c)
{
    element(out, "<g class=\"legend\">");
    for (const legend_entry& e : l.legend) {
        // The box's mark follows the same `observed` flag as draw_box_strip, so the legend shows
        // the style the strip is drawn in. The words start 20 units in, 6 clear of the widest
        // mark.
        element(out, "  " + legend_mark_at(e.mark, e.x, e.y, c.box && !c.box->observed));
        element(out, "  " + text_at(e.x + 20, e.y, "start", e.text, " class=\"legend\""));
    }
    element(out, "</g>");
}

// The summary, a line at a time; its spaces kept, as they part the figures.
void draw_caption(std::string& out, const chart_layout& l)
{
    // SVG 1.1 text does not wrap, so each caption line is an element of its own, line_height below
    // the one before.
    for (std::size_t i = 0; i < l.caption.size(); ++i)
        element(out, text_at(chart_width / 2, l.caption_y + line_height * static_cast<double>(i), "middle",
                             l.caption[i], " class=\"caption\" xml:space=\"preserve\""));
}

}  // namespace

std::string svg_number(double v) { return num(v); }

// Like the other svg_ helpers this returns the bare element, without indent or newline; the caller
// adds those.
std::string svg_text_at(double x, double y, const std::string& anchor, const std::string& text,
                        const std::string& extra)
{
    return text_at(x, y, anchor, text, extra);
}

std::string svg_line_at(const std::string& cls, double x1, double y1, double x2, double y2, const std::string& style)
{
    return line_at(cls, x1, y1, x2, y2, style);
}

std::string svg_rect_at(const std::string& head, double x, double y, double width, double height,
                        const std::string& style)
{
    return rect_at(head, x, y, width, height, style);
}

std::string svg_legend_mark(legend_mark mark, double x, double y, bool grouped_box)
{
    return legend_mark_at(mark, x, y, grouped_box);
}

void draw_mean_line(std::string& out, const chart_layout& l, double mean)
{
    // Takes a plain value and tests the range itself, both ends included, where draw_mean relies
    // on the layout's decision. A NaN fails the comparison and draws nothing.
    if (mean >= l.low && mean <= l.high)
        element(out, line_at("mean", l.x(mean), l.top, l.x(mean), l.bottom, mean_style));
}

void draw_bars(std::string& out, const chart_layout& l, const std::vector<chart_class>& k, const std::string& id_prefix)
{
    // 300 classes still give separate rects with ids; 301 give one path without any, so nothing
    // can then be looked up by id. Ids must be unique within a document, so each histogram in it
    // needs its own prefix.
    if (k.size() <= bars_as_rects)
        draw_bar_rects(out, l, k, id_prefix);
    else
        draw_bar_path(out, l, k);
}

void draw_polygon(std::string& out, const chart_layout& l, const std::vector<chart_class>& k) { polygon_of(out, l, k); }

std::string xml_escaped(const std::string& text)
{
    std::string out;
    // A single pass over the input, so the ampersands it inserts are not escaped again: a<b
    // becomes a&lt;b. Text that is already escaped would be escaped twice.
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
    const chart_layout l = layout_of(c);
    std::string out;
    // Opens the svg element that the last append closes, so it has to come first.
    draw_frame(out, l, c);
    // The bars are filled, so the modal outline, the curves, the mean and the axes all follow
    // them.
    draw_bars(out, l, c.classes, "bar-");
    draw_modal(out, l, c);
    draw_polygon(out, l, c.classes);
    draw_ogive(out, l, c);
    draw_mean(out, l, c);
    draw_axes(out, l);
    draw_scale(out, l);
    draw_side_numbers(out, l);
    draw_axis_titles(out, l);
    if (c.box)
        draw_box_strip(out, l, *c.box, l.box_y);
    draw_legend(out, l, c);
    draw_caption(out, l);
    out += "</svg>\n";
    return out;
}

}  // namespace groupstat

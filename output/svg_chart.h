// The picture of a frequency table as an SVG file: the histogram over the class
// boundaries, the frequency polygon through the midpoints and the ogive on a right-hand
// axis of percentages, with the mean, the modal class and the quartiles marked, axes at
// nice values, a title, a legend and the summary in a caption.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace groupstat {

struct chart_class {
    double lower;  // boundaries
    double upper;
    double mid;
    double fi;
    double gi;
};

// The box-and-whisker strip under the bars: the observations' own box plot, or where their
// quartiles are not known the grouped quartiles' box, labelled as such.
struct chart_box {
    double smallest, q1, median, q3, biggest;
    bool observed = true;
};

// The legend's words for the strip, in the single picture and the panels alike.
const char* box_words(const chart_box& b);

struct chart {
    std::string title;                        // the input's name: shortened in its middle where the title is too long
    std::string title_rest;                   // what follows it (the column, the classes made and asked), kept whole
    std::vector<std::string> caption;         // the summary figures, as name=value
    std::vector<std::size_t> caption_breaks;  // the items of `caption` that begin a line of their own
    std::vector<chart_class> classes;         // in increasing order, not overlapping
    double n = 0;
    std::string value_name = "value";  // what the classes measure, under the axis
    std::optional<double> mean;
    std::optional<std::size_t> modal;  // the modal class's index
    std::optional<chart_box> box;
    // Classes of unequal widths: the plot ends at their outer boundaries (the data modes),
    // else half a class beyond, as the dialogue's picture has always drawn them.
    bool outer_ends = true;
};

// Above this many classes the bars are one path, so the document stays small.
inline constexpr std::size_t bars_as_rects = 300;

// The whole SVG document, 800 user units wide and as tall as its caption needs, plain
// SVG 1.1 with no script or resource.
std::string svg_text(const chart& c);

// Text with the five XML characters escaped, for attribute values and text.
std::string xml_escaped(const std::string& text);

// The pieces the picture is drawn with, for a picture of many panels: a position as the
// document writes it, and one element of each kind, its text escaped.
struct chart_layout;
enum class legend_mark;
std::string svg_number(double v);
std::string svg_text_at(double x, double y, const std::string& anchor, const std::string& text,
                        const std::string& extra = "");
std::string svg_line_at(const std::string& cls, double x1, double y1, double x2, double y2, const std::string& style);
std::string svg_rect_at(const std::string& head, double x, double y, double width, double height,
                        const std::string& style);
std::string svg_legend_mark(legend_mark mark, double x, double y, bool grouped_box = false);

// The box from Q1 to Q3 split at Me, its whiskers out to the smallest and biggest values,
// centred at the height y of the layout's frame.
void draw_box_strip(std::string& out, const chart_layout& l, const chart_box& b, double y);

// The histogram in the layout's frame, as rects with ids `id_prefix` and the class's index
// or, past bars_as_rects, as one path; and the frequency polygon over it.
void draw_bars(std::string& out, const chart_layout& l, const std::vector<chart_class>& k,
               const std::string& id_prefix);
void draw_polygon(std::string& out, const chart_layout& l, const std::vector<chart_class>& k);

// The mean across the layout's plot, where it lies within the values shown.
void draw_mean_line(std::string& out, const chart_layout& l, double mean);

}  // namespace groupstat

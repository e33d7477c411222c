// Where everything of the picture goes, worked out before anything is drawn: the plot's
// frame, the axes' ticks, the words fitted to their room, the legend and caption in as
// many rows as they need, and so the picture's height.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "output/chart_axes.h"
#include "output/svg_chart.h"

namespace groupstat {

inline constexpr double chart_width = 800;
inline constexpr double chart_font = 12;  // of every word but the title
inline constexpr double title_font = 16;

// What a legend entry shows beside its words.
enum class legend_mark { bar, polygon, ogive, mean, modal, box };

struct legend_entry {
    legend_mark mark = legend_mark::bar;
    double x = 0, y = 0;  // the mark's left end and the words' baseline
    std::string text;
};

struct chart_layout {
    double height = 0;
    double left = 0, right = 0, top = 0, bottom = 0;  // the plot's frame
    double low = 0, high = 0;                         // the values across it
    bool density = false;                             // bars of fi / width, as the widths differ
    bool mean = false;                                // the mean is drawn: it lies within the values
    std::vector<double> heights;                      // of each bar, on the left axis
    value_axis frequency;                             // the left axis
    std::vector<axis_tick> scale;                     // under the bars
    std::string title, left_title, right_title, scale_title;
    std::vector<legend_entry> legend;
    double box_y = 0;          // the middle of the box-and-whisker strip
    double scale_title_y = 0;  // baselines
    double caption_y = 0;      // of the caption's first line
    std::vector<std::string> caption;
    // In halves, so that values across the whole range of doubles take no infinity.
    double x(double value) const { return left + (value / 2 - low / 2) / (high / 2 - low / 2) * (right - left); }
    double y(double value) const { return bottom - value / frequency.top * (bottom - top); }
    // A share of n on the right axis, 0 to 1.
    double y_share(double share) const { return bottom - share * (bottom - top); }
};

inline constexpr double title_baseline = 26;
inline constexpr double line_height = 17;   // between the caption's lines
inline constexpr double number_below = 21;  // the scale's numbers' baseline under the axis
inline constexpr double number_gap = 7;     // between a side axis and its numbers
inline constexpr double side_title_x = 18;  // from each edge, the side axes' titles

chart_layout layout_of(const chart& c);

// Whether the classes are all one width, so the bars can stand for fi rather than fi / width.
bool classes_equally_wide(const std::vector<chart_class>& classes);

// Where the plot begins and ends across: half a class before the first and past the last,
// where the polygon closes, within what a double holds; where the classes' widths differ
// and `outer_ends`, the outer boundaries themselves.
double plot_low(const std::vector<chart_class>& classes, bool outer_ends = true);
double plot_high(const std::vector<chart_class>& classes, bool outer_ends = true);

// Why the classes cannot be drawn, for the note that says so, or nothing: a boundary or
// midpoint a double does not hold, a class no wider than 0 or before the one it follows,
// or, of `widths` (the classes' widths exactly, where known), one its boundaries as doubles
// do not keep (2^53 and 2^53 + 1 at a width of 1).
std::optional<std::string> undrawable(const std::vector<chart_class>& classes, const std::vector<long double>& widths);

}  // namespace groupstat

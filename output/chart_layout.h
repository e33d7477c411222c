// Where everything of the picture goes, worked out before anything is drawn: the plot's
// frame, the axes' ticks, the words fitted to their room, the legend and caption in as
// many rows as they need, and so the picture's height.
#pragma once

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
    double x(double value) const { return left + (value - low) / (high - low) * (right - left); }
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

// The values across a plot of the classes: half a class beyond the outer boundaries where
// the classes are equally wide, else those boundaries.
double value_low(const std::vector<chart_class>& k);
double value_high(const std::vector<chart_class>& k);

// Whether the classes are all one width, so the bars can stand for fi rather than fi / width.
bool classes_equally_wide(const std::vector<chart_class>& classes);

}  // namespace groupstat

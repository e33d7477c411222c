// The picture of a frequency table as an SVG file: the histogram over the class
// boundaries, the frequency polygon through the midpoints and the ogive on a right-hand
// axis, with labelled axes, a title, a legend and the summary in a caption.
#pragma once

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

struct chart {
    std::string title;
    std::string caption;
    std::vector<chart_class> classes;  // in increasing order, not overlapping
    double n = 0;
};

// The whole SVG document, 800x500 user units, plain SVG 1.1 with no script or resource.
std::string svg_text(const chart& c);

// Text with the five XML characters escaped, for attribute values and text.
std::string xml_escaped(const std::string& text);

}  // namespace groupstat

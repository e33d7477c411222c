// The picture's parts that the end-to-end check of the drawing leaves open: the numbers on
// the axes, which boundaries are labelled, the axis titles and legend, and that the polygon,
// the ogive, the ticks and the axes meet the bars where they should.
#include <gtest/gtest.h>

#include "case_name.h"

#include <cmath>
#include <cstddef>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "output/svg_chart.h"

using namespace groupstat;

namespace {

// Heights in steps of 2, the classes meeting; a title and caption with XML's characters.
const chart equal_widths{
    "Heights <cm> & weights", "n=10 'Xbar'", {{0, 10, 5, 3, 3}, {10, 20, 15, 6, 9}, {20, 30, 25, 1, 10}}, 10};
// Widths 10 and 30: bars of fi / width.
const chart unequal_widths{"", "", {{0, 10, 5, 4, 4}, {10, 40, 25, 6, 10}}, 10};
// A gap between the classes: both its ends are boundaries.
const chart apart{"", "", {{0, 10, 5, 2, 2}, {20, 30, 25, 3, 5}}, 5};

// Forty classes of width 1 from 1000: the labels would overlap.
chart crowded()
{
    chart c;
    for (int i = 0; i < 40; ++i)
        c.classes.push_back({1000.0 + i, 1001.0 + i, 1000.5 + i, 1, i + 1.0});
    c.n = 40;
    return c;
}

// One element of the document, each on a line of its own.
struct drawn {
    std::map<std::string, std::string> at;
    std::string text;
    double operator[](const std::string& name) const { return std::stod(at.at(name)); }
};

// The elements `<tag ...>` whose class is `cls` ("" for those without a class), in order.
std::vector<drawn> elements(const std::string& svg, const std::string& tag, const std::string& cls)
{
    static const std::regex attribute(R"re(([a-z0-9-]+)="([^"]*)")re");
    std::vector<drawn> found;
    std::istringstream lines(svg);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t start = line.find_first_not_of(' ');
        if (line.compare(start, tag.size() + 2, "<" + tag + " ") != 0)
            continue;
        const std::size_t close = line.find('>');
        drawn d;
        const std::string head = line.substr(start, close - start);
        for (std::sregex_iterator a(head.begin(), head.end(), attribute), end; a != end; ++a)
            d.at[(*a)[1]] = (*a)[2];
        if (line.find("</") != std::string::npos)
            d.text = line.substr(close + 1, line.find("</") - close - 1);
        if ((cls.empty() && d.at.count("class") == 0) || (d.at.count("class") != 0 && d.at["class"] == cls))
            found.push_back(d);
    }
    return found;
}

std::vector<std::string> texts(const std::string& svg, const std::string& cls)
{
    std::vector<std::string> found;
    for (const drawn& d : elements(svg, "text", cls))
        found.push_back(d.text);
    return found;
}

std::vector<std::pair<double, double>> points(const drawn& polyline)
{
    std::vector<std::pair<double, double>> found;
    std::istringstream in(polyline.at.at("points"));
    double x = 0, y = 0;
    char comma = 0;
    while (in >> x >> comma >> y)
        found.emplace_back(x, y);
    return found;
}

struct text_case {
    const char* name;
    chart c;
    const char* cls;
    std::vector<std::string> texts;
};

void PrintTo(const text_case& c, std::ostream* os) { *os << c.name; }

const text_case text_cases[] = {
    {"frequency in steps of 2 up to the tallest bar", equal_widths, "frequency", {"0", "2", "4", "6"}},
    {"density in steps of 0.1", unequal_widths, "frequency", {"0", "0.1", "0.2", "0.3", "0.4"}},
    {"cumulative in quarters of n",
     equal_widths,
     "cumulative",
     {"0 (0%)", "2.5 (25%)", "5 (50%)", "7.5 (75%)", "10 (100%)"}},
    {"every boundary labelled when far apart", equal_widths, "boundary", {"0", "10", "20", "30"}},
    {"both ends of a gap labelled", apart, "boundary", {"0", "10", "20", "30"}},
    {"crowded boundaries labelled every third",
     crowded(),
     "boundary",
     {"1000", "1003", "1006", "1009", "1012", "1015", "1018", "1021", "1024", "1027", "1030", "1033", "1036", "1039"}},
    {"axis titles and legend",
     equal_widths,
     "",
     {"class boundaries", "frequency fi", "cumulative frequency gi", "histogram", "frequency polygon",
      "ogive (cumulative, right axis)"}},
    {"axis titles and legend of densities",
     unequal_widths,
     "",
     {"class boundaries", "frequency density (fi / width)", "cumulative frequency gi", "histogram (density)",
      "frequency polygon", "ogive (cumulative, right axis)"}},
    {"title escaped", equal_widths, "title", {"Heights &lt;cm&gt; &amp; weights"}},
    {"caption escaped", equal_widths, "caption", {"n=10 &apos;Xbar&apos;"}},
};

class Texts : public testing::TestWithParam<text_case> {};

TEST_P(Texts, AreTheOnesOfTheChart) { EXPECT_EQ(texts(svg_text(GetParam().c), GetParam().cls), GetParam().texts); }

INSTANTIATE_TEST_SUITE_P(Cases, Texts, testing::ValuesIn(text_cases), case_name());

TEST(SvgChart, TitleElementEscaped)
{
    EXPECT_NE(svg_text(equal_widths).find("  <title>Heights &lt;cm&gt; &amp; weights</title>\n"), std::string::npos);
}

struct chart_case {
    const char* name;
    chart c;
};

void PrintTo(const chart_case& c, std::ostream* os) { *os << c.name; }

const chart_case chart_cases[] = {
    {"equal widths", equal_widths}, {"unequal widths", unequal_widths}, {"apart", apart}, {"crowded", crowded()}};

class Geometry : public testing::TestWithParam<chart_case> {};

constexpr double near = 0.011;  // positions are written to two decimals, some as the sum of two

// The polygon through the top middle of each bar, closed on the bars' base.
TEST_P(Geometry, PolygonOnTheBars)
{
    const std::string svg = svg_text(GetParam().c);
    const std::vector<drawn> bars = elements(svg, "rect", "bar");
    const auto polygon = points(elements(svg, "polyline", "polygon").at(0));
    ASSERT_EQ(polygon.size(), bars.size() + 2);
    const double base = bars[0]["y"] + bars[0]["height"];
    EXPECT_NEAR(polygon.front().second, base, near);
    EXPECT_NEAR(polygon.back().second, base, near);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_NEAR(polygon[i + 1].first, bars[i]["x"] + bars[i]["width"] / 2, near) << i;
        EXPECT_NEAR(polygon[i + 1].second, bars[i]["y"], near) << i;
        EXPECT_NEAR(bars[i]["y"] + bars[i]["height"], base, near) << i;
    }
}

// The ogive from 0 at the first bar's left to gi at each bar's right, on the right axis.
TEST_P(Geometry, OgiveOnTheRightAxis)
{
    const chart& c = GetParam().c;
    const std::string svg = svg_text(c);
    const std::vector<drawn> bars = elements(svg, "rect", "bar");
    const std::vector<drawn> right = elements(svg, "text", "cumulative");
    const double zero = right.front()["y"] - 4;
    const double full = right.back()["y"] - 4;
    const auto ogive = points(elements(svg, "polyline", "ogive").at(0));
    ASSERT_EQ(ogive.size(), bars.size() + 1);
    EXPECT_NEAR(ogive[0].first, bars[0]["x"], near);
    EXPECT_NEAR(ogive[0].second, zero, near);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_NEAR(ogive[i + 1].first, bars[i]["x"] + bars[i]["width"], near) << i;
        EXPECT_NEAR(ogive[i + 1].second, zero + (full - zero) * c.classes[i].gi / c.n, near) << i;
    }
}

// A tick at each distinct bar edge, and the axes framing the plot from the base of the bars
// to the top of the left axis.
TEST_P(Geometry, TicksAndAxesAtTheBars)
{
    const std::string svg = svg_text(GetParam().c);
    const std::vector<drawn> bars = elements(svg, "rect", "bar");
    std::vector<double> edges;
    for (const drawn& bar : bars) {
        if (edges.empty() || std::abs(edges.back() - bar["x"]) > near)
            edges.push_back(bar["x"]);
        edges.push_back(bar["x"] + bar["width"]);
    }
    const std::vector<drawn> ticks = elements(svg, "line", "tick");
    ASSERT_EQ(ticks.size(), edges.size());
    const double base = bars[0]["y"] + bars[0]["height"];
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_NEAR(ticks[i]["x1"], edges[i], near) << i;
        EXPECT_EQ(ticks[i]["x2"], ticks[i]["x1"]) << i;
        EXPECT_NEAR(ticks[i]["y1"], base, near) << i;
        EXPECT_NEAR(ticks[i]["y2"], base + 5, near) << i;
    }
    const double axis_top = elements(svg, "text", "frequency").back()["y"] - 4;
    const std::vector<drawn> axes = elements(svg, "line", "axis");
    ASSERT_EQ(axes.size(), 3U);
    const drawn& below = axes[0];
    const double x_left = axes[1]["x1"], x_right = axes[2]["x1"];
    EXPECT_EQ(below["x1"], x_left);
    EXPECT_EQ(below["x2"], x_right);
    EXPECT_NEAR(below["y1"], base, near);
    EXPECT_NEAR(below["y2"], base, near);
    for (const drawn& side : {axes[1], axes[2]}) {
        EXPECT_EQ(side["x2"], side["x1"]);
        EXPECT_NEAR(side["y1"], axis_top, near);
        EXPECT_NEAR(side["y2"], base, near);
    }
    EXPECT_LT(x_left, bars.front()["x"]);
    EXPECT_GT(x_right, bars.back()["x"] + bars.back()["width"]);
}

INSTANTIATE_TEST_SUITE_P(Cases, Geometry, testing::ValuesIn(chart_cases), case_name());

}  // namespace

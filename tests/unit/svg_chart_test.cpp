// The picture's parts that the end-to-end checks of the drawing leave open: the numbers on
// the axes and how they are written, the words fitted and wrapped, the axis titles and
// legend, the marks of the mean, the modal class and the quartiles, and that the polygon,
// the ogive, the ticks and the axes meet the bars where they should.
#include <gtest/gtest.h>

#include "case_name.h"

#include <cmath>
#include <cstddef>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dialogue/record.h"
#include "output/chart_axes.h"
#include "output/chart_layout.h"
#include "output/picture.h"
#include "output/svg_chart.h"
#include "output/text_width.h"
#include "run_helper.h"

using namespace groupstat;

namespace {

// Each class is given as lower bound, upper bound, middle, fi and the running total gi. Nothing is
// summed here: n has to equal the last gi, or the ogive would not end at 100%.
chart table_of(std::vector<chart_class> classes, double n)
{
    chart c;
    c.classes = std::move(classes);
    c.n = n;
    return c;
}

// Heights up to 6, the classes meeting; a title and caption with XML's characters.
const chart equal_widths = [] {
    chart c = table_of({{0, 10, 5, 3, 3}, {10, 20, 15, 6, 9}, {20, 30, 25, 1, 10}}, 10);
    c.title = "Heights <cm> & weights";
    c.caption = {"n=10 'Xbar'"};
    return c;
}();
// Widths 10 and 30: bars of fi / width.
const chart unequal_widths = table_of({{0, 10, 5, 4, 4}, {10, 40, 25, 6, 10}}, 10);
// A gap between the classes.
const chart apart = table_of({{0, 10, 5, 2, 2}, {20, 30, 25, 3, 5}}, 5);

// `count` classes of width `width` from `from`, each of frequency 1 but the third of 5.
chart run_of(int count, double from, double width)
{
    // With three classes or more, n comes out as count + 4, so 40 classes give 44.
    chart c;
    double gi = 0;
    for (int i = 0; i < count; ++i) {
        const double fi = i == 2 ? 5 : 1;
        gi += fi;
        // Multiplying, rather than adding the width each time round, keeps rounding errors from
        // piling up with widths such as 0.1.
        const double lower = from + i * width;
        c.classes.push_back({lower, lower + width, lower + width / 2, fi, gi});
    }
    c.n = gi;
    return c;
}

// With the figures drawn over the bars.
chart marked()
{
    // Seven classes from 0 to 70. The figures are set by hand rather than computed from the
    // classes; modal is an index, so 2 is the third class, the one of frequency 5. The box runs
    // lowest value, Q1, median, Q3, highest value.
    chart c = run_of(7, 0, 10);
    c.mean = 31;
    c.modal = 2;
    c.box = chart_box{2, 14, 25, 43, 69};
    c.value_name = "height";
    return c;
}

// One element of the document, each on a line of its own.
struct drawn {
    // Values stay as text, so a test can also compare two attributes exactly as they were written.
    std::map<std::string, std::string> at;
    std::string text;
    // A missing attribute or one that is not a number throws, which fails the test instead of
    // passing as 0.
    double operator[](const std::string& name) const { return std::stod(at.at(name)); }
};

// Every name="value" of an element's opening tag.
std::map<std::string, std::string> attributes(const std::string& head)
{
    std::map<std::string, std::string> at;
    // Each round finds an equals sign with its quote, takes the name back to the space before it
    // and the value up to the next quote. In <rect x="5" the name starts at index 6 and the value
    // at 9. Values may hold spaces, as a list of points does.
    for (std::size_t eq = head.find("=\""); eq != std::string::npos; eq = head.find("=\"", eq + 2)) {
        const std::size_t name = head.find_last_of(' ', eq) + 1;
        const std::size_t end = head.find('"', eq + 2);
        if (end == std::string::npos)
            break;
        at[head.substr(name, eq - name)] = head.substr(eq + 2, end - eq - 2);
        // The loop adds 2, so the next search starts just past the closing quote.
        eq = end - 1;
    }
    return at;
}

// The elements `<tag ...>` whose class is `cls` ("" for those without a class), in order.
std::vector<drawn> elements(const std::string& svg, const std::string& tag, const std::string& cls)
{
    // This reads line by line and is no XML parser: it depends on an element's opening tag, text
    // and closing tag sharing one line.
    std::vector<drawn> found;
    std::istringstream lines(svg);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t start = line.find_first_not_of(' ');
        // The space is part of the match, so a longer tag name with the same beginning is passed
        // over, and so is a tag without attributes.
        if (line.compare(start, tag.size() + 2, "<" + tag + " ") != 0)
            continue;
        // The first > ends the opening tag, as long as no attribute value holds a bare one.
        const std::size_t close = line.find('>');
        drawn d;
        const std::string head = line.substr(start, close - start);
        d.at = attributes(head);
        // The text is kept as written, entities included, so expected values spell out &lt; and
        // &amp;. A self-closing element has no "</" and keeps an empty text.
        if (line.find("</") != std::string::npos)
            d.text = line.substr(close + 1, line.find("</") - close - 1);
        // The whole class attribute has to match. The count comes first because indexing a map
        // with a missing key would insert an empty class.
        if ((cls.empty() && d.at.count("class") == 0) || (d.at.count("class") != 0 && d.at["class"] == cls))
            found.push_back(d);
    }
    return found;
}

// Document order is kept, so comparing the result with a list checks the order of the labels too.
std::vector<std::string> texts(const std::string& svg, const std::string& cls)
{
    std::vector<std::string> found;
    for (const drawn& d : elements(svg, "text", cls))
        found.push_back(d.text);
    return found;
}

// Reads pairs until one fails to parse: "10,20 30,40" gives two points.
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

// GoogleTest finds this by argument-dependent lookup and shows the name in its messages instead of
// the object's bytes.
void PrintTo(const text_case& c, std::ostream* os) { *os << c.name; }

const text_case text_cases[] = {
    {"whole frequencies up to the tallest bar", equal_widths, "frequency", {"0", "1", "2", "3", "4", "5", "6"}},
    {"frequencies in steps of 2 past ten", run_of(3, 0, 1), "frequency", {"0", "1", "2", "3", "4", "5"}},
    {"density in steps of 0.05",
     unequal_widths,
     "frequency",
     {"0", "0.05", "0.1", "0.15", "0.2", "0.25", "0.3", "0.35", "0.4"}},
    {"cumulative in quarters", equal_widths, "cumulative", {"0%", "25%", "50%", "75%", "100%"}},
    {"the scale at nice values, not at every boundary",
     equal_widths,
     "scale",
     {"-5", "0", "5", "10", "15", "20", "25", "30", "35"}},
    {"forty classes of one: steps of five",
     run_of(40, 1000, 1),
     "scale",
     {"1000", "1005", "1010", "1015", "1020", "1025", "1030", "1035", "1040"}},
    {"wide values compact", run_of(5, 0, 20000), "scale", {"0", "20k", "40k", "60k", "80k", "100k"}},
    {"fractions of a tenth", run_of(4, -0.3, 0.1), "scale", {"-0.3", "-0.2", "-0.1", "0", "0.1"}},
    {"axis titles", equal_widths, "axis-title", {"value", "frequency fi", "cumulative % of n = 10"}},
    {"axis titles of densities and of a named column",
     [] {
         chart c = unequal_widths;
         c.value_name = "height";
         return c;
     }(),
     "axis-title",
     {"height", "frequency density (fi / width)", "cumulative % of n = 10"}},
    {"legend", equal_widths, "legend", {"histogram", "frequency polygon", "ogive (cumulative %, right axis)"}},
    {"legend of densities with the marks",
     [] {
         chart c = marked();
         c.classes[0].upper = 5;
         return c;
     }(),
     "legend",
     {"histogram (density)", "frequency polygon", "ogive (cumulative %, right axis)", "mean Xbar", "modal class",
      "observations: box plot"}},
    {"the grouped box's words",
     [] {
         chart c = marked();
         c.box->observed = false;
         return c;
     }(),
     "legend",
     {"histogram", "frequency polygon", "ogive (cumulative %, right axis)", "mean Xbar", "modal class",
      "grouped: Q1, Me, Q3 and range"}},
    {"each of the caption's sets from a line of its own",
     [] {
         chart c = equal_widths;
         c.caption = {"observations: n=10", "Xbar=4", "grouped: Xg=4.5", "Mo=3"};
         c.caption_breaks = {2};
         return c;
     }(),
     "caption",
     {"observations: n=10   Xbar=4", "grouped: Xg=4.5   Mo=3"}},
    {"title escaped", equal_widths, "title", {"Heights &lt;cm&gt; &amp; weights"}},
    {"caption escaped", equal_widths, "caption", {"n=10 &apos;Xbar&apos;"}},
};

class Texts : public testing::TestWithParam<text_case> {};

// Whole lists are compared, so an extra, missing or misplaced label fails as well as a wrong one.
TEST_P(Texts, AreTheOnesOfTheChart) { EXPECT_EQ(texts(svg_text(GetParam().c), GetParam().cls), GetParam().texts); }

INSTANTIATE_TEST_SUITE_P(Cases, Texts, testing::ValuesIn(text_cases), case_name());

TEST(SvgChart, TitleElementEscaped)
{
    // Searched for in the raw text, because this tag has no attributes and elements() would not
    // match it.
    EXPECT_NE(svg_text(equal_widths).find("  <title>Heights &lt;cm&gt; &amp; weights</title>\n"), std::string::npos);
}

struct number_case {
    const char* name;
    // The value is digits times ten to the exponent: 15 and 5 make 1,500,000, written 1.5M.
    // Passing two integers avoids the rounding a double would bring.
    long long digits;
    int exponent;
    const char* text;
};

void PrintTo(const number_case& c, std::ostream* os) { *os << c.name; }

const number_case number_cases[] = {
    {"zero", 0, 3, "0"},
    {"below ten thousand in full", 9999, 0, "9999"},
    {"ten thousand compact", 1, 4, "10k"},
    {"thousands", 12, 3, "12k"},
    {"a fraction of a million", 15, 5, "1.5M"},
    {"negative", -25, 3, "-25k"},
    {"billions", 25, 8, "2.5G"},
    {"past the last suffix", 1, 16, "10000T"},
    {"from 10^18 with its power of ten", 1, 18, "1e18"},
    {"near the largest double", -25, 306, "-2.5e307"},
    {"to 10^-10 with its power of ten", 5, -11, "5e-11"},
    {"a small decimal short of that", 1, -9, "0.000000001"},
    {"a small decimal", 5, -4, "0.0005"},
    {"a decimal of two and a half", -25, -1, "-2.5"},
    {"trailing zeros dropped", 1250, -3, "1.25"},
    {"a whole number from a decimal step", 30, -1, "3"},
};

class AxisNumbers : public testing::TestWithParam<number_case> {};

TEST_P(AxisNumbers, AreShortAndExact)
{
    EXPECT_EQ(axis_number(GetParam().digits, GetParam().exponent), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, AxisNumbers, testing::ValuesIn(number_cases), case_name());

struct step_case {
    const char* name;
    // The least step allowed; the result is the next nice number at or above it.
    double rough;
    bool whole;
    double step;
};

void PrintTo(const step_case& c, std::ostream* os) { *os << c.name; }

// A whole count rules out steps with a fraction: 2.2 gives 2.5 for a density but 5 for a count.
// Ten times larger, 25 is whole, so 22 gives 25.
const step_case step_cases[] = {
    {"a fraction of a count is one", 0.3, true, 1},
    {"a fraction is half", 0.3, false, 0.5},
    {"two and a half", 2.2, false, 2.5},
    {"a whole count skips two and a half", 2.2, true, 5},
    {"exactly five stays", 5, false, 5},
    {"past five is ten", 7, false, 10},
    {"a thousandth", 0.001, false, 0.001},
    {"a million", 6e5, true, 1e6},
    {"twenty-five of a whole count", 22, true, 25},
    {"not a number is one", std::nan(""), false, 1},
};

class Steps : public testing::TestWithParam<step_case> {};

// The comparison allows for the last few bits, since a step such as 0.001 has no exact double.
TEST_P(Steps, AreNice) { EXPECT_DOUBLE_EQ(step_at_least(GetParam().rough, GetParam().whole).value(), GetParam().step); }

INSTANTIATE_TEST_SUITE_P(Cases, Steps, testing::ValuesIn(step_cases), case_name());

TEST(AxisTicks, AFrequencyAxisHasAtMostTenTicksUpToItsTop)
{
    // All but 0.0037 are treated as counts with whole steps; that one takes the path of densities.
    for (const double most : {1.0, 7.0, 9.0, 10.0, 11.0, 95.0, 1234.0, 0.0037}) {
        const value_axis axis = value_axis_for(most, most >= 1);
        EXPECT_LE(axis.ticks.size(), 10U) << most;
        EXPECT_GE(axis.top, most) << most;
        // The axis ends exactly on a numbered tick, not somewhere above the last one.
        EXPECT_DOUBLE_EQ(axis.ticks.back().value, axis.top) << most;
        EXPECT_EQ(axis.ticks.front().text, "0") << most;
    }
}

// Long numbers on a narrow scale take a coarser step rather than overlap.
TEST(AxisTicks, LongNumbersStayApart)
{
    // A range of 40 is laid over a length of 200 at font size 12, so a step of 10 would put the
    // ticks 50 apart.
    const std::vector<axis_tick> ticks = scale_ticks(1000000.5, 1000040.5, 200, 12);
    // With fewer than two ticks the loop would compare nothing and pass.
    ASSERT_GE(ticks.size(), 2U);
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        const double apart = (ticks[i].value - ticks[i - 1].value) / 40 * 200;
        // A number centred on its tick reaches half its width to either side, so two neighbours
        // need half the sum of their widths between them.
        EXPECT_GE(apart, (text_width(ticks[i].text, 12) + text_width(ticks[i - 1].text, 12)) / 2) << i;
    }
}

TEST(TextWidth, FittedTextEndsInAnEllipsisWithinTheWidth)
{
    EXPECT_EQ(fitted_text("short", 100, 12), "short");
    const std::string cut = fitted_text(std::string(200, 'W'), 100, 12);
    EXPECT_LE(text_width(cut, 12), 100);
    // The cut must not be too eager either: one more W would no longer fit.
    EXPECT_GT(text_width(cut + "W", 12), 100);
    // The ellipsis is three bytes in UTF-8, hence the last three bytes.
    EXPECT_EQ(cut.substr(cut.size() - 3), "\u2026");
    // Cut between characters, never inside one.
    const std::string accents = fitted_text("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 40, 12);
    EXPECT_EQ(accents, "\u00e9\u00e9\u2026");
}

// A long name keeps its start and its end, the ellipsis between, within the width; a title
// shortens only its name, so the classes made and asked after it stay whole.
TEST(TextWidth, ANameIsShortenedInItsMiddle)
{
    EXPECT_EQ(middle_fitted_text("short", 100, 12), "short");
    const std::string path = "'/data/" + std::string(150, 'a') + "/incomes.csv'";
    const std::string cut = middle_fitted_text(path, 200, 12);
    EXPECT_LE(text_width(cut, 12), 200);
    EXPECT_GT(text_width(cut, 12), 200 - text_width("a", 12) * 2);  // no room left for more
    EXPECT_EQ(cut.rfind("'/data/", 0), 0U) << cut;
    EXPECT_EQ(cut.substr(cut.size() - 12), "incomes.csv'") << cut;
    EXPECT_NE(cut.find("\u2026"), std::string::npos);
    EXPECT_EQ(middle_fitted_text("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 40, 12), "\u00e9\u2026\u00e9");

    const std::string rest = ": 11 classes of width 250000; sturges asked 12";
    const std::string title = fitted_title(path, rest, 700, 16);
    EXPECT_LE(text_width(title, 16), 700);
    EXPECT_EQ(title.substr(title.size() - rest.size()), rest);
    EXPECT_EQ(title.substr(title.size() - rest.size() - 12, 12), "incomes.csv'");
    EXPECT_EQ(fitted_title("'a.csv'", rest, 800, 16), "'a.csv'" + rest);
    // A rest too wide for the room on its own is cut at its end, as nothing else can give.
    EXPECT_LE(text_width(fitted_title(path, rest, 100, 16), 16), 100);
}

TEST(TextWidth, ItemsWrapIntoLinesWithinTheWidth)
{
    const std::vector<std::string> items = {"n=10", "Xbar=42.46", "Mo=7.00", "Me=44.50", std::string(100, 'x')};
    // Lines break between items, never inside one, and the separator is left out at a break. The
    // last item is too wide even alone, so it is shortened with an ellipsis.
    const std::vector<std::string> lines = wrapped_items(items, "   ", 150, 12);
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0], "n=10   Xbar=42.46");
    EXPECT_EQ(lines[1], "Mo=7.00   Me=44.50");
    EXPECT_EQ(lines[2].substr(lines[2].size() - 3), "\u2026");
    for (const std::string& line : lines)
        EXPECT_LE(text_width(line, 12), 150) << line;
}

// A long caption wraps onto lines inside the page, which grows to hold them.
TEST(SvgChart, TheCaptionWrapsAndThePageGrows)
{
    chart c = equal_widths;
    // The background covers the page, so its height serves as the page's. This first reading, with
    // a single short caption, is what the grown page is compared with.
    const double one_line = std::stod(elements(svg_text(c), "rect", "background").at(0).at.at("height"));
    c.caption.assign(40, "S2=1091.03");
    const std::string svg = svg_text(c);
    const double height = std::stod(elements(svg, "rect", "background").at(0).at.at("height"));
    const std::vector<drawn> lines = elements(svg, "text", "caption");
    ASSERT_GT(lines.size(), 3U);
    EXPECT_GT(height, one_line);
    // y grows downwards, so the last caption line has to lie above the bottom edge.
    EXPECT_LT(lines.back()["y"], height);
    // The height next to viewBox must be the same text as the background's, so that both grow
    // together.
    EXPECT_NE(svg.find("height=\"" + elements(svg, "rect", "background").at(0).at.at("height") + "\" viewBox"),
              std::string::npos);
}

// Above the bound of rects one path draws the bars; at it, a rect each.
TEST(SvgChart, ManyBarsAreOnePath)
{
    // Exactly at the bound there are still separate rects; one class more switches to the path.
    const std::string at_bound = svg_text(run_of(static_cast<int>(bars_as_rects), 0, 1));
    EXPECT_EQ(elements(at_bound, "rect", "bar").size(), bars_as_rects);
    EXPECT_TRUE(elements(at_bound, "path", "bars").empty());
    const std::string above = svg_text(run_of(static_cast<int>(bars_as_rects) + 1, 0, 1));
    EXPECT_TRUE(elements(above, "rect", "bar").empty());
    ASSERT_EQ(elements(above, "path", "bars").size(), 1U);
    // Joining the bars into a path must not affect the polygon.
    EXPECT_EQ(elements(above, "polyline", "polygon").size(), 1U);
}

// The mean's line, the modal bar's outline and the box at their values on the bars' scale.
TEST(SvgChart, MarksAtTheirValues)
{
    const chart c = marked();
    const std::string svg = svg_text(c);
    const std::vector<drawn> bars = elements(svg, "rect", "bar");
    // The first bar starts at value 0 and spans 10, so its left edge and a tenth of its width turn
    // any value into a position: 31 lies at x0 + 31 * per.
    const double x0 = bars[0]["x"];
    const double per = bars[0]["width"] / 10;
    const auto at = [&](double v) { return x0 + v * per; };
    const drawn mean = elements(svg, "line", "mean").at(0);
    EXPECT_NEAR(mean["x1"], at(31), 0.02);
    EXPECT_EQ(mean["x2"], mean["x1"]);
    // The mean's line reaches down to the base of the bars.
    EXPECT_NEAR(mean["y2"], bars[0]["y"] + bars[0]["height"], 0.02);
    const drawn modal = elements(svg, "rect", "modal").at(0);
    // Compared as text, since the outline has to cover the third bar exactly.
    for (const char* a : {"x", "y", "width", "height"})
        EXPECT_EQ(modal.at.at(a), bars[2].at.at(a)) << a;
    const drawn box = elements(svg, "rect", "box").at(0);
    EXPECT_NEAR(box["x"], at(14), 0.02);
    // Two rounded numbers are added here, so the tolerance is a little wider.
    EXPECT_NEAR(box["x"] + box["width"], at(43), 0.03);
    EXPECT_NEAR(elements(svg, "line", "median").at(0)["x1"], at(25), 0.02);
    const std::vector<drawn> whiskers = elements(svg, "line", "whisker");
    ASSERT_EQ(whiskers.size(), 3U);
    // The first whisker spans the whole range, from the lowest value to the highest.
    EXPECT_NEAR(whiskers[0]["x1"], at(2), 0.02);
    EXPECT_NEAR(whiskers[0]["x2"], at(69), 0.02);
    // The box lies below the bars' base, clear of the histogram.
    EXPECT_GT(box["y"], bars[0]["y"] + bars[0]["height"]);
}

TEST(SvgChart, NoMarksWithoutTheirFigures)
{
    // run_of leaves the mean, the modal class and the box unset.
    const std::string svg = svg_text(run_of(7, 0, 10));
    EXPECT_TRUE(elements(svg, "line", "mean").empty());
    EXPECT_TRUE(elements(svg, "rect", "modal").empty());
    // The whole text is searched, so the name may not turn up outside an element either.
    EXPECT_EQ(svg.find("box-strip"), std::string::npos);
    // A mean outside the values shown (the dialogue's, of observations in no class) is not
    // drawn, nor named in the legend.
    chart beyond = run_of(7, 0, 10);
    // The classes end at 70, far short of this.
    beyond.mean = 1000;
    const std::string far = svg_text(beyond);
    EXPECT_TRUE(elements(far, "line", "mean").empty());
    EXPECT_EQ(far.find("mean Xbar"), std::string::npos);
}

// Takes the outcome of a drawing and returns what was written to the file; a file that cannot be
// opened reads as an empty string, on which the callers' checks for marks then fail or find
// nothing.
std::string picture_text(const std::optional<run_error>& error, const std::string& path)
{
    // The message after << is evaluated only when the check fails, that is when there is an error
    // to take it from.
    EXPECT_FALSE(error) << error->message;
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The dialogue marks the mean and the modal class only where its figures have them.
TEST(Picture, DialogueMarksAsItsFiguresHaveThem)
{
    // The dialogue has to run before the drawing, which works on what it leaves behind.
    run_with(sample_input);
    const std::string path = testing::TempDir() + "dialogue_picture.svg";
    // By default the figures count the mean and the modal class as present, as the first picture
    // shows; the index set next picks the first class.
    dialogue_figures figures;
    figures.mode.index = 0;
    const std::string marked = picture_text(draw_dialogue_picture(x, figures, path, "standard input"), path);
    EXPECT_EQ(elements(marked, "line", "mean").size(), 1U);
    const drawn modal = elements(marked, "rect", "modal").at(0);
    for (const char* a : {"x", "y", "width", "height"})
        EXPECT_EQ(modal.at.at(a), elements(marked, "rect", "bar").at(0).at.at(a)) << a;
    EXPECT_EQ(marked.find("box-strip"), std::string::npos);
    figures.xbar = figures.mod = false;
    // The elements of a braced list are evaluated from left to right, so each picture is read back
    // before the next one overwrites the same file. Flags set to false and figures left out
    // altogether must give the same absence of marks.
    for (const std::string& svg : {picture_text(draw_dialogue_picture(x, figures, path, "standard input"), path),
                                   picture_text(draw_dialogue_picture(x, path, "standard input"), path)}) {
        EXPECT_TRUE(elements(svg, "line", "mean").empty());
        EXPECT_TRUE(elements(svg, "rect", "modal").empty());
    }
}

// Unequal widths end the data modes' plot at the outer boundaries; the dialogue's picture of
// baze of unequal widths is drawn as it always was, half a class beyond.
TEST(Picture, UnequalWidthsEndAtTheBoundariesInTheDataModesOnly)
{
    chart data = unequal_widths;
    chart dialogue = unequal_widths;
    dialogue.outer_ends = false;
    for (const auto& [c, beyond] : {std::pair{&data, 0.0}, std::pair{&dialogue, 0.5}}) {
        const std::string svg = svg_text(*c);
        const std::vector<drawn> bars = elements(svg, "rect", "bar");
        const auto polygon = points(elements(svg, "polyline", "polygon").at(0));
        const double per = bars.at(0)["width"] / 10;  // the first class is 10 wide, the last 30
        EXPECT_NEAR(polygon.front().first, bars.front()["x"] - beyond * 10 * per, 0.02) << beyond;
        EXPECT_NEAR(polygon.back().first, bars.back()["x"] + bars.back()["width"] + beyond * 30 * per, 0.02) << beyond;
    }
    run_with("4\n2\n0\n9\n10\n39\n3 5 12 30\n");
    const std::string path = testing::TempDir() + "dialogue_unequal.svg";
    const std::string svg = picture_text(draw_dialogue_picture(x, path, "standard input"), path);
    const drawn first = elements(svg, "rect", "bar").at(0);
    EXPECT_NEAR(points(elements(svg, "polyline", "polygon").at(0)).front().first, first["x"] - first["width"] / 2,
                0.02);
}

struct column_case {
    const char* name;
    std::string field_name;
    // Matters when the name is empty: 3 is then shown as "field 3", while 0 names no column and
    // leaves the axis with "value".
    int field;
    std::vector<std::string> title;  // the title, and the values' name under the axis
};

void PrintTo(const column_case& c, std::ostream* os) { *os << c.name; }

// In the last case the control byte becomes a visible escape and < becomes an entity. In the
// source literal, < also ends the hex escape, which would otherwise take in the b as another
// digit.
const column_case column_cases[] = {
    {"a header's name", "height", 0, {"&apos;f.csv&apos;, column height", "height"}},
    {"a field's number", "", 3, {"&apos;f.csv&apos;, field 3", "field 3"}},
    {"every token", "", 0, {"&apos;f.csv&apos;", "value"}},
    {"a name shown safely", "a\x01<b", 0, {"&apos;f.csv&apos;, column a\\x01&lt;b", "a\\x01&lt;b"}},
};

class DataPictureColumn : public testing::TestWithParam<column_case> {};

// The title names the column read, and the axis under the bars is named after it.
TEST_P(DataPictureColumn, IsNamed)
{
    data_table t;
    t.decimals = 1;  // classes of 100 units of 0.1, as their boundaries are 10 apart
    for (const double lower : {0.0, 10.0}) {
        data_class k;
        k.fi = lower == 0 ? 3 : 2;
        k.gi = lower == 0 ? 3 : 5;
        k.lower = lower;
        k.upper = lower + 10;
        k.lower_units = static_cast<long double>(lower) * 10 + 1;
        k.upper_units = k.lower_units + 99;
        k.xi = lower + 5;
        t.classes.push_back(k);
    }
    t.n = 5;
    // A file of each case's own, as the cases may run at once.
    const std::string path =
        testing::TempDir() + "data_picture_" + case_name()(testing::TestParamInfo<column_case>(GetParam(), 0)) + ".svg";
    const std::string svg =
        picture_text(draw_data_picture(t, path, "'f.csv'", GetParam().field_name, GetParam().field), path);
    EXPECT_EQ(texts(svg, "title").at(0), GetParam().title[0]);
    EXPECT_EQ(texts(svg, "axis-title").at(0), GetParam().title[1]);
}

INSTANTIATE_TEST_SUITE_P(Cases, DataPictureColumn, testing::ValuesIn(column_cases), case_name());

// Two classes 0-9 and 10-19 with the grouped and the observations' own figures apart, so a
// mark or a caption's figure taken from the wrong set shows.
data_table two_sets(bool raw_known)
{
    data_table t;
    for (const double lower : {-0.5, 9.5}) {
        data_class k;
        k.fi = lower < 0 ? 3 : 2;
        k.gi = lower < 0 ? 3 : 5;
        k.lower = lower;
        k.upper = lower + 10;
        k.xi = lower + 5;
        k.lower_units = lower + 0.5L;
        k.upper_units = lower + 9.5L;
        t.classes.push_back(k);
    }
    t.n = 5;
    t.smallest = 1;
    t.biggest = 17;
    t.xbar = 7.2;
    t.r = 16;
    t.xg = 8;
    t.q1 = 3.5, t.median = 7.25, t.q3 = 12.75, t.s2 = 30.5, t.s = 5.52, t.d = 4.8, t.cu = 0.69;
    t.raw = {raw_known, 6, 2, 12, 40.7, 6.38, 5.04, 0.89};
    return t;
}

// The observations' own box plot where their figures are known, else the grouped one; the
// caption's observations on a line of their own, the grouped figures from the next.
TEST(Picture, BoxAndCaptionFromBothSets)
{
    const std::string known = data_picture_svg(two_sets(true), "'f.txt'").value();
    const drawn box = elements(known, "rect", "box").at(0);
    const drawn median = elements(known, "line", "median").at(0);
    const drawn bar = elements(known, "rect", "bar").at(0);
    const double per = bar["width"] / 10;  // units across per value
    const auto x = [&](double v) { return bar["x"] + (v - -0.5) * per; };
    EXPECT_NEAR(box["x"], x(2), 0.01);
    EXPECT_NEAR(box["x"] + box["width"], x(12), 0.01);
    EXPECT_NEAR(median["x1"], x(6), 0.01);
    EXPECT_NE(known.find("<g class=\"box-strip observations\">"), std::string::npos);
    EXPECT_EQ(texts(known, "caption"),
              (std::vector<std::string>{"observations: n=5   Xbar=7.20   Me=6.00   Q1=2.00   Q3=12.00   D=5.04   "
                                        "S2=40.70   S=6.38   CU=0.89   R=16.00",
                                        "grouped: Xg=8.00   Mo=0   Me=7.25   Q1=3.50   Q3=12.75   D=4.80   "
                                        "S2=30.50   S=5.52   CU=0.69"}));

    const std::string unknown = data_picture_svg(two_sets(false), "'f.txt'").value();
    EXPECT_NEAR(elements(unknown, "rect", "box").at(0)["x"], x(3.5), 0.01);
    EXPECT_NE(unknown.find("<g class=\"box-strip grouped\">"), std::string::npos);
    EXPECT_EQ(texts(unknown, "caption").at(0), "observations: n=5   Xbar=7.20   R=16.00");
    EXPECT_EQ(texts(unknown, "caption").at(1).rfind("grouped: Xg=8.00   Mo=", 0), 0U);
}

struct chart_case {
    const char* name;
    chart c;
};

void PrintTo(const chart_case& c, std::ostream* os) { *os << c.name; }

// Charts added here must have no more than bars_as_rects classes, since the tests below look up a
// rect for each bar.
const chart_case chart_cases[] = {{"equal widths", equal_widths},
                                  {"unequal widths", unequal_widths},
                                  {"apart", apart},
                                  {"crowded", run_of(40, 1000, 1)},
                                  {"marked", marked()}};

class Geometry : public testing::TestWithParam<chart_case> {};

constexpr double near = 0.011;  // positions are written to two decimals, some as the sum of two

// The polygon through the top middle of each bar, closed on the bars' base.
TEST_P(Geometry, PolygonOnTheBars)
{
    const std::string svg = svg_text(GetParam().c);
    const std::vector<drawn> bars = elements(svg, "rect", "bar");
    const auto polygon = points(elements(svg, "polyline", "polygon").at(0));
    // Two points more than bars, one on the base at either end, so bar i belongs to point i + 1.
    // The later lookups rely on this count.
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

// The ogive from 0% at the first bar's left to gi / n at each bar's right, on the right axis.
TEST_P(Geometry, OgiveOnTheRightAxis)
{
    const chart& c = GetParam().c;
    const std::string svg = svg_text(c);
    const std::vector<drawn> bars = elements(svg, "rect", "bar");
    const std::vector<drawn> right = elements(svg, "text", "cumulative");
    // A label's baseline sits 4 below the height it marks, so 4 is taken off to get the axis
    // position. The first label is 0%, the last 100%.
    const double zero = right.front()["y"] - 4;
    const double full = right.back()["y"] - 4;
    const auto ogive = points(elements(svg, "polyline", "ogive").at(0));
    // One starting point, then one for the right edge of each bar.
    ASSERT_EQ(ogive.size(), bars.size() + 1);
    EXPECT_NEAR(ogive[0].first, bars[0]["x"], near);
    EXPECT_NEAR(ogive[0].second, zero, near);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_NEAR(ogive[i + 1].first, bars[i]["x"] + bars[i]["width"], near) << i;
        // full is smaller than zero because y grows downwards, so the difference is negative and
        // the curve rises. With gi 9 of n 10 the point lies nine tenths of the way up.
        EXPECT_NEAR(ogive[i + 1].second, zero + (full - zero) * c.classes[i].gi / c.n, near) << i;
    }
}

// A tick under each number of the scale at the number's place on the bars' scale, and the
// axes framing the plot from the base of the bars to the top of the left axis.
TEST_P(Geometry, TicksAndAxesAtTheBars)
{
    const chart& c = GetParam().c;
    const std::string svg = svg_text(c);
    const std::vector<drawn> bars = elements(svg, "rect", "bar");
    const double per =
        (bars.back()["x"] + bars.back()["width"] - bars[0]["x"]) / (c.classes.back().upper - c.classes[0].lower);
    const double base = bars[0]["y"] + bars[0]["height"];
    std::vector<drawn> ticks;
    for (const drawn& t : elements(svg, "line", "tick"))
        if (t["x2"] == t["x1"] && t["y1"] == base)
            ticks.push_back(t);
    const std::vector<drawn> numbers = elements(svg, "text", "scale");
    ASSERT_EQ(ticks.size(), numbers.size());
    ASSERT_GE(numbers.size(), 2U);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_NEAR(ticks[i]["x1"], bars[0]["x"] + (std::stod(numbers[i].text) - c.classes[0].lower) * per, 0.03) << i;
        EXPECT_EQ(numbers[i]["x"], ticks[i]["x1"]) << i;
        EXPECT_EQ(ticks[i]["x2"], ticks[i]["x1"]) << i;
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
    // Half a class beyond the outer boundaries where the classes are equally wide, else at them.
    if (classes_equally_wide(c.classes)) {
        EXPECT_LT(x_left, bars.front()["x"]);
        EXPECT_GT(x_right, bars.back()["x"] + bars.back()["width"]);
    } else {
        EXPECT_NEAR(x_left, bars.front()["x"], 0.01);
        EXPECT_NEAR(x_right, bars.back()["x"] + bars.back()["width"], 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Geometry, testing::ValuesIn(chart_cases), case_name());

}  // namespace

// The picture of many tables: a panel for each table in the set's order, titled by its
// heading and escaped, the panels of a field on one scale where the classes are shared
// (checked by tests/e2e/svg_panels.py on the written file), and no file past the limit.
#include <gtest/gtest.h>

#include "case_name.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/limits.h"
#include "output/picture_panels.h"
#include "stats/table_set.h"

using namespace groupstat;

namespace {

// Classes of whole numbers `width` wide from `from`, with the counts given; the figures the
// marks are drawn from set a little inside the classes.
data_table table_of(double from, double width, const std::vector<std::uint64_t>& counts)
{
    data_table t;
    t.smallest = t.q1 = t.median = t.q3 = t.xbar = from;
    for (const std::uint64_t fi : counts) {
        data_class k;
        k.from = from;
        k.to = from + width - 1;
        k.lower = k.from - 0.5;
        k.upper = k.to + 0.5;
        k.lower_units = k.from;
        k.upper_units = k.to;
        k.xi = (k.from + k.to) / 2;
        k.fi = fi;
        t.n += fi;
        k.gi = t.n;
        t.classes.push_back(k);
        from += width;
    }
    t.biggest = from - 1;
    return t;
}

keyed_table keyed(std::size_t field, const std::string& group, data_table t)
{
    const std::vector<std::string> labels = {"price", "weight"};
    return {{labels.at(field), group}, std::move(t), {.text = "--width 10"}, field};
}

table_set set_of(std::vector<keyed_table> tables, bool shared)
{
    table_set s;
    s.key_names = {"field", "region"};
    s.fields = {"price", "weight"};
    s.tables = std::move(tables);
    s.shared_classes = shared;
    return s;
}

// Two fields of three regions each, a field's classes the same in every region, the counts not.
const table_set two_by_three =
    set_of({keyed(0, "east", table_of(0, 10, {1, 4, 2})), keyed(0, "north", table_of(0, 10, {9, 0, 3})),
            keyed(0, "south", table_of(0, 10, {0, 0, 1})), keyed(1, "east", table_of(100, 50, {2, 2})),
            keyed(1, "north", table_of(100, 50, {5, 1})), keyed(1, "south", table_of(100, 50, {0, 7}))},
           true);

// Each table on its classes of its own; one of them with no class at all.
const table_set own_classes =
    set_of({keyed(0, "east", table_of(0, 10, {1, 4, 2})), keyed(0, "north", table_of(-500, 250, {30, 1, 3, 3, 8})),
            keyed(0, "west", data_table{}), keyed(1, "east", table_of(1, 2, {4}))},
           false);

table_set regions(std::size_t count)
{
    std::vector<keyed_table> tables;
    for (std::size_t i = 0; i < count; ++i)
        tables.push_back(keyed(0, std::string("r").append(std::to_string(i)), table_of(0, 10, {i + 1, 2})));
    return set_of(std::move(tables), true);
}

std::vector<std::string> region_titles(std::size_t count)
{
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < count; ++i)
        titles.push_back("field=price region=r" + std::to_string(i));
    return titles;
}

std::string file_text(const std::string& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The words of each panel's title, as the document writes them (escaped), in order.
std::vector<std::string> panel_titles(const std::string& svg)
{
    const std::string head = "class=\"panel-title\">";
    std::vector<std::string> titles;
    for (std::size_t at = svg.find(head); at != std::string::npos; at = svg.find(head, at + 1)) {
        const std::size_t start = at + head.size();
        titles.push_back(svg.substr(start, svg.find("</text>", start) - start));
    }
    return titles;
}

// How many panels stand side by side: the places they are moved to across.
std::size_t columns(const std::string& svg)
{
    std::set<std::string> places;
    const std::string head = "transform=\"translate(";
    for (std::size_t at = svg.find(head); at != std::string::npos; at = svg.find(head, at + 1))
        places.insert(svg.substr(at + head.size(), svg.find(' ', at + head.size()) - at - head.size()));
    return places.size();
}

// The checker of the written picture, beside this file's folder in e2e/.
int checked(const std::string& path, std::size_t panels)
{
    const std::filesystem::path checker =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "e2e" / "svg_panels.py";
    return std::system(("python3 '" + checker.string() + "' '" + path + "' " + std::to_string(panels)).c_str());
}

struct panels_case {
    const char* name;
    table_set set;
    std::vector<std::string> titles;  // as written, escaped
    std::size_t across;               // panels in a row
};

void PrintTo(const panels_case& c, std::ostream* os) { *os << c.name; }

const panels_case panels_cases[] = {
    {"two fields by three regions on shared scales",
     two_by_three,
     {"field=price region=east", "field=price region=north", "field=price region=south", "field=weight region=east",
      "field=weight region=north", "field=weight region=south"},
     3},
    {"each table on its own scales",
     own_classes,
     {"field=price region=east", "field=price region=north", "field=price region=west", "field=weight region=east"},
     3},
    {"a heading's XML characters escaped",
     set_of({keyed(0, "R&D <\"north\">", table_of(0, 10, {1})), keyed(1, "o'hara", table_of(0, 5, {2, 1}))}, true),
     {"field=price region=R&amp;D &lt;&quot;north&quot;&gt;", "field=weight region=o&apos;hara"},
     2},
    {"many classes as one outline",
     set_of({keyed(0, "east", table_of(0, 1, std::vector<std::uint64_t>(400, 3))),
             keyed(0, "west", table_of(0, 1, std::vector<std::uint64_t>(400, 1)))},
            true),
     {"field=price region=east", "field=price region=west"},
     2},
    {"as many panels as drawn at most", regions(limits::picture_panels), region_titles(limits::picture_panels), 3},
    // A last row not full, of two panels and of one: each panel inside the page.
    {"five panels", regions(5), region_titles(5), 3},
    {"seven panels", regions(7), region_titles(7), 3},
};

class Panels : public testing::TestWithParam<panels_case> {};

TEST_P(Panels, OneForEachTableTitledByItsHeading)
{
    const std::string path =
        testing::TempDir() + "panels_" + case_name()(testing::TestParamInfo<panels_case>(GetParam(), 0)) + ".svg";
    const std::optional<run_error> error = draw_table_set_picture(GetParam().set, path, "'sales.csv'");
    ASSERT_FALSE(error) << error->message;
    const std::string svg = file_text(path);
    EXPECT_EQ(panel_titles(svg), GetParam().titles);
    EXPECT_EQ(columns(svg), GetParam().across);
    EXPECT_NE(svg.find("<title>&apos;sales.csv&apos;: "), std::string::npos);
    EXPECT_EQ(checked(path, GetParam().titles.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Panels, testing::ValuesIn(panels_cases), case_name());

// A panel more than the limit: no picture, no temporary file, and the way to every table.
TEST(Panels, PastTheLimitNoFileIsWritten)
{
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "panels_refused";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::optional<run_error> error =
        draw_table_set_picture(regions(limits::picture_panels + 1), (dir / "p.svg").string(), "'sales.csv'");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status, 1);
    EXPECT_EQ(error->message,
              "the picture would have 25 panels; it draws at most 24: --tsv or --json writes every "
              "table");
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// Each panel carries the box strip of its table, labelled by what it is drawn from: the
// observations' own box plot where their figures are known, else the grouped quartiles'.
TEST(Panels, TheBoxStripsSayWhatTheyAreDrawnFrom)
{
    data_table known = table_of(0, 10, {1, 4, 2});
    known.raw = {.known = true, .median = 12, .q1 = 8, .q3 = 19};
    const std::string path = testing::TempDir() + "panels_strips.svg";
    ASSERT_FALSE(draw_table_set_picture(
        set_of({keyed(0, "east", known), keyed(0, "west", table_of(0, 10, {2, 2, 2}))}, true), path, "'sales.csv'"));
    const std::string svg = file_text(path);
    const std::size_t observed = svg.find("<g class=\"box-strip observations\">");
    const std::size_t grouped = svg.find("<g class=\"box-strip grouped\">");
    ASSERT_NE(observed, std::string::npos);
    ASSERT_NE(grouped, std::string::npos);
    EXPECT_LT(observed, svg.find("id=\"panel-1\""));
    EXPECT_GT(grouped, svg.find("id=\"panel-1\""));
    EXPECT_NE(svg.find(">observations: box plot</text>"), std::string::npos);
    EXPECT_NE(svg.find(">grouped: Q1, Me, Q3 and range</text>"), std::string::npos);
    EXPECT_EQ(checked(path, 2), 0);
}

// A file that cannot be written is an error of the run, as the single picture's.
TEST(Panels, AnUnwritableFileIsAnError)
{
    const std::optional<run_error> error =
        draw_table_set_picture(two_by_three, testing::TempDir() + "no_such_folder/p.svg", "'sales.csv'");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status, 1);
    EXPECT_EQ(error->message.rfind("cannot write the picture to '", 0), 0U) << error->message;
}

// The checker itself fails a picture whose panels of one field are not on one scale.
TEST(Panels, TheCheckerSeesScalesThatDiffer)
{
    table_set s = two_by_three;
    s.shared_classes = false;
    const std::string path = testing::TempDir() + "panels_unshared.svg";
    ASSERT_FALSE(draw_table_set_picture(s, path, "'sales.csv'"));
    std::string svg = file_text(path);
    const std::string own = "<g class=\"panels\">";
    svg.replace(svg.find(own), own.size(), "<g class=\"panels shared-classes\">");
    std::ofstream(path) << svg;
    EXPECT_NE(checked(path, 6), 0);
}

// ... and a panel that leaves the page, as one would on a page laid out too narrow.
TEST(Panels, TheCheckerSeesAPanelOutsideThePage)
{
    const std::string path = testing::TempDir() + "panels_narrow.svg";
    ASSERT_FALSE(draw_table_set_picture(regions(5), path, "'sales.csv'"));
    ASSERT_EQ(checked(path, 5), 0);
    std::string svg = file_text(path);
    const std::size_t width = svg.find(" width=\"") + 8;
    svg.replace(width, svg.find('"', width) - width, "600");
    std::ofstream(path) << svg;
    EXPECT_NE(checked(path, 5), 0);
}

}  // namespace

// The notes after the result: what the 80x25 screen lost, and the observations in no class.
#include <gtest/gtest.h>

#include <string>

#include "case_name.h"
#include "run_helper.h"

namespace {

// `classes` classes 0-9, 10-19, ... each receiving `per_class` observations.
std::string classes_input(int classes, int per_class)
{
    // Bounds and observations grow in separate strings because the input lists all the class
    // bounds before the first observation. For example, classes_input(2, 1) gives "2 2 0 9 10 19 1
    // 11": two observations, two classes, their bounds, then the values.
    std::string bounds;
    std::string observations;
    for (int i = 0; i < classes; ++i) {
        bounds += ' ' + std::to_string(10 * i) + ' ' + std::to_string(10 * i + 9);
        // The value 10 * i + 1 lies inside class i, so no observation is left without a class and
        // the notes on such values stay out of err.
        for (int k = 0; k < per_class; ++k)
            observations += ' ' + std::to_string(10 * i + 1);
    }
    return std::to_string(classes * per_class) + ' ' + std::to_string(classes) + bounds + observations;
}

const std::string whole = "groupstat: the screen cannot show this table whole:\n";
const std::string tsv = "groupstat: --layout rows shows it whole; --tsv gives the complete table\n";

struct loss_case {
    const char* name;
    int classes;
    int per_class;
    std::string err;
};

// The cases stand on both sides of each limit: seven classes against eight, nineteen observations
// against twenty. Seven classes of nineteen reaches both limits at once and must still give no
// note.
const loss_case loss_cases[] = {
    {"seven classes fit", 7, 1, ""},
    {"the eighth class starts in column 80", 8, 1,
     whole + "groupstat:   text ran past column 80\ngroupstat:   text was written over other text\n" + tsv},
    {"nine classes", 9, 1,
     whole +
         "groupstat:   9 classes, of which the screen has room for 8\ngroupstat:   text ran past column 80\n"
         "groupstat:   text was written over other text\ngroupstat:   2 rows scrolled off the top\n" +
         tsv},
    {"nineteen observations fit", 1, 19, ""},
    {"seven classes of nineteen fit", 7, 19, ""},
    // The twentieth observation pushes the figures down and the table scrolls; nothing is
    // written over anything.
    {"twenty observations", 1, 20,
     whole +
         "groupstat:   class 0 lists 20 observations, more than the 19 rows for them\n"
         "groupstat:   text ran past column 80\ngroupstat:   1 row scrolled off the top\n" +
         tsv},
};

void PrintTo(const loss_case& c, std::ostream* os) { *os << c.name; }

class ScreenLosses : public testing::TestWithParam<loss_case> {};

TEST_P(ScreenLosses, AreNotedOneFactPerLine)
{
    const loss_case& c = GetParam();
    run_result r = run_with(classes_input(c.classes, c.per_class));
    // Losing part of the table on the screen is only noted; the run still succeeds.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenLosses, testing::ValuesIn(loss_cases), case_name());

TEST(ScreenLosses, AreNotNotedForAnExport)
{
    // The same nine classes give four notes on the screen, so an empty err here is due to the
    // export alone.
    run_result r = run_with(classes_input(9, 1), with_output(groupstat::table_format::csv));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

// n observations 100, 101, ... in the one class 0-9, so every one lies in no class.
std::string unfiled_input(int n)
{
    // The count is n + 1 because the value 5, which does lie in the class, comes first. For n = 2
    // the input is "3 1 0 9 5 100 101".
    std::string input = std::to_string(n + 1) + " 1 0 9 5";
    for (int k = 0; k < n; ++k)
        input += ' ' + std::to_string(100 + k);
    return input;
}

TEST(UnfiledNote, ListsTenValuesWholeAndMarksMore)
{
    // The first line breaks after 108 because it is then 79 characters long, and " 109" would make
    // it 83. The eleventh value is not printed but only marked by the dots.
    const struct {
        int n;
        std::string err;
    } cases[] = {
        {1, "groupstat: 1 observation lies in no class: 100\n"},
        {10,
         "groupstat: 10 observations lie in no class: 100 101 102 103 104 105 106 107 108\n"
         "groupstat:   109\n"},
        {11,
         "groupstat: 11 observations lie in no class: 100 101 102 103 104 105 106 107 108\n"
         "groupstat:   109 ...\n"},
    };
    for (const auto& c : cases) {
        run_result r = run_with(unfiled_input(c.n), with_output(groupstat::table_format::tsv));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, c.err) << c.n;
    }
}

TEST(UnfiledNote, LinesStayWithin80Columns)
{
    // Twelve values of six characters, -32768 up to -32757, are the widest here. Five of them
    // bring the first line to 78 characters; a sixth would make 85.
    std::string input = "13 1 0 9 5";
    for (int k = 0; k < 12; ++k)
        input += " -" + std::to_string(32768 - k);
    run_result r = run_with(input, with_output(groupstat::table_format::tsv));
    std::size_t start = 0;
    int lines = 0;
    // Here end - start is the line's length without its newline. Text after the last newline would
    // not be counted as a line.
    for (std::size_t end; (end = r.err.find('\n', start)) != std::string::npos; start = end + 1, ++lines) {
        EXPECT_LE(end - start, 80u) << r.err;
        EXPECT_EQ(r.err.compare(start, 11, "groupstat: "), 0) << r.err;
    }
    EXPECT_EQ(lines, 2) << r.err;
    // The tenth value is -(32768 - 9) = -32759, the last one listed before the dots.
    EXPECT_NE(r.err.find("-32759 ...\n"), std::string::npos) << r.err;
}

}  // namespace

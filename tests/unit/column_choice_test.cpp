// Choosing the column a reading without --field reads: the refusal of a first line of
// several columns, its list and example, and the hint on --header for a word above numbers.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/limits.h"
#include "case_name.h"
#include "data/reading/column_choice.h"

namespace groupstat {
namespace {

// The views point into the strings of `texts`, so the vector passed in must outlive them; a
// temporary one would leave them dangling.
std::vector<std::string_view> views(const std::vector<std::string>& texts) { return {texts.begin(), texts.end()}; }

// Every line within the screen's width after the program's name, counted in bytes, which
// no character of UTF-8 takes fewer of than columns.
bool lines_fit(const std::string& message)
{
    // Each line of the message is charged the 11 bytes of the program's name, not just the first
    // that follows it. The limit is inclusive: the 69 bytes of the first line in the "a line of 80
    // columns" case make exactly 80.
    std::istringstream lines(message);
    for (std::string line; std::getline(lines, line);)
        if (std::string_view("groupstat: ").size() + line.size() > static_cast<std::size_t>(limits::screen_cols))
            return false;
    return true;
}

// One refusal: `first` is the line being refused and `next` the line below it, from which the
// example column is picked. `taken` lists columns already used for something else, each by name
// with number 0, as {0, "height"}, or by number with no name, as {2, ""}.
struct choice_case {
    const char* name;
    std::vector<std::string> first;
    std::vector<std::string> next;  // none where empty
    char delimiter;
    reading_options options;
    std::vector<field_ref> taken;
    std::string message;
};

// The two differ only in `header`, which decides how a column is suggested by number: without it
// the example has to add -H for a line of names to be skipped, with it -f and the number are
// enough.
const reading_options unchosen{.input_name = "people.csv", .field_unchosen = true};
const reading_options unchosen_header{.input_name = "people.csv", .header = true, .field_unchosen = true};

// The example is the first column not taken that has a number on the next line, else the first
// column. In the case with groups and counts, n and height are taken, so weight is named though
// all three hold numbers. A name is replaced by its number where -f or a shell would read it
// differently, as 2020 or "first name". The list is cut by bytes: the three Cyrillic names would
// need 91 with the program's name, though only 76 characters, so just the first is shown.
const choice_case choice_cases[] = {
    {"names, the example a column of numbers",
     {"city", "height", "weight"},
     {"Paris", "172", "70"},
     ',',
     unchosen,
     {},
     "people.csv has 3 columns split at commas (city, height, weight);\nchoose one with -f, e.g. -f height"},
    {"numbers, by their numbers",
     {"1", "2.5", "x"},
     {"4", "5", "6"},
     '\t',
     unchosen,
     {},
     "people.csv has 3 columns split at tabs (1, 2, 3);\nchoose one with -f, e.g. -f 1"},
    {"a header of numbers, by their names",
     {"2019", "2020"},
     {"a", "7"},
     ';',
     unchosen_header,
     {},
     "people.csv has 2 columns split at semicolons (2019, 2020);\nchoose one with -f, e.g. -f 2"},
    {"at most four listed",
     {"a", "b", "c", "d", "e"},
     {"1", "2", "3", "4", "5"},
     ',',
     unchosen,
     {},
     "people.csv has 5 columns split at commas (a, b, c, d, ...);\nchoose one with -f, e.g. -f a"},
    {"no line after: the first column",
     {"city", "height"},
     {},
     ',',
     unchosen,
     {},
     "people.csv has 2 columns split at commas (city, height);\nchoose one with -f, e.g. -f city"},
    {"groups and counts taken, by name and by number",
     {"city", "n", "height", "weight"},
     {"Paris", "2", "172", "70"},
     ',',
     unchosen,
     {{0, "height"}, {2, ""}},
     "people.csv has 4 columns split at commas (city, n, height, weight);\nchoose one with -f, e.g. -f weight"},
    {"every column taken: the first",
     {"a", "b"},
     {"1", "2"},
     ',',
     unchosen,
     {{1, ""}, {0, "b"}},
     "people.csv has 2 columns split at commas (a, b);\nchoose one with -f, e.g. -f a"},
    {"a column without a name holds row names",
     {"", "eruptions", "waiting"},
     {"1", "3.6", "79"},
     ',',
     unchosen_header,
     {},
     "people.csv has 3 columns split at commas ('', eruptions, waiting);\nchoose one with -f, e.g. -f eruptions"},
    {"a name -f would read otherwise, by its number with -H",
     {"x", "2-4"},
     {"a", "1"},
     ',',
     unchosen,
     {},
     "people.csv has 2 columns split at commas (x, 2-4);\nchoose one with -f, e.g. -H -f 2"},
    {"a name a shell would split, by its number, -H given",
     {"x", "first name"},
     {"a", "1"},
     ',',
     unchosen_header,
     {},
     "people.csv has 2 columns split at commas (x, first name);\nchoose one with -f, e.g. -f 2"},
    {"a name of UTF-8, as it is",
     {"stadt", "h\xc3\xb6he"},
     {"a", "1,5"},
     ';',
     {.input_name = "people.csv", .decimal_comma = true, .field_unchosen = true},
     {},
     "people.csv has 2 columns split at semicolons (stadt, h\xc3\xb6he);\nchoose one with -f, e.g. -f h\xc3\xb6he"},
    {"names of UTF-8 cut to the line by their bytes",
     {"\xd0\xb3\xd0\xbe\xd1\x80\xd0\xbe\xd0\xb4", "\xd1\x80\xd0\xbe\xd1\x81\xd1\x82_\xd0\xb2_\xd1\x81\xd0\xbc",
      "\xd0\xb2\xd0\xb5\xd1\x81"},
     {"a", "172", "70"},
     ',',
     unchosen,
     {},
     "people.csv has 3 columns split at commas (\xd0\xb3\xd0\xbe\xd1\x80\xd0\xbe\xd0\xb4, ...);\n"
     "choose one with -f, e.g. -f \xd1\x80\xd0\xbe\xd1\x81\xd1\x82_\xd0\xb2_\xd1\x81\xd0\xbc"},
    {"control bytes escaped, and the column by its number",
     {"a\x1b[2J", "b"},
     {"1", "2"},
     ',',
     unchosen,
     {},
     "people.csv has 2 columns split at commas (a\\x1b[2J, b);\nchoose one with -f, e.g. -H -f 1"},
    {"long names cut to the line",
     {"identifier_of_the_row", "a_rather_long_column_name", "b", "c", "d"},
     {"x", "1", "2", "3", "4"},
     ',',
     unchosen,
     {},
     "people.csv has 5 columns split at commas (identifier_of_th..., ...);\nchoose one with -f, e.g. -H -f 2"},
    {"a line of 80 columns",
     {"a", "b"},
     {"1", "2"},
     ',',
     {.input_name = "measurements_of_the_year_2025.c", .field_unchosen = true},
     {},
     "measurements_of_the_year_2025.c has 2 columns split at commas (a, b);\nchoose one with -f, e.g. -f a"},
    {"a long name of the input on a line of its own",
     {"city", "height", "weight"},
     {"Paris", "172", "70"},
     ',',
     {.input_name = "/data/measurements/of/the/year/2025/from/every/station/people.csv", .field_unchosen = true},
     {},
     "/data/measurements/of/the/year/2025/from/every/station/people.csv\n"
     "  has 3 columns split at commas (city, height, weight);\nchoose one with -f, e.g. -f height"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// choice_case; a failure then shows the case's name instead of the bytes of the struct.
void PrintTo(const choice_case& c, std::ostream* os) { *os << c.name; }

// The cases run as the suite Cases/ColumnChoice, apart from the plain ColumnChoice tests below, so
// a filter of ColumnChoice.* leaves them out.
class ColumnChoice : public testing::TestWithParam<choice_case> {};

TEST_P(ColumnChoice, NamesTheColumnsAndOneToChoose)
{
    const choice_case& c = GetParam();
    const std::vector<std::string_view> first = views(c.first);
    const std::optional<unchosen_columns> columns = columns_to_choose(first, c.delimiter, c.options);
    // Fatal on failure, because the optional is dereferenced two lines on.
    ASSERT_TRUE(columns);
    const std::vector<std::string_view> next = views(c.next);
    // A null pointer, not an empty vector, tells choose_a_column that no line follows.
    const run_error e = choose_a_column(*columns, c.options, c.next.empty() ? nullptr : &next, c.taken);
    EXPECT_EQ(e.message, c.message);
    EXPECT_EQ(e.status, 1);
    // Checked apart from the expected text, so that a message and its expectation changed together
    // still cannot outgrow the screen.
    EXPECT_TRUE(lines_fit(e.message)) << e.message;
}

// case_name turns everything but letters and digits into underscores, and GoogleTest needs the
// results to be unique: two case names may not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Cases, ColumnChoice, testing::ValuesIn(choice_cases), case_name());

// Only a line of several columns split at a comma, a semicolon or a tab, read without
// --field, is refused.
TEST(ColumnChoice, RefusesOnlySeveralColumnsAtACommaSemicolonOrTab)
{
    const std::vector<std::string> two{"a", "b"};
    const std::vector<std::string_view> fields = views(two);
    // A single field that holds a comma: the number of fields counts, not what is in them.
    const std::vector<std::string_view> one{"a,b"};
    EXPECT_TRUE(columns_to_choose(fields, ',', unchosen));
    EXPECT_TRUE(columns_to_choose(fields, ';', unchosen));
    EXPECT_TRUE(columns_to_choose(fields, '\t', unchosen));
    EXPECT_FALSE(columns_to_choose(fields, '\0', unchosen));
    EXPECT_FALSE(columns_to_choose(fields, ' ', unchosen));
    EXPECT_FALSE(columns_to_choose(fields, '|', unchosen));
    EXPECT_FALSE(columns_to_choose(one, ',', unchosen));
    // A column has been given here and field_unchosen is not set, so the same two fields at a
    // comma pass.
    EXPECT_FALSE(columns_to_choose(fields, ',', reading_options{.field = 2}));
}

// The hint on --header: a word, without --header, on the first line where it names
// columns; never a number gone wrong.
TEST(ColumnChoice, HintsAtTheHeaderForAWordOnTheFirstLine)
{
    const reading_options plain{};
    const std::string hint = "if line 3 names the columns, add --header";
    // The hint needs the value's line to be the header line, no --header, and a value that does
    // not look like an attempt at a number. Quotes and blanks around a word do not matter. Text
    // such as 1,5 or .5.5 or -x fails to parse but starts as a number would, and inf and 1e400 are
    // numbers no finite double holds, so these get no hint.
    const struct {
        const char* value;
        std::uint64_t line;
        std::uint64_t header_line;
        reading_options options;
        bool hinted;
    } cases[] = {
        {"height", 3, 3, plain, true},
        {" \"height\" ", 3, 3, plain, true},
        {"h\xc3\xb6he", 3, 3, plain, true},
        {"(cm)", 3, 3, plain, true},
        {"height", 4, 3, plain, false},
        {"height", 3, 0, plain, false},
        {"height", 3, 3, reading_options{.header = true}, false},
        {"1,5", 3, 3, plain, false},
        {",5", 3, 3, reading_options{.decimal_comma = true}, false},
        {"-x", 3, 3, plain, false},
        {"+", 3, 3, plain, false},
        {".5.5", 3, 3, plain, false},
        {"inf", 3, 3, plain, false},
        {"1e400", 3, 3, plain, false},
        {"", 3, 3, plain, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(header_hint(c.value, c.line, c.header_line, c.options), c.hinted ? hint : "") << c.value;
}

TEST(ColumnChoice, ALineNamesColumnsWhereNothingInItIsANumber)
{
    // One number anywhere is enough to deny that the line names columns, and the decimal comma
    // decides what a number is: 1,5 is text without it and a number with it. Blanks around a
    // number are ignored, so " 7 " still counts.
    EXPECT_TRUE(names_columns({"city", "height"}, false));
    EXPECT_TRUE(names_columns({"NA", " x "}, false));
    EXPECT_TRUE(names_columns({"1,5", "x"}, false));
    EXPECT_FALSE(names_columns({"1,5", "x"}, true));
    EXPECT_FALSE(names_columns({"x", " 7 "}, false));
}

// The line below: the next that is not blank, split as the records are, holds a number in
// the field; a quoted field may take lines.
TEST(ColumnChoice, LooksAtTheLineBelowForANumber)
{
    // Fields count from 1. Only the asked field matters: in x,3 field 1 is no number although
    // field 2 is. Too few fields, or no line at all, give false. The quoted "a\nb" spans two
    // lines, so the 4 after it is field 2 of one record; the quote left open takes in the comma
    // and the 4, leaving no field 2.
    const struct {
        const char* input;
        std::size_t field;
        bool number;
    } cases[] = {
        {"172,3\n", 1, true},   {"\n  \n172,3\n", 2, true}, {"x,3\n", 1, false},       {"", 1, false},
        {"172\n", 2, false},    {"NA,1\n", 1, false},       {"\"a\nb\",4\n", 2, true}, {"\"open,4\n", 2, false},
        {"\"1\",x\n", 1, true}, {" 5 ,x\n", 1, true},
    };
    for (const auto& c : cases) {
        // The reader is given a pointer to this buffer, so the buffer is declared first and
        // outlives it. Both are made anew for each case, since reading moves them on.
        std::stringbuf source(c.input);
        line_reader lines = make_line_reader(&source);
        field_splitter s;
        s.delimiter = ',';
        // Without quotes the record "a\nb",4 would end at its first line break and have no field
        // 2.
        s.quotes = true;
        EXPECT_EQ(number_below(lines, s, c.field, false), c.number) << c.input;
    }
}

}  // namespace
}  // namespace groupstat

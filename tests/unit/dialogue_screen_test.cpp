// The dialogue's screen lists each class's values one per row, in their shortest decimal
// form; those past the last row follow one another at the cursor.
#include <gtest/gtest.h>

#include "case_name.h"

#include <sstream>
#include <string>
#include <vector>

#include "run_helper.h"

namespace {

struct screen_case {
    const char* name;
    std::string input;
    int first_row;  // of the rows checked, 1-based
    std::vector<std::string> rows;
};

std::string one_to_26()
{
    std::string input = "26 1 1 26 ";
    for (int v = 1; v <= 26; ++v)
        input += std::to_string(v) + " ";
    return input;
}

const screen_case cases[] = {
    {"values of every length",
     "6 1 -32768 32767  -32768 7 -45 321 -4321 30000",
     1,
     {"         30000", "         321", "         7", "         -45", "         -4321", "         -32768"}},
    {"values past the last row",
     one_to_26(),
     23,
     {"Si       4", "         3211326261.00R=25    Xbar=13.50    Mo=14.00    D=0.50    S2=0.00    S=0",
      ".00    CU=0.00"}},
};

void PrintTo(const screen_case& c, std::ostream* os) { *os << c.name; }

class ResultScreen : public testing::TestWithParam<screen_case> {};

TEST_P(ResultScreen, ListsEachValueOnce)
{
    const screen_case& c = GetParam();
    std::istringstream out(run_with(c.input).out);
    std::vector<std::string> rows;
    for (std::string row; std::getline(out, row);)
        rows.push_back(row);
    ASSERT_EQ(rows.size(), 25U);
    for (std::size_t k = 0; k < c.rows.size(); ++k)
        EXPECT_EQ(rows[static_cast<std::size_t>(c.first_row - 1) + k], c.rows[k]) << "row " << c.first_row + k;
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultScreen, testing::ValuesIn(cases), case_name());

}  // namespace

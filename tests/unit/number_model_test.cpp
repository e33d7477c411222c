// The summary measures to the printed digit. Each figure is checked to as many places as
// it is given, which tells a single-precision store from an extended intermediate.
#include <gtest/gtest.h>

#include "case_name.h"

#include <cstdio>
#include <string>

#include "dialogue/record.h"
#include "run_helper.h"

using namespace groupstat;

namespace {

// v printed with as many decimals (or, for "1.5e-07" forms, significant digits) as expected.
std::string printed_like(float v, const std::string& expected)
{
    char buf[64];
    std::size_t e = expected.find('e');
    std::size_t dot = expected.find('.');
    int places =
        dot == std::string::npos ? 0 : static_cast<int>((e == std::string::npos ? expected.size() : e) - dot - 1);
    std::snprintf(buf, sizeof buf, e == std::string::npos ? "%.*f" : "%.*e", places, static_cast<double>(v));
    return buf;
}

struct figures_case {
    const char* name;
    const char* input;
    int r;
    const char* xbar;
    const char* mod;
    const char* d;
    const char* s2;
    const char* s;
    const char* cu;
};

const figures_case figures_cases[] = {
    {"sample run", sample_input, 27, "12.166667", "7.50", "4.694445", "34.666664", "5.887840", "0.483932"},
    {"ten observations in three classes", "10 3 0 9 10 19 20 29  1 3 12 13 14 15 16 25 26 27", 26, "15.2", "16.00",
     "5.48", "54.444466", "7.378649", "0.485437"},
    {"five equal observations keep a tiny positive variance", "5 1 1 10  5 5 5 5 5", 0, "5.000000", "6.00", "0.000000",
     "4.151625e-07", "0.000644", "0.000129"},
    {"three equal observations: a negative variance is stored as 0", "3 1 1 10  5 5 5", 0, "5.000000", "6.00",
     "0.000000", "0.000000", "0.000000", "0.000000"},
    // D sits at a rounding edge: the weight fi / n rounded to single precision prints 18.23.
    {"D at a rounding edge",
     "40 3 0 22 23 45 46 68  46 40 13 21 18 51 28 14 0 7 3 51 29 0 47 68 30 4 42 4 6 67 60 2 18 10 57 27 68 68 32 54 "
     "33 24 55 55 6 50 21 51",
     68, "32.00", "16.00", "18.22", "420.15", "20.50", "0.64"},
    {"the widest class and the widest range", "2 1 -32768 32767  -32768 32767", 65535, "-0.5", "0.00", "0.5",
     "0.000000", "0.000000", "-0.000000"},
};

void PrintTo(const figures_case& c, std::ostream* os) { *os << c.name; }

class Figures : public testing::TestWithParam<figures_case> {};

TEST_P(Figures, MatchToThePrintedDigit)
{
    const figures_case& c = GetParam();
    run_result result = run_with(c.input);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(x.r, c.r);
    EXPECT_EQ(printed_like(x.xbar, c.xbar), c.xbar);
    EXPECT_EQ(printed_like(x.mod, c.mod), c.mod);
    EXPECT_EQ(printed_like(x.d, c.d), c.d);
    EXPECT_EQ(printed_like(x.s2, c.s2), c.s2);
    EXPECT_EQ(printed_like(x.s, c.s), c.s);
    EXPECT_EQ(printed_like(x.cu, c.cu), c.cu);
}

INSTANTIATE_TEST_SUITE_P(Cases, Figures, testing::ValuesIn(figures_cases), case_name());

TEST(Figures, ModeFromNeighbourFrequencies)
{
    // Frequencies 2, 5, 3: the middle class is modal, d1 = 3, d2 = 2.
    run_with("10 3 0 9 10 19 20 29  1 3 12 13 14 15 16 25 26 27");
    EXPECT_EQ(x.mod, 16.0f);
    // One class: no neighbours, d1 = d2, the mode sits mid-class.
    run_with("2 1 0 9  1 8");
    EXPECT_EQ(x.mod, 5.0f);
    // Frequencies 4 and 4: the lower class is modal, d1 = 4, d2 = 0.
    run_with("8 2 0 9 10 19  1 2 3 4 11 12 13 14");
    EXPECT_EQ(x.mod, 10.0f);
    // A frequency above 16383 in the modal class: d1 + d2 still has room.
    std::string input = "20000 2 0 9 10 19 ";
    for (int k = 0; k < 20000; ++k)
        input += k < 19999 ? "5 " : "15";
    ASSERT_EQ(run_with(input).status, 0);
    EXPECT_EQ(x.mod, static_cast<float>(19999.0L / (19999 + 19998) * 10));
}

}  // namespace

// Every run that divides by zero ends with the fault report, status 3 and nothing drawn;
// from piped input the hint to the data modes comes just before the report.
#include <gtest/gtest.h>

#include "case_name.h"

#include <string>

#include "run_helper.h"

namespace {

const std::string abnormal = "Abnormal program termination\r\n";
// Domain is the report expected for 0/0, and Divide by 0 for a nonzero number over zero. Both
// strings copy the one above as they are initialized, so it must stay declared first.
const std::string domain = "Floating point error: Domain.\n" + abnormal;
const std::string divide_by_0 = "Floating point error: Divide by 0.\n" + abnormal;

struct fault_case {
    const char* name;
    const char* input;
    // What is expected on the error stream, without the hint, which the test adds.
    std::string err;
};

// The two cases with values -5 and 5 differ only in their classes: with -9 to -1 and 1 to 9 the
// midpoints -5 and 5 leave a spread over a mean of 0, while the single class -9 to 9 puts both at
// midpoint 0, giving 0/0.
const fault_case fault_cases[] = {
    {"no observations: relative frequency 0/0", "0 1 0 9", domain},
    {"no observations and no classes: mean 0/0", "0 0", domain},
    {"one observation: variance divides by n-1", "1 1 0 9  5", divide_by_0},
    {"one observation at midpoint 0: variance 0/0", "1 1 -1 1  0", domain},
    {"mean 0 with a spread: CU divides by 0", "2 2 -9 -1 1 9  -5 5", divide_by_0},
    {"mean 0 without spread: CU is 0/0", "2 1 -9 9  -5 5", domain},
    {"every class empty: mode 0/0", "2 1 0 9  50 60", domain},
    {"no classes: mode reads two empty classes", "2 0  5 6", domain},
    {"negative count: square roots of it, then mode 0/0", "-3 1 0 9",
     "sqrt: DOMAIN error\nsqrt: DOMAIN error\n" + domain},
};

void PrintTo(const fault_case& c, std::ostream* os) { *os << c.name; }

class Faults : public testing::TestWithParam<fault_case> {};

TEST_P(Faults, EndTheRunWithTheReport)
{
    run_result r = run_with(GetParam().input);
    EXPECT_EQ(r.status, 3);
    std::string expected = GetParam().err;
    // The hint goes before the report and not at the front, because the negative count prints its
    // sqrt lines first. Each expected text must contain the searched words, or insert throws.
    expected.insert(expected.find("Floating point error"), data_modes_hint);
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, Faults, testing::ValuesIn(fault_cases), case_name());

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/collecting/collector.h"
#include "data/reading/number_text.h"

namespace groupstat {
namespace {

decimal number(const std::string& text) { return parse_decimal(text, false).value(); }

outcome<data_table> by_width(const std::string& width, int most, const std::vector<const char*>& values)
{
    class_plan plan;
    plan.kind = plan_kind::width;
    plan.width = number(width);
    plan.width_text = width;
    plan.most_classes = most;
    data_collector c = make_collector(plan);
    for (const char* v : values)
        collect(c, number(v));
    return finish_collecting(c);
}

// A width finer than the finest unit, or too narrow for the data's range, is refused with
// the width as given (not rounded to the unit) and the narrowest that works; that one
// works, and one unit less does not. A width finer than the unit is refused even where
// all the data would fall in one class of it.
TEST(ClassExtremes, AWidthTooNarrowNamesItselfAndTheNarrowestThatWorks)
{
    const struct {
        const char* name;
        const char* width;
        int most;
        std::vector<const char*> values;
        const char* message;
        const char* narrowest;
        const char* one_unit_less;  // none: the narrowest is the unit
    } cases[] = {
        {"finer than the finest unit",
         "1e-19",
         1000,
         {"1", "2", "3.5"},
         "--width 1e-19 is finer than 1e-18; try --width 0.002501786990707649",
         "0.002501786990707649",
         "0.002501786990707648"},
        {"on the screen",
         "1e-300",
         20,
         {"1", "2", "3.5"},
         "--width 1e-300 is finer than 1e-18; try --width 0.12962962962962963",
         "0.12962962962962963",
         "0.129629629629629629"},
        {"the least double",
         "4.9e-324",
         1000,
         {"1", "2", "3.5"},
         "--width 4.9e-324 is finer than 1e-18; try --width 0.002501786990707649",
         "0.002501786990707649",
         "0.002501786990707648"},
        {"all in one class",
         "1.5e-18",
         1000,
         {"1", "1"},
         "--width 1.5e-18 is finer than 1e-18; try --width 1e-18",
         "0.000000000000000001",
         nullptr},
        {"at the finest unit",
         "0.000000000000000001",
         1000,
         {"1", "2", "3.5"},
         "--width 0.000000000000000001 is too narrow; try --width 0.002501786990707649",
         "0.002501786990707649",
         "0.002501786990707648"},
        {"values past 64 bits",
         "1",
         1000,
         {"1e308", "1.7e308"},
         "--width 1 makes over 10000 classes; try --width 7.00164744645799e+304",
         "7.00164744645799e+304",
         nullptr},
    };
    for (const auto& c : cases) {
        const outcome<data_table> refused = by_width(c.width, c.most, c.values);
        ASSERT_FALSE(refused.ok()) << c.name;
        EXPECT_EQ(refused.error().message, c.message) << c.name;
        EXPECT_EQ(refused.error().status, 2) << c.name;
        EXPECT_TRUE(by_width(c.narrowest, c.most, c.values).ok()) << c.name;
        if (c.one_unit_less != nullptr) {
            EXPECT_FALSE(by_width(c.one_unit_less, c.most, c.values).ok()) << c.name;
        }
    }
}

// Values at the ends of the doubles, by widths from the least to the greatest: a table or
// the refusal, never a conversion out of range (the sanitized build checks).
TEST(ClassExtremes, ExtremeValuesAndWidthsGiveATableOrTheRefusal)
{
    const std::vector<const char*> values = {"-1.7976931348623157e308", "1e308", "1.7976931348623157e308"};
    for (const char* width : {"4.9e-324", "1e-19", "1", "1e18", "1e300", "1.7976931348623157e308"}) {
        const outcome<data_table> t = by_width(width, 1000, values);
        if (!t.ok()) {
            EXPECT_EQ(t.error().status, 2) << width;
        } else {
            EXPECT_EQ(t.value().n, 3U) << width;
        }
    }
}

}  // namespace
}  // namespace groupstat

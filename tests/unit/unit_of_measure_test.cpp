// The table's unit: as fine as --unit says even where the data are coarser, and --width
// and --breaks with as many decimals as --unit allows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/collecting/collector.h"
#include "data/reading/number_text.h"
#include "run_helper.h"

namespace groupstat {
namespace {

decimal number(const std::string& text) { return parse_decimal(text, false).value(); }

// --unit finer than the data's own: the table is at that unit, the limits of its first
// class of width 1 in those units.
TEST(DataUnit, AUnitFinerThanTheDataIsTheTables)
{
    const struct {
        const char* name;
        std::vector<const char*> values;
        int unit_decimals;
        int decimals;
        long double lower_units;
        long double upper_units;
    } cases[] = {
        {"whole data at 0.01", {"1", "2", "3"}, 2, 2, 100, 199},
        {"one decimal at 0.001", {"1.5", "2", "3.5"}, 3, 3, 1000, 1999},
        {"whole data at 1e-18", {"1", "4"}, 18, 18, 1e18L, 2e18L - 1},
        {"no unit: the data's", {"1.5", "2", "3.5"}, -1, 1, 10, 19},
    };
    for (const auto& c : cases) {
        class_plan plan;
        plan.kind = plan_kind::width;
        plan.width = number("1");
        plan.unit_decimals = c.unit_decimals;
        data_collector collector = make_collector(plan);
        for (const char* v : c.values)
            collect(collector, number(v));
        const outcome<data_table> t = finish_collecting(collector);
        ASSERT_TRUE(t.ok()) << c.name;
        EXPECT_EQ(t.value().decimals, c.decimals) << c.name;
        EXPECT_EQ(t.value().classes.front().lower_units, c.lower_units) << c.name;
        EXPECT_EQ(t.value().classes.front().upper_units, c.upper_units) << c.name;
    }
}

// A width or breaks with as many decimals as --unit are a table; one more is refused.
TEST(DataUnit, AWidthMayHaveAsManyDecimalsAsTheUnit)
{
    const struct {
        const char* name;
        plan_kind kind;
        std::vector<const char*> numbers;  // the width, or the breaks
        int unit_decimals;
        int status;
    } cases[] = {
        {"width, as many", plan_kind::width, {"0.5"}, 1, 0},
        {"width, one more", plan_kind::width, {"0.05"}, 1, 2},
        {"width, past 1e-18", plan_kind::width, {"0.0000000000000000005"}, 18, 2},
        {"breaks, as many", plan_kind::breaks, {"0", "1.25", "20"}, 2, 0},
        {"breaks, one more", plan_kind::breaks, {"0", "1.255", "20"}, 2, 2},
    };
    for (const auto& c : cases) {
        run_options options;
        options.data_mode = true;
        options.output = table_format::tsv;
        options.plan.kind = c.kind;
        options.plan.unit_decimals = c.unit_decimals;
        if (c.kind == plan_kind::width)
            options.plan.width = number(c.numbers.front());
        else
            for (const char* b : c.numbers)
                options.plan.breaks.push_back(number(b));
        const run_result r = run_with("1\n2.5\n7\n", options);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        if (c.status == 2) {
            EXPECT_EQ(r.err, "groupstat: --width and --breaks cannot have more decimals than --unit allows\n")
                << c.name;
        }
    }
}

}  // namespace
}  // namespace groupstat

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "case_name.h"
#include "collector_held.h"
#include "data/collecting/collector.h"
#include "data/reading/number_text.h"

namespace groupstat {
namespace {

decimal number(const std::string& text) { return parse_decimal(text, false).value(); }

struct width_case {
    std::string name;
    std::string width;
    int decimals;     // of most of the data
    long long units;  // the values' spread either side of the centre, in units of the data
    long long centre = 0;
};

class FastWidth : public testing::TestWithParam<width_case> {};

// Values of the data's decimals, now and then one more or one fewer or far out, so that
// classes are added on the general way while a run of values is counted.
std::vector<observation> values_for(const width_case& k, std::mt19937& rng)
{
    std::uniform_int_distribution<long long> spread(-k.units, k.units);
    std::vector<observation> xs;
    for (int i = 0; i < 5000; ++i) {
        long long m = spread(rng);
        int d = k.decimals;
        if (rng() % 50 == 0)
            m *= 40;
        m += k.centre;
        if (rng() % 20 == 0 && d > 0) {
            m /= 10;
            --d;
        } else if (rng() % 20 == 0 && k.centre == 0) {
            m = m * 10 + static_cast<long long>(rng() % 10);
            ++d;
        }
        decimal x{static_cast<double>(m) / powers_of_ten_double[d], m, d, true};
        xs.push_back({x, xs.size() + 1});
    }
    return xs;
}

// Counting the classes of a width a batch at a time holds what one value at a time
// holds: counts, extremes as written, the exact sum and the lists of largest values.
TEST_P(FastWidth, CountsWhatOneValueAtATimeCounts)
{
    const width_case& k = GetParam();
    std::mt19937 rng(11);
    for (int round = 0; round < 6; ++round) {
        class_plan plan;
        plan.kind = plan_kind::width;
        plan.width = number(k.width);
        plan.width_text = k.width;
        plan.most_classes = 1000000;
        plan.list_largest = round % 2 == 0;
        const std::vector<observation> xs = values_for(k, rng);
        data_collector slow = make_collector(plan);
        for (const observation& o : xs)
            collect(slow, o.value);
        data_collector fast = make_collector(plan);
        for (std::size_t at = 0; at < xs.size(); at += 1024)
            collect_all(fast,
                        std::span<const observation>(xs).subspan(at, std::min<std::size_t>(1024, xs.size() - at)));
        EXPECT_EQ(held(fast), held(slow)) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Widths, FastWidth,
    testing::Values(width_case{"one, tenths", "1", 1, 900}, width_case{"a width of one unit", "0.1", 1, 300},
                    width_case{"a quarter, tenths", "0.25", 1, 900}, width_case{"finer than the data", "0.001", 1, 50},
                    width_case{"seven, whole numbers", "7", 0, 5000},
                    width_case{"wide, negative and positive", "2.5", 3, 9000000},
                    width_case{"beyond 32 bits", "100000000000", 1, 1000000000},
                    width_case{"sums past 64 bits", "1", 0, 1000, 4000000000000000000},
                    width_case{"sums past 64 bits, negative", "0.5", 0, 1000, -4000000000000000000}),
    case_name{});

}  // namespace
}  // namespace groupstat

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "case_name.h"
#include "collector_held.h"
#include "data/collecting/collector.h"
#include "data/reading/number_text.h"

namespace groupstat {
namespace {

decimal number(const std::string& text) { return parse_decimal(text, false).value(); }

// The text of mantissa / 10^decimals.
std::string text_of(long long mantissa, int decimals)
{
    std::string digits = std::to_string(mantissa < 0 ? -mantissa : mantissa);
    if (decimals > 0) {
        if (static_cast<int>(digits.size()) <= decimals)
            digits.insert(0, static_cast<std::size_t>(decimals + 1) - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
    }
    return (mantissa < 0 ? "-" : "") + digits;
}

// floor(b * 10^decimals), b given exactly, within what a value's units can be.
long long floor_units(const decimal& b, int decimals)
{
    int128 m = b.mantissa;
    for (int s = b.scale; s < decimals; ++s)
        m *= 10;
    for (int s = b.scale; s > decimals; --s)
        m = m / 10 - (m % 10 < 0 ? 1 : 0);
    const int128 most = 9000000000000000000;
    return static_cast<long long>(std::clamp(m, -most, most));
}

struct breaks_case {
    std::string name;
    std::vector<std::string> breaks;
    int decimals;  // of most of the data
    bool fast;     // whether the values end on the fast path
};

class FastBreaks : public testing::TestWithParam<breaks_case> {};

// Random values at the data's decimals (now and then more or fewer) from below the first
// break to above the last, with those next to and on every break, in random order.
std::vector<observation> values_for(const std::vector<decimal>& breaks, int decimals, std::mt19937& rng)
{
    const int128 low = floor_units(breaks.front(), decimals);
    const int128 high = floor_units(breaks.back(), decimals) + 1;
    const int128 margin = (high - low) / 4 + 3;
    const long long most = 999999999999999999;  // the most digits a value may have
    std::uniform_int_distribution<long long> anywhere(static_cast<long long>(std::max<int128>(low - margin, -most)),
                                                      static_cast<long long>(std::min<int128>(high + margin, most)));
    std::vector<std::string> texts;
    for (const decimal& b : breaks)
        for (long long d = -1; d <= 2; ++d)
            texts.push_back(text_of(std::clamp(floor_units(b, decimals) + d, -most, most), decimals));
    for (int i = 0; i < 3000; ++i) {
        // Now and then a decimal fewer or one more, as real data has.
        long long m = anywhere(rng);
        int d = decimals;
        if (rng() % 10 == 0 && d > 0) {
            m /= 10;
            --d;
        } else if (rng() % 10 == 0 && m / 100000000000000000 == 0) {
            m = m * 10 + static_cast<long long>(rng() % 10);
            ++d;
        }
        texts.push_back(text_of(m, d));
    }
    std::shuffle(texts.begin(), texts.end(), rng);
    std::vector<observation> xs;
    for (const std::string& t : texts)
        xs.push_back({number(t), xs.size() + 1});
    return xs;
}

// The fast path counts between the breaks what one value at a time by collect() counts,
// notes the same values outside in the same order, and so do pieces merged in order, as
// helper threads give them; with and without the lists of the largest values.
TEST_P(FastBreaks, CountWhatOneValueAtATimeCounts)
{
    const breaks_case& k = GetParam();
    std::mt19937 rng(7);
    for (int round = 0; round < 8; ++round) {
        class_plan plan;
        plan.kind = plan_kind::breaks;
        for (const std::string& b : k.breaks)
            plan.breaks.push_back(number(b));
        plan.list_largest = round % 2 == 0;
        const std::vector<observation> xs = values_for(plan.breaks, k.decimals, rng);
        data_collector slow = make_collector(plan);
        for (const observation& o : xs)
            collect(slow, o.value);
        data_collector fast = make_collector(plan);
        collect_all(fast, xs);
        EXPECT_EQ(held(fast), held(slow)) << "round " << round;
        EXPECT_EQ(fast.fast, k.fast) << "round " << round;
        // A copy made part way, its lookup of the breaks with it, counts the rest as the
        // original would.
        const std::size_t half = xs.size() / 2;
        data_collector begun = make_collector(plan);
        collect_all(begun, std::span<const observation>(xs.data(), half));
        data_collector copy = begun;
        collect_all(copy, std::span<const observation>(xs.data() + half, xs.size() - half));
        EXPECT_EQ(held(copy), held(slow)) << "round " << round;
        data_collector merged = make_collector(plan);
        for (std::size_t at = 0; at < xs.size();) {
            const std::size_t piece = std::min<std::size_t>(xs.size() - at, 1 + rng() % 900);
            data_collector part = make_collector(plan);
            const std::span<const observation> block(xs.data() + at, piece);
            collect_all(part, block);
            merge_into(merged, part);
            at += piece;
        }
        EXPECT_EQ(held(merged), held(slow)) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, FastBreaks,
    testing::Values(
        breaks_case{"on the data's grid", {"0", "50", "100", "150", "200", "250", "1000"}, 1, true},
        breaks_case{"negative breaks", {"-50", "-3.5", "0", "12.25", "90"}, 2, true},
        breaks_case{"all below zero", {"-9.5", "-7", "-6.9", "-0.1"}, 1, true},
        breaks_case{"finer than the data", {"0.05", "1.25", "2.333", "2.35", "7.5"}, 1, true},
        breaks_case{"coarser than the data", {"0", "1", "2", "5"}, 3, true},
        breaks_case{"whole numbers, steps of one",
                    {"-13", "-11", "-7", "-5", "-2", "2", "3", "5", "7", "11", "13", "17", "19", "23"},
                    0,
                    true},
        breaks_case{"a table too large: a search", {"0", "0.001", "1000000"}, 3, true},
        breaks_case{"a search of many", {"0", "0.001", "1", "2", "3", "5", "8", "13", "21", "144", "1000000"}, 3, true},
        breaks_case{"one class", {"2", "3"}, 1, true},
        breaks_case{"one class, a search", {"-5000000", "5000000"}, 3, true},
        breaks_case{"within one unit of the data", {"0.21", "0.25", "0.29"}, 1, true},
        breaks_case{"units beyond 64 bits", {"-9300000000000000", "0", "9300000000000000"}, 3, false}),
    case_name{});

}  // namespace
}  // namespace groupstat

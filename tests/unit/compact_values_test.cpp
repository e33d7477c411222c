// The values a count or a rule keeps, compact, against the same values kept as doubles:
// the same doubles back, the same K and the same classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "data/classes/class_rules.h"
#include "data/collecting/collector.h"
#include "data/collecting/compact_values.h"
#include "data/collecting/value_order.h"
#include "data/reading/number_text.h"

namespace groupstat {
namespace {

decimal number(const std::string& text) { return parse_decimal(text, false).value(); }

std::vector<std::uint64_t> bits_of(const compact_values& v)
{
    std::vector<std::uint64_t> bits;
    for_each_value(v, [&](double d) { bits.push_back(std::bit_cast<std::uint64_t>(d)); });
    return bits;
}

std::size_t wide_blocks(const compact_values& v)
{
    return static_cast<std::size_t>(
        std::count_if(v.blocks.begin(), v.blocks.end(), [](const kept_block& b) { return b.wide; }));
}

// A collector of the plan that keeps its values from the first, in pieces of `piece`
// merged as threads' collectors are (collected whole where the sum would not stay exact
// so); or with its values then put back as plain doubles.
data_collector kept(const class_plan& plan, const std::vector<decimal>& xs, std::size_t piece, bool as_doubles)
{
    data_collector all = make_collector(plan);
    all.tallied = false;
    for (std::size_t at = 0; at < xs.size(); at += piece) {
        data_collector part = make_collector(plan);
        part.tallied = false;
        const std::size_t end = std::min(xs.size(), at + piece);
        for (std::size_t i = at; i < end; ++i)
            collect(part, xs[i]);
        merge_into(all, part);
    }
    if (as_doubles) {
        std::vector<double> doubles;
        for (const decimal& x : xs)
            doubles.push_back(x.value);
        all.values.assign(doubles.begin(), doubles.end());
    }
    return all;
}

void expect_same_tables(const class_plan& plan, const std::vector<decimal>& xs, std::size_t piece,
                        const std::string& name)
{
    data_collector compact = kept(plan, xs, piece, false);
    data_collector doubles = kept(plan, xs, xs.size(), true);
    EXPECT_EQ(bits_of(compact.values), bits_of(doubles.values)) << name;
    const data_table a = finish_collecting(compact).value();
    const data_table b = finish_collecting(doubles).value();
    EXPECT_EQ(a.rule_k, b.rule_k) << name;
    ASSERT_EQ(a.classes.size(), b.classes.size()) << name;
    for (std::size_t k = 0; k < a.classes.size(); ++k) {
        EXPECT_EQ(a.classes[k].lower_units, b.classes[k].lower_units) << name << " class " << k;
        EXPECT_EQ(a.classes[k].fi, b.classes[k].fi) << name << " class " << k;
        EXPECT_EQ(a.classes[k].largest, b.classes[k].largest) << name << " class " << k;
    }
}

std::vector<decimal> numbers(const std::vector<std::string>& texts)
{
    std::vector<decimal> xs;
    for (const std::string& t : texts)
        xs.push_back(number(t));
    return xs;
}

// Many values over more than a block: shuffled tenths, some at a finer scale later on,
// some negative, one far away.
std::vector<std::string> many_texts()
{
    std::mt19937 rng(11);
    std::vector<std::string> texts;
    for (int k = 0; k < 9000; ++k) {
        const auto units = static_cast<int>(rng() % 200000) - 50000;
        const int scale = k > 6000 && k % 7 == 0 ? 3 : 1;
        const std::string digits = std::to_string(std::abs(units));
        const std::string padded = std::string(static_cast<std::size_t>(scale + 1), '0') + digits;
        const std::string whole = padded.substr(0, padded.size() - static_cast<std::size_t>(scale));
        texts.push_back((units < 0 ? "-" : "") + whole + "." + padded.substr(whole.size()));
    }
    texts[8000] = "123456789012.5";
    return texts;
}

const struct {
    const char* name;
    std::vector<std::string> texts;
    std::size_t wide;  // blocks kept as doubles, of one collector
} cases[] = {
    {"negatives", {"-5.5", "3", "-0.25", "12", "-1000"}, 0},
    {"finer scales later", {"100", "0.5", "2.75", "0.125", "-3", "1e-4"}, 0},
    {"past 2^31 units apart", {"0", "3000000000", "1.5", "-2"}, 1},
    {"past 2^31 units after a rescale", {"300000000", "0", "0.01"}, 1},
    {"not exact decimals", {"1.5", "0.1234567890123456e-5", "2"}, 1},
    {"past 2^53 units", {"9007199254740993", "1"}, 1},
    {"past 2^53 units at a finer scale", {"9007199254740993", "9007199254740993.5"}, 1},
    {"minus zero as read", {"1", "-0", "0", "-0.0"}, 1},
    {"many over blocks", many_texts(), 1},
};

TEST(CompactValues, GiveTheSameKAndClassesAsTheDoubles)
{
    for (const auto& c : cases) {
        const std::vector<decimal> xs = numbers(c.texts);
        EXPECT_EQ(wide_blocks(kept({}, xs, xs.size(), false).values), c.wide) << c.name;
        for (const std::size_t piece : {xs.size(), std::size_t{2}, std::size_t{1000}}) {
            for (const class_rule r : {class_rule::sturges, class_rule::sqrt, class_rule::rice, class_rule::scott,
                                       class_rule::fd, class_rule::doane}) {
                class_plan plan;
                plan.rule = r;
                expect_same_tables(plan, xs, piece, std::string(c.name) + " " + rule_name(r));
            }
            class_plan count;
            count.kind = plan_kind::count;
            count.count = 7;
            expect_same_tables(count, xs, piece, std::string(c.name) + " -k 7");
        }
    }
}

// A decimal whose double is not its mantissa over its power of ten is kept as its double.
TEST(CompactValues, KeepTheDoubleAsReadWhereTheUnitsWouldNotGiveItBack)
{
    compact_values v;
    keep_decimal(v, number("0.3"));
    keep_decimal(v, decimal{0.30000000000000004, 3, 1, true});
    keep_decimal(v, number("0.7"));
    EXPECT_EQ(bits_of(v), (std::vector<std::uint64_t>{std::bit_cast<std::uint64_t>(0.3),
                                                      std::bit_cast<std::uint64_t>(0.30000000000000004),
                                                      std::bit_cast<std::uint64_t>(0.7)}));
    EXPECT_EQ(wide_blocks(v), 1U);
}

// kth_smallest at the ends, the quartiles and the middle, with the one after each, as sorted.
void expect_places(const compact_values& v, const std::vector<double>& sorted, int n)
{
    const std::size_t last = sorted.size() - 1;
    for (const std::size_t k :
         {std::size_t{0}, sorted.size() / 4, sorted.size() / 2, last - std::min<std::size_t>(last, 1), last}) {
        const order_pair p = kth_smallest(v, k);
        EXPECT_EQ(p.at, sorted[k]) << n << " at " << k;
        EXPECT_EQ(p.next, sorted[std::min(k + 1, last)]) << n << " after " << k;
    }
}

// Each place in order, with the one after it, as sorting gives: among units of one scale
// and among doubles, with repeats, negatives and both zeros, above and below the few that
// are put in order directly.
TEST(CompactValues, FindEachPlaceInOrderAsSortingDoes)
{
    std::mt19937 rng(5);
    for (const bool as_doubles : {false, true}) {
        for (const int n : {1, 2, 7, 5000, 20000}) {
            compact_values v;
            std::vector<double> sorted;
            for (int i = 0; i < n; ++i) {
                const std::int64_t units =
                    static_cast<std::int64_t>(rng() % 3000) - 1500 + (i % 5 == 0 ? std::int64_t{1} << 30 : 0);
                const double d = i % 97 == 3 && as_doubles ? -0.0 : static_cast<double>(units) / 100;
                as_doubles ? keep_double(v, d) : keep_units(v, units, 2, 1);
                sorted.push_back(d);
            }
            std::sort(sorted.begin(), sorted.end());
            expect_places(v, sorted, n);
        }
    }
    // Many equal and one above them: the one after the last of the equal.
    for (const bool as_doubles : {false, true}) {
        compact_values v;
        std::vector<double> sorted(5000, 1.5);
        sorted.push_back(2.5);
        for (const double d : sorted)
            as_doubles ? keep_double(v, d) : keep_units(v, static_cast<std::int64_t>(d * 10), 1, 1);
        expect_places(v, sorted, 5001);
    }
}

}  // namespace
}  // namespace groupstat

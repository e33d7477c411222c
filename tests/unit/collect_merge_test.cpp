#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "base/limits.h"
#include "data/classes/class_rules.h"
#include "data/collecting/collector.h"
#include "data/reading/number_text.h"
#include "stats/value_tally.h"

namespace groupstat {
namespace {

decimal number(const std::string& text) { return parse_decimal(text, false).value(); }

// Everything finish_collecting gives that an output reads.
std::string table_of(data_collector c)
{
    const outcome<data_table> finished = finish_collecting(c);
    if (!finished.ok())
        return "too many classes: " + finished.error().message + " " + std::to_string(finished.error().status);
    const data_table& t = finished.value();
    std::string text = std::to_string(t.n) + " " + std::to_string(static_cast<double>(t.sum)) + " " +
                       std::to_string(t.smallest) + " " + std::to_string(t.biggest) + " " + std::to_string(t.decimals) +
                       " k" + std::to_string(t.rule_k) + " out" + std::to_string(t.outside);
    for (double v : t.outside_noted)
        text.append(" ").append(std::to_string(v));
    for (const data_class& k : t.classes) {
        text.append(" [").append(std::to_string(static_cast<double>(k.lower_units)));
        text.append(" ").append(std::to_string(k.fi));
        for (double v : k.largest)
            text.append(" ").append(std::to_string(v));
        text += "]";
    }
    return text;
}

std::vector<decimal> random_values(std::mt19937& rng, bool wide)
{
    std::uniform_int_distribution<int> count(1, 3000);
    std::uniform_int_distribution<int> decimals(0, 3);
    std::uniform_int_distribution<long> mantissa(wide ? -1000000000000L : -20000, wide ? 1000000000000L : 20000);
    std::vector<decimal> values;
    const int n = count(rng);
    const int usual = decimals(rng);
    for (int i = 0; i < n; ++i) {
        // Mostly one number of decimals, now and then another, as real data has.
        const int d = rng() % 10 == 0 ? decimals(rng) : usual;
        std::string digits = std::to_string(mantissa(rng));
        const bool negative = digits.front() == '-';
        if (negative)
            digits.erase(0, 1);
        if (d > 0) {
            digits.insert(0, static_cast<std::size_t>(std::max<int>(0, d + 1 - static_cast<int>(digits.size()))), '0');
            digits.insert(digits.size() - static_cast<std::size_t>(d), 1, '.');
        }
        values.push_back(number((negative ? "-" : "") + digits));
    }
    return values;
}

std::vector<class_plan> plans()
{
    std::vector<class_plan> all;
    class_plan width;
    width.kind = plan_kind::width;
    width.width = number("50");
    all.push_back(width);
    class_plan count;
    count.kind = plan_kind::count;
    count.count = 9;
    all.push_back(count);
    for (class_rule r : {class_rule::sturges, class_rule::scott, class_rule::fd, class_rule::doane}) {
        class_plan rule;
        rule.rule = r;
        all.push_back(rule);
    }
    class_plan breaks;
    breaks.kind = plan_kind::breaks;
    breaks.breaks = {number("-50"), number("-3.5"), number("0"), number("12.25"), number("90")};
    all.push_back(breaks);
    return all;
}

// Collected in pieces by collectors of their own and merged in order, the observations
// give the table one collector gives, with every plan, wide and narrow ranges, and the
// lists of the largest values.
TEST(CollectMerge, PiecesMergedInOrderGiveWhatOneCollectorGives)
{
    std::mt19937 rng(12);
    for (int round = 0; round < 60; ++round) {
        const std::vector<decimal> values = random_values(rng, round % 3 == 0);
        for (class_plan plan : plans()) {
            plan.list_largest = round % 2 == 0;
            if (plan.kind == plan_kind::width && round % 3 == 0)
                plan.width = number("100000000000");
            data_collector whole = make_collector(plan);
            for (const decimal& v : values)
                collect(whole, v);
            data_collector merged = make_collector(plan);
            std::size_t at = 0;
            while (at < values.size()) {
                const std::size_t piece = std::min<std::size_t>(values.size() - at, 1 + rng() % 700);
                data_collector part = make_collector(plan);
                std::vector<observation> xs;
                for (std::size_t i = at; i < at + piece; ++i)
                    xs.push_back({values[i], i + 1});
                collect_all(part, xs);
                merge_into(merged, part);
                at += piece;
            }
            EXPECT_EQ(table_of(merged), table_of(whole))
                << "round " << round << " plan " << static_cast<int>(plan.kind);
        }
    }
}

// Pieces whose classes fit each on its own but not together are too many, as for one
// collector, and exactly as many as fit are not.
TEST(CollectMerge, ClassesThatFitOnlyApartAreTooMany)
{
    class_plan plan;
    plan.kind = plan_kind::width;
    plan.width = number("1");
    plan.most_classes = 3;
    for (const auto& [second, fits] :
         {std::pair{"2", true}, std::pair{"3", false}, std::pair{"-1", true}, std::pair{"-2", false}}) {
        data_collector into = make_collector(plan);
        data_collector from = make_collector(plan);
        collect(into, number("0"));
        collect(into, number("1"));
        collect(from, number(second));
        merge_into(into, from);
        EXPECT_EQ(into.too_many, !fits) << second;
    }
}

// Classes of a width that are more than fit are an error of status 2 that names how many
// the width needs and the narrowest width that fits; exactly as many as fit are a table.
TEST(CollectMerge, TooManyClassesOfAWidthNameTheNarrowestWidthThatFits)
{
    const struct {
        const char* name;
        const char* width;
        std::vector<const char*> values;
        int most;
        const char* message;  // none: the classes fit
    } cases[] = {
        {"on the screen",
         "10",
         {"3", "448"},
         20,
         "--width 10 makes 45 classes; 20 fit; try --width 23, --tsv or --svg"},
        {"as many as fit", "10", {"0", "199.5"}, 20, nullptr},
        {"at a finer unit",
         "0.001",
         {"2", "-1.5"},
         1000,
         "--width 0.001 makes 3501 classes; at most 1000 fit; try --width 0.004"},
        {"past counting",
         "1",
         {"0", "20000"},
         1000,
         "--width 1 makes over 10000 classes; at most 1000 fit; try --width 21"},
    };
    for (const auto& c : cases) {
        class_plan plan;
        plan.kind = plan_kind::width;
        plan.width = number(c.width);
        plan.most_classes = c.most;
        data_collector collector = make_collector(plan);
        for (const char* v : c.values)
            collect(collector, number(v));
        const outcome<data_table> t = finish_collecting(collector);
        ASSERT_EQ(t.ok(), c.message == nullptr) << c.name;
        if (t.ok()) {
            EXPECT_EQ(t.value().classes.size(), static_cast<std::size_t>(c.most)) << c.name;
            continue;
        }
        EXPECT_EQ(t.error().message, c.message) << c.name;
        EXPECT_EQ(t.error().status, 2) << c.name;
    }
}

// Of the values outside the breaks, all are counted and the note names the same ones in
// ascending order whatever order they come in: all of them up to noted_values, else the
// smallest and the largest, half each; by one collector, and by pieces merged either way.
TEST(CollectMerge, TheValuesOutsideTheBreaksNotedDoNotDependOnTheirOrder)
{
    class_plan plan;
    plan.kind = plan_kind::breaks;
    plan.breaks = {number("0"), number("10")};
    for (const int count : {3, 10, 11, 12}) {
        std::vector<observation> xs;
        std::vector<double> outside;
        for (int k = 1; k <= count; ++k) {
            const double v = k % 2 == 0 ? -k : 10 + k;
            xs.push_back({number(std::to_string(static_cast<int>(v))), 0});
            xs.push_back({number("5"), 0});
            outside.push_back(v);
        }
        std::sort(outside.begin(), outside.end());
        if (outside.size() > limits::noted_values)
            outside.erase(outside.begin() + limits::noted_values / 2,
                          outside.end() - static_cast<std::ptrdiff_t>(limits::noted_values / 2));
        for (const std::size_t piece : {xs.size(), std::size_t{5}, std::size_t{2}})
            for (const bool backwards : {false, true}) {
                std::vector<data_collector> parts;
                for (std::size_t at = 0; at < xs.size(); at += piece) {
                    parts.push_back(make_collector(plan));
                    collect_all(parts.back(), std::span(xs).subspan(at, std::min(piece, xs.size() - at)));
                }
                if (backwards)
                    std::reverse(parts.begin(), parts.end());
                data_collector merged = make_collector(plan);
                for (data_collector& part : parts)
                    merge_into(merged, part);
                const data_table t = finish_collecting(merged).value();
                const std::string what =
                    std::to_string(count) + " by " + std::to_string(piece) + (backwards ? " backwards" : "");
                EXPECT_EQ(t.n, static_cast<std::uint64_t>(count)) << what;
                EXPECT_EQ(t.outside, static_cast<std::uint64_t>(count)) << what;
                EXPECT_EQ(t.outside_noted, outside) << what;
            }
    }
}

// A value outside the breaks that counts many times is noted as that many observations of
// it would be: as often as its weight, up to the room of the note.
TEST(CollectMerge, AWeightedValueOutsideTheBreaksIsNotedAsOftenAsItCounts)
{
    class_plan plan;
    plan.kind = plan_kind::breaks;
    plan.breaks = {number("0"), number("10")};
    data_collector few = make_collector(plan);
    collect_weighted(few, number("-4"), 3);
    collect_weighted(few, number("5"), 2);
    EXPECT_EQ(few.outside, 3U);
    EXPECT_EQ(few.outside_noted, (std::vector<double>{-4, -4, -4}));
    for (const bool backwards : {false, true}) {
        data_collector many = make_collector(plan);
        const std::vector<std::pair<const char*, std::uint64_t>> weighted{{"20", 12}, {"-4", 3}, {"5", 1}};
        for (std::size_t k = 0; k < weighted.size(); ++k) {
            const auto& [text, weight] = weighted[backwards ? weighted.size() - 1 - k : k];
            collect_weighted(many, number(text), weight);
        }
        EXPECT_EQ(many.outside, 15U) << backwards;
        EXPECT_EQ(many.outside_noted, (std::vector<double>{-4, -4, -4, 20, 20, 20, 20, 20, 20, 20})) << backwards;
    }
}

// A value seen many times is listed as often on the screen, up to its room, whether the
// values are tallied or kept.
TEST(CollectMerge, RepeatedValuesAreListedAsOftenAsSeen)
{
    class_plan plan;
    plan.kind = plan_kind::count;
    plan.count = 1;
    for (const bool wide : {false, true}) {
        data_collector c = make_collector(plan);
        for (const char* v : {"5", "5", "1", "5"})
            collect(c, number(v));
        if (wide)
            collect(c, number("-900000000000"));  // too wide a range to tally
        EXPECT_EQ(c.tallied, !wide);
        // Classes start at a multiple of their width: the negative value has one of its own.
        const data_table t = finish_collecting(c).value();
        EXPECT_EQ(t.classes.back().largest, (std::vector<double>{5, 5, 5, 1}));
        EXPECT_EQ(t.classes.size(), wide ? 2u : 1u);
    }
}

TEST(ValueTally, CountsPerUnitGrowWithinTheirRoomAndRescale)
{
    value_tally t;
    ASSERT_TRUE(tally_add(t, 5, 10));
    ASSERT_TRUE(tally_add(t, 3, 10));
    ASSERT_TRUE(tally_add(t, 5, 10));
    EXPECT_EQ(t.first, 3);
    EXPECT_EQ(t.counts, (std::vector<std::uint64_t>{1, 0, 2}));
    EXPECT_FALSE(tally_add(t, 13, 10));  // 3..13 takes 11 counts
    EXPECT_EQ(t.n, 3U);
    ASSERT_TRUE(tally_rescale(t, 1, 100));  // 0.3 .. 0.5 in tenths
    EXPECT_EQ(t.first, 30);
    EXPECT_EQ(t.counts.size(), 21U);
    EXPECT_EQ(t.counts[20], 2U);
    EXPECT_FALSE(tally_rescale(t, 3, 100));  // 2001 counts
    EXPECT_DOUBLE_EQ(tally_value(t, 20), 5.0);
    std::deque<double> values;
    tally_expand(t, values);
    EXPECT_EQ(values, (std::deque<double>{3, 5, 5}));
    value_tally other;
    other.scale = 2;
    ASSERT_TRUE(tally_add(other, 425, 1000));  // 4.25
    ASSERT_TRUE(tally_merge(t, other, 1000));
    EXPECT_EQ(t.scale, 2);
    EXPECT_EQ(t.n, 4U);
    values.clear();
    tally_expand(t, values);
    EXPECT_EQ(values, (std::deque<double>{3, 4.25, 5, 5}));
    EXPECT_FALSE(tally_add(t, std::int64_t{1} << 53, std::size_t{1} << 60));  // beyond what doubles give back
}

TEST(ValueTally, RulesGiveTheSameKFromATallyAsFromTheValues)
{
    std::mt19937 rng(3);
    for (int round = 0; round < 40; ++round) {
        compact_values values;
        value_tally t;
        const int n = 1 + static_cast<int>(rng() % 500);
        const int spread = 1 + static_cast<int>(rng() % 300);
        for (int i = 0; i < n; ++i) {
            const std::int64_t units = static_cast<std::int64_t>(rng() % static_cast<unsigned>(spread)) *
                                       (rng() % 4 == 0 ? static_cast<std::int64_t>(rng() % 9) : 1);
            ASSERT_TRUE(tally_add(t, units, 1 << 20));
            keep_double(values, static_cast<double>(units));
        }
        for (class_rule r : {class_rule::sturges, class_rule::sqrt, class_rule::rice, class_rule::scott, class_rule::fd,
                             class_rule::doane}) {
            EXPECT_EQ(rule_classes(r, t), rule_classes(r, values)) << rule_name(r) << " round " << round;
        }
    }
}

}  // namespace
}  // namespace groupstat

/*
 * Checks the number of classes the rules give for small sets whose size, range and spread can be
 * worked out by hand, and how a table takes that number. Plain doubles go through kept into the
 * form rule_classes reads, and rule_named turns a rule's text into the rule to apply. rule_classes
 * may answer more than a table makes; take_rule_k then brings the number down and records that it
 * did.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/limits.h"
#include "data/classes/class_rules.h"

using namespace groupstat;

namespace {

std::vector<double> one_to(int n)
{
    std::vector<double> values;
    for (int k = 1; k <= n; ++k)
        values.push_back(k);
    return values;
}

// The values kept as their doubles.
compact_values kept(const std::vector<double>& values)
{
    compact_values v;
    v.assign(values.begin(), values.end());
    return v;
}

}  // namespace

// 1..100: n = 100, R = 99, s = 29.0115, IQR = 75.25 - 25.75, no skew.
TEST(ClassRules, GiveTheirFormulasKOnOneToAHundred)
{
    // Each k is the formula rounded up: for fd the width is 2 * 49.5 / 100^(1/3) = 21.3, and 99 /
    // 21.3 = 4.6 gives 5.
    const struct {
        const char* rule;
        int k;
    } cases[] = {{"sturges", 8}, {"sqrt", 10}, {"rice", 10}, {"scott", 5}, {"fd", 5}, {"doane", 8}};
    for (const auto& c : cases) {
        std::vector<double> values = one_to(100);
        EXPECT_EQ(rule_classes(*rule_named(c.rule), kept(values)), c.k) << c.rule;
    }
}

TEST(ClassRules, AreAtLeastOneAndAsManyAsTheFormulaGives)
{
    // One observation, and fifty equal ones (R = s = IQR = 0).
    const struct {
        const char* rule;
        int single;
        int equal;
    } cases[] = {{"sturges", 1, 7}, {"sqrt", 1, 8}, {"rice", 2, 8}, {"scott", 1, 1}, {"fd", 1, 1}, {"doane", 1, 7}};
    for (const auto& c : cases) {
        std::vector<double> single{5};
        EXPECT_EQ(rule_classes(*rule_named(c.rule), kept(single)), c.single) << c.rule;
        std::vector<double> equal(50, 7.5);
        EXPECT_EQ(rule_classes(*rule_named(c.rule), kept(equal)), c.equal) << c.rule;
    }
    // A spread of 2e6 around a narrow middle: Freedman-Diaconis asks for more than fit,
    // which a table takes as the most it makes, noting that the rule gave more.
    std::vector<double> spread;
    for (int k = 0; k < 1000; ++k)
        spread.push_back(1 + k * 1e-6);
    spread.push_back(-1e6);
    spread.push_back(1e6);
    // The quartiles lie about 0.0005 apart, so the width is near 0.0001 and the formula asks for
    // about 2e10 classes, past a 32-bit int; hence only a lower bound on k.
    const int k = rule_classes(class_rule::fd, kept(spread));
    EXPECT_GT(k, limits::data_classes);
    const struct {
        int given;
        int asked;
        bool capped;
    } takes[] = {{k, limits::data_classes, true},
                 {limits::data_classes + 1, limits::data_classes, true},
                 {limits::data_classes, limits::data_classes, false},
                 {7, 7, false}};
    for (const auto& c : takes) {
        data_table t;
        take_rule_k(t, c.given);
        EXPECT_EQ(t.rule_k, c.asked) << c.given;
        EXPECT_EQ(t.rule_capped, c.capped) << c.given;
    }
}

TEST(ClassRules, FdIsScottWhenTheQuartilesMeet)
{
    std::vector<double> values(20, 3.0);
    // Only the two ends differ from 3, so both quartiles are 3 and the IQR is 0 while the range is
    // 10: the width by quartiles would be zero.
    values[0] = 0;
    values[19] = 10;
    std::vector<double> copy = values;
    EXPECT_EQ(rule_classes(class_rule::fd, kept(values)), rule_classes(class_rule::scott, kept(copy)));
}

TEST(ClassRules, DoaneGrowsWithSkewnessAndIsSturgesBelowThree)
{
    std::vector<double> skewed = one_to(100);
    skewed.back() = 10000;
    std::vector<double> flat = one_to(100);
    EXPECT_GT(rule_classes(class_rule::doane, kept(skewed)), rule_classes(class_rule::doane, kept(flat)));
    // Doane's skewness term divides by a root of n - 2, zero here, so log2(2) + 1 = 2 is expected.
    std::vector<double> two{1, 9};
    EXPECT_EQ(rule_classes(class_rule::doane, kept(two)), 2);
    EXPECT_FALSE(rule_named("Sturges"));
}

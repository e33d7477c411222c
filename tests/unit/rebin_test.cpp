// Classes made again at the terminal: a table laid out from the values kept is the table the
// same plan makes while reading; the nice widths the keys step through; what each key makes
// of the choice in force; the command line quoted for the shell.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/shell_words.h"
#include "data/classes/class_layout.h"
#include "data/collecting/collector.h"
#include "data/reading/number_text.h"
#include "entry/class_keys.h"

namespace groupstat {
namespace {

decimal number(const std::string& text) { return *parse_decimal(text, false); }

// Everything finish_collecting gives that an output reads.
std::string table_of(data_collector& c)
{
    const outcome<data_table> finished = finish_collecting(c);
    if (!finished.ok())
        return "error " + std::to_string(finished.error().status) + ": " + finished.error().message;
    const data_table& t = finished.value();
    std::string text = std::to_string(t.n) + " d" + std::to_string(t.decimals) + " k" + std::to_string(t.rule_k) +
                       " rule" + std::to_string(static_cast<int>(t.rule)) + " sum" + t.sum_p.get_str() + "/" +
                       t.sum_q.get_str() + " origin" + std::to_string(static_cast<double>(t.origin_units)) +
                       " shifted" + std::to_string(static_cast<double>(t.shifted_sum_units)) + ":";
    for (const data_class& k : t.classes) {
        text.append(" [")
            .append(std::to_string(static_cast<double>(k.lower_units)))
            .append(",")
            .append(std::to_string(static_cast<double>(k.upper_units)))
            .append("]=")
            .append(std::to_string(k.fi));
        for (const double v : k.largest)
            text.append(" ").append(std::to_string(v));
    }
    text += " from " + std::to_string(t.smallest) + " to " + std::to_string(t.biggest) + " outside " +
            std::to_string(t.outside) + ":";
    for (const double v : t.outside_noted)
        text += " " + std::to_string(v);
    const raw_figures& r = t.raw;
    text += " raw " + std::to_string(r.known);
    for (const double v : {r.median, r.q1, r.q3, r.s2, r.d, r.cu})
        text += " " + std::to_string(v);
    return text;
}

class_plan width_plan(const std::string& w)
{
    class_plan p;
    p.kind = plan_kind::width;
    p.width = number(w);
    p.width_text = w;
    p.most_classes = 20;
    return p;
}

class_plan breaks_plan(const std::vector<std::string>& breaks)
{
    class_plan p;
    p.kind = plan_kind::breaks;
    for (const std::string& b : breaks)
        p.breaks.push_back(number(b));
    p.most_classes = 20;
    p.raw = true;
    return p;
}

// The table of `plan` read as it asks, and read keeping the values then laid out again;
// read keeping them between `first` breaks (those of `plan` where it has breaks), and laid
// out in `plan` from there and back.
void expect_same_table(const std::vector<std::string>& values, const class_plan& plan, const std::string& what,
                       class_plan first = breaks_plan({"-10", "0", "7.5", "20"}))
{
    first.raw = plan.raw;  // as one run asks of every plan
    first.closed_right = plan.closed_right;
    if (plan.kind == plan_kind::breaks)
        first = plan;  // the only breaks a run goes back to are those it read with
    data_collector read = make_collector(plan);
    data_collector kept = make_collector(keeping_plan(plan));
    data_collector between = make_collector(keeping_plan(first));
    data_collector first_read = make_collector(first);
    for (const std::string& v : values) {
        collect(read, number(v));
        collect(kept, number(v));
        collect(between, number(v));
        collect(first_read, number(v));
    }
    plan_again(kept, plan);
    const std::string as_read = table_of(read);
    EXPECT_EQ(as_read, table_of(kept)) << what;
    // Laid out again, the values are still there for the next finish.
    EXPECT_EQ(as_read, table_of(kept)) << what << ", a second time";
    // From the breaks to the plan and back: every value, those outside the breaks too, then
    // the breaks' table as read.
    plan_again(between, first);
    const std::string first_table = table_of(first_read);
    EXPECT_EQ(first_table, table_of(between)) << what << ", the breaks first";
    plan_again(between, plan);
    EXPECT_EQ(as_read, table_of(between)) << what << ", after the breaks";
    plan_again(between, first);
    EXPECT_EQ(first_table, table_of(between)) << what << ", the breaks again";
}

struct kept_case {
    const char* name;
    std::vector<std::string> values;
};

std::vector<kept_case> kept_cases()
{
    std::vector<kept_case> cases{
        {"a few whole values", {"3", "5", "12", "5", "18", "30"}},
        {"negative and across 0", {"-17", "-3", "0", "4", "-20", "9", "19"}},
        {"tenths", {"0.3", "9.9", "10.0", "19.95", "7.25", "12.5"}},
    };
    // Spread wide enough that the count per value gives way to the values themselves.
    std::mt19937_64 random(7);
    kept_case wide{"all distinct over a wide range", {}};
    for (int i = 0; i < 200000; ++i)
        wide.values.push_back(std::to_string(static_cast<long long>(random() % 100000000)) + "." +
                              std::to_string(random() % 10));
    cases.push_back(wide);
    return cases;
}

TEST(KeptValues, WidthsCountsAndRulesAsTheReadingMakesThem)
{
    for (const kept_case& c : kept_cases()) {
        for (const std::string w : {"1", "2.5", "5", "10", "20", "1000000", "50000000"})
            expect_same_table(c.values, width_plan(w), std::string(c.name) + ", width " + w);
        class_plan count;
        count.kind = plan_kind::count;
        count.count = 7;
        count.most_classes = 20;
        expect_same_table(c.values, count, std::string(c.name) + ", 7 classes");
        for (const class_rule r : {class_rule::sturges, class_rule::scott, class_rule::fd, class_rule::doane}) {
            class_plan rule;
            rule.kind = plan_kind::rule;
            rule.rule = r;
            rule.most_classes = 20;
            expect_same_table(c.values, rule, std::string(c.name) + ", rule " + std::to_string(static_cast<int>(r)));
        }
        // Between breaks: the values outside and their note, the largest in each class, the
        // raw figures of those inside alone.
        for (const std::vector<std::string>& b : std::vector<std::vector<std::string>>{
                 {"0", "10", "25"}, {"-20", "-5", "0", "5", "19.95"}, {"7.25", "7.5"}, {"0", "50000000", "99999999.9"}})
            expect_same_table(c.values, breaks_plan(b), std::string(c.name) + ", breaks from " + b.front());
    }
}

// A weight and the fast way of many values at once keep beside the breaks what the
// observations one by one do.
TEST(KeptValues, BetweenBreaksWeightedAndInBatches)
{
    const class_plan breaks = breaks_plan({"0", "10", "25"});
    const class_plan rule = [] {
        class_plan p;
        p.kind = plan_kind::rule;
        p.most_classes = 20;
        p.raw = true;
        return p;
    }();
    std::vector<observation> batch;
    for (const char* v : {"3", "-4", "12", "12", "30", "25", "0.5", "41", "9"})
        batch.push_back({number(v), 0});
    data_collector one_by_one = make_collector(keeping_plan(breaks)), batched = make_collector(keeping_plan(breaks)),
                   weighted = make_collector(keeping_plan(breaks));
    for (const observation& o : batch)
        collect(one_by_one, o.value);
    collect_all(batched, batch);
    for (const observation& o : batch)
        collect_weighted(weighted, o.value, o.value.value == 12 ? 0 : 1);
    collect_weighted(weighted, number("12"), 2);
    for (const class_plan& plan : {breaks, rule, breaks}) {
        plan_again(one_by_one, plan);
        plan_again(batched, plan);
        plan_again(weighted, plan);
        const std::string expected = table_of(one_by_one);
        EXPECT_EQ(expected, table_of(batched));
        EXPECT_EQ(expected, table_of(weighted));
    }
    // The values outside the breaks are among the rule's classes.
    const std::string between = table_of(one_by_one);
    plan_again(one_by_one, rule);
    EXPECT_NE(between, table_of(one_by_one));
    EXPECT_NE(std::string::npos, between.find("outside 3: -4.000000 30.000000 41.000000"));
}

// Classes that end on the width's multiples (--closed right), laid out again from the
// values kept, are those the reading makes.
TEST(KeptValues, ClosedOnTheRightAsTheReadingMakesThem)
{
    const auto closed = [](class_plan p) {
        p.closed_right = true;
        return p;
    };
    for (const kept_case& c : kept_cases()) {
        for (const std::string w : {"1", "2.5", "5", "10", "1000000"})
            expect_same_table(c.values, closed(width_plan(w)), std::string(c.name) + ", width " + w + ", right");
        class_plan count;
        count.kind = plan_kind::count;
        count.count = 7;
        count.most_classes = 20;
        expect_same_table(c.values, closed(count), std::string(c.name) + ", 7 classes, right");
    }
    // 1 to 20 makes 20 classes of 1 ending on the multiples, 0 to 20 one too many.
    expect_same_table({"1", "20"}, closed(width_plan("1")), "20 classes of 1, right");
    expect_same_table({"0", "20"}, closed(width_plan("1")), "21 classes of 1, right");
    expect_same_table({"1", "40"}, closed(width_plan("2")), "20 classes of 2, right, where from 0 they are 21");
    data_collector kept = make_collector(keeping_plan(closed(width_plan("10"))));
    for (const char* v : {"10", "11", "20", "21"})
        collect(kept, number(v));
    plan_again(kept, closed(width_plan("10")));
    const std::string classes = table_of(kept);
    EXPECT_EQ(classes.substr(classes.find(':'), classes.find(" from ") - classes.find(':')),
              ": [1.000000,10.000000]=1 10.000000 [11.000000,20.000000]=2 20.000000 11.000000 [21.000000,30.000000]=1 "
              "21.000000");
}

TEST(KeptValues, AWidthOfTooManyClassesIsTheSameError)
{
    expect_same_table({"0", "1000"}, width_plan("1"), "1001 classes of 1");
    expect_same_table({"0", "19"}, width_plan("1"), "20 classes of 1, the most");
    expect_same_table({"0", "20"}, width_plan("1"), "21 classes of 1, one too many");
}

// The classes every group of a field shares come from the groups' collectors merged.
TEST(KeptValues, MergedAsTheReadingMergesThem)
{
    for (const class_plan& plan : {width_plan("5"), breaks_plan({"0", "5", "20"})}) {
        data_collector read = make_collector(plan), kept = make_collector(keeping_plan(plan));
        for (const std::vector<std::string>& part :
             {std::vector<std::string>{"1", "7", "12"}, std::vector<std::string>{"31", "2.5", "40"}}) {
            data_collector r = make_collector(plan), k = make_collector(keeping_plan(plan));
            for (const std::string& v : part) {
                collect(r, number(v));
                collect(k, number(v));
            }
            plan_again(k, plan);
            merge_into(read, r);
            merge_into(kept, k);
            plan_again(kept, plan);
        }
        EXPECT_EQ(table_of(read), table_of(kept));
        // The values kept beside the breaks were merged too: a width then counts them all.
        class_plan width = width_plan("5");
        width.raw = plan.raw;
        data_collector all = make_collector(width);
        for (const char* v : {"1", "7", "12", "31", "2.5", "40"})
            collect(all, number(v));
        plan_again(kept, width);
        EXPECT_EQ(table_of(all), table_of(kept));
    }
}

TEST(NiceWidths, StepUpAndDown)
{
    struct step {
        long double from;
        bool wider;
        long double to;
    };
    const step steps[] = {
        {1, true, 2},    {2, true, 5},    {5, true, 10},    {10, true, 20}, {20, true, 25},      {25, true, 50},
        {50, true, 100}, {3, true, 5},    {1, false, 0},    {2, false, 1},  {5, false, 2},       {10, false, 5},
        {25, false, 20}, {50, false, 25}, {100, false, 50}, {7, false, 5},  {2500, false, 2000},
    };
    for (const step& s : steps)
        EXPECT_EQ(nice_width_next(s.from, s.wider), s.to) << static_cast<double>(s.from) << (s.wider ? " up" : " down");
}

// A table of `count` classes of `width` units from `low`, at `decimals`.
data_table classes_table(long double low, long double width, std::size_t count, int decimals)
{
    data_table t;
    t.decimals = decimals;
    for (std::size_t i = 0; i < count; ++i) {
        data_class k;
        k.lower_units = low + static_cast<long double>(i) * width;
        k.upper_units = k.lower_units + width - 1;
        k.fi = 30;  // too many for the columns
        t.classes.push_back(k);
    }
    return t;
}

std::string after(view_key key, const run_options& now, const data_table& shown)
{
    run_options asked;
    asked.plan.kind = plan_kind::count;
    asked.plan.count = 5;
    const chosen c = choice_after(key, asked, now, shown);
    if (!c.options)
        return "none: " + c.why;
    return plan_words(c.options->plan) + (c.options->layout == screen_layout::rows      ? " rows"
                                          : c.options->layout == screen_layout::columns ? " columns"
                                                                                        : "");
}

TEST(ClassKeys, EachKeyFromFiveClassesOfTwenty)
{
    run_options now;
    now.plan.kind = plan_kind::count;
    now.plan.count = 5;
    const data_table five = classes_table(0, 20, 5, 0);  // 0 to 99
    EXPECT_EQ(after(view_key::more, now, five), "-w 10");
    EXPECT_EQ(after(view_key::fewer, now, five), "-w 25");
    EXPECT_EQ(after(view_key::wider, now, five), "-w 25");
    EXPECT_EQ(after(view_key::narrower, now, five), "-w 10");
    EXPECT_EQ(after(view_key::next_rule, now, five), "-k sturges");
    EXPECT_EQ(after(view_key::asked, now, five), "-k 5");
    EXPECT_EQ(after(view_key::layout, now, five), "none: the columns cannot show this table whole");
    // Two classes of 20 over 0 to 39: 25 still gives two, 50 gives one fewer.
    EXPECT_EQ(after(view_key::fewer, now, classes_table(0, 20, 2, 0)), "-w 50");
    EXPECT_EQ(after(view_key::wider, now, classes_table(0, 20, 2, 0)), "-w 25");
    // At tenths the width is written with its point, without trailing zeros.
    EXPECT_EQ(after(view_key::fewer, now, classes_table(0, 200, 5, 1)), "-w 25");
    EXPECT_EQ(after(view_key::more, now, classes_table(0, 250, 4, 1)), "-w 20");
}

// Classes between breaks step as classes of their mean width over the span they cover:
// here 0 to 59 in three, a mean of 20.
TEST(ClassKeys, FromBreaksByTheirMeanWidth)
{
    run_options now;
    now.plan.kind = plan_kind::breaks;
    now.plan.breaks = {number("0"), number("5"), number("20"), number("60")};
    data_table breaks = classes_table(0, 5, 1, 0);
    for (const auto& [low, high] : {std::pair<long double, long double>{5, 19}, {20, 59}}) {
        data_class k;
        k.lower_units = low;
        k.upper_units = high;
        breaks.classes.push_back(k);
    }
    EXPECT_EQ(after(view_key::more, now, breaks), "-w 10");
    EXPECT_EQ(after(view_key::fewer, now, breaks), "-w 50");  // 25 still gives three
    EXPECT_EQ(after(view_key::wider, now, breaks), "-w 25");
    EXPECT_EQ(after(view_key::narrower, now, breaks), "-w 10");
    EXPECT_EQ(after(view_key::next_rule, now, breaks), "-k sturges");
    now.own_classes = true;
    EXPECT_EQ(after(view_key::more, now, breaks), "-k 6");
}

// Each table of its own classes takes one class more or fewer of its own nice width: a
// count, which one command line gives them all.
TEST(ClassKeys, OwnClassesStepByTheCount)
{
    run_options now;
    now.own_classes = true;
    now.plan.kind = plan_kind::rule;
    const data_table five = classes_table(0, 20, 5, 0);  // 0 to 99: widths 10 and 25 next
    EXPECT_EQ(after(view_key::more, now, five), "-k 10");
    EXPECT_EQ(after(view_key::fewer, now, five), "-k 4");
    EXPECT_EQ(after(view_key::wider, now, five), "-w 25");
    EXPECT_EQ(after(view_key::fewer, now, classes_table(0, 100, 1, 0)),
              "none: no wider nice width gives another table");
    EXPECT_EQ(after(view_key::more, now, classes_table(0, 5, 20, 0)), "none: no finer nice width fits the screen");
}

// Classes that end on the multiples of their width count as they are closed: 1 to 100 in
// classes of 20 is four of 25 closed right, five of them closed left.
TEST(ClassKeys, RightClosedClassesCountedAsClosed)
{
    run_options now;
    now.plan.kind = plan_kind::width;
    now.plan.width = number("20");
    now.plan.closed_right = true;
    EXPECT_EQ(after(view_key::fewer, now, classes_table(1, 20, 5, 0)), "-w 25");
    now.plan.closed_right = false;
    EXPECT_EQ(after(view_key::fewer, now, classes_table(0, 20, 5, 0)), "-w 25");
    EXPECT_EQ(after(view_key::fewer, now, classes_table(1, 20, 5, 0)), "-w 50");
}

TEST(ClassKeys, TheLimitsOfTheSteps)
{
    run_options now;
    now.plan.kind = plan_kind::width;
    now.plan.width = number("5");
    // 20 classes of 5: a finer width would pass the screen's 20.
    const data_table twenty = classes_table(0, 5, 20, 0);
    EXPECT_EQ(after(view_key::more, now, twenty), "none: no finer nice width fits the screen");
    EXPECT_EQ(after(view_key::narrower, now, twenty), "none: no finer nice width fits the screen");
    // One class: nothing wider gives another table.
    const data_table one = classes_table(0, 100, 1, 0);
    EXPECT_EQ(after(view_key::fewer, now, one), "none: no wider nice width gives another table");
    EXPECT_EQ(after(view_key::wider, now, one), "none: no wider nice width gives another table");
    // Of the unit, no nice width is finer.
    EXPECT_EQ(after(view_key::narrower, now, classes_table(0, 1, 3, 0)), "none: no finer nice width fits the screen");
    // The rules in the order --help lists them, back to the first after the last.
    now.plan.kind = plan_kind::rule;
    now.plan.rule = class_rule::fd;
    EXPECT_EQ(after(view_key::next_rule, now, twenty), "-k doane");
    now.plan.rule = class_rule::doane;
    EXPECT_EQ(after(view_key::next_rule, now, twenty), "-k sturges");
    // A table in rows goes to columns where they show it, and back.
    data_table small = classes_table(0, 20, 5, 0);
    for (data_class& k : small.classes)
        k.fi = 2;
    EXPECT_EQ(after(view_key::layout, now, small), "-k doane rows");
    now.layout = screen_layout::rows;
    EXPECT_EQ(after(view_key::layout, now, small), "-k doane columns");
}

TEST(ClassKeys, KeysAndTheirActions)
{
    EXPECT_EQ(view_key_of("+"), view_key::more);
    EXPECT_EQ(view_key_of("-"), view_key::fewer);
    EXPECT_EQ(view_key_of("]"), view_key::wider);
    EXPECT_EQ(view_key_of("["), view_key::narrower);
    EXPECT_EQ(view_key_of("r"), view_key::next_rule);
    EXPECT_EQ(view_key_of("0"), view_key::asked);
    EXPECT_EQ(view_key_of("l"), view_key::layout);
    EXPECT_EQ(view_key_of("?"), view_key::help);
    EXPECT_EQ(view_key_of("n"), view_key::next);
    EXPECT_EQ(view_key_of("\x1b[6~"), view_key::next);
    EXPECT_EQ(view_key_of("p"), view_key::previous);
    EXPECT_EQ(view_key_of("\x1b[H"), view_key::first);
    EXPECT_EQ(view_key_of("\x1b[F"), view_key::last);
    for (const char* quit : {"q", "\r", "\n", " ", "\x1b"})
        EXPECT_EQ(view_key_of(quit), view_key::quit) << quit;
    EXPECT_EQ(view_key_of("x"), view_key::none);
    EXPECT_EQ(view_key_of("\x1bOP"), view_key::none);
}

TEST(ClassKeys, TheCommandLineOfTheChoice)
{
    run_options o;
    o.plan.kind = plan_kind::width;
    o.plan.width = number("2.5");
    o.files = {"my data.txt"};
    EXPECT_EQ(command_line_of(o), "groupstat --width 2.5 'my data.txt'");
    o.layout = screen_layout::rows;
    o.plan.kind = plan_kind::rule;
    o.plan.rule = class_rule::fd;
    o.files = {"-x.txt", "b.txt"};
    o.name = "it's";
    EXPECT_EQ(command_line_of(o), "groupstat --classes fd --layout rows --name 'it'\\''s' -- -x.txt b.txt");
}

TEST(ShellWords, QuotedAsTheShellReadsThemBack)
{
    struct quoted_case {
        std::string word, quoted;
    };
    const quoted_case cases[] = {
        {"plain-name_1.txt", "plain-name_1.txt"},
        {"", "''"},
        {"two words", "'two words'"},
        {"it's", "'it'\\''s'"},
        {"$HOME", "'$HOME'"},
        {"a*b", "'a*b'"},
        {"caf\xc3\xa9", "'caf\xc3\xa9'"},
        {"tab\there", "'tab'$'\\x09''here'"},
        {"bad\xff", "'bad'$'\\xff'"},
        {"del\x7f", "'del'$'\\x7f'"},
        {"c1\xc2\x85", "'c1'$'\\xc2\\x85'"},
        {"\x1b[2J", "$'\\x1b''[2J'"},
    };
    for (const quoted_case& c : cases)
        EXPECT_EQ(shell_quoted(c.word), c.quoted) << c.word;
    EXPECT_EQ(shell_line({"groupstat", "-w", "2.5", "a b"}), "groupstat -w 2.5 'a b'");
}

}  // namespace
}  // namespace groupstat

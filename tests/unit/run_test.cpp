// The driver end to end in process: the dialogue, the record it leaves, and how a run ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/record.h"
#include "run_helper.h"

using namespace groupstat;

namespace {

std::vector<int16> listed(int i)
{
    const baze_type& b = x.baze[i];
    std::vector<int16> values;
    for (int j = 0; j < b.ndata; ++j)
        values.insert(values.end(), b.freq[j], b.data[j]);
    return values;
}

TEST(Run, SampleDialogueFillsTheRecord)
{
    run_result r = run_with(sample_input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "groupstat: 1 observation lies in no class: 30\n");
    EXPECT_EQ(x.alldata, 6);
    EXPECT_EQ(x.sum, 73);
    EXPECT_EQ(x.smallest_data, 3);
    EXPECT_EQ(x.biggest_data, 30);
    EXPECT_EQ(listed(0), (std::vector<int16>{5, 5, 3}));
    EXPECT_EQ(listed(1), (std::vector<int16>{18, 12}));
}

TEST(Run, FirstObservationSetsBothBoundsEvenWhenNegativeAndOutside)
{
    run_with("3 1 0 9  -7 4 2");
    EXPECT_EQ(x.smallest_data, -7);
    EXPECT_EQ(x.biggest_data, 4);
    run_with("3 1 0 9  8 8 8");
    EXPECT_EQ(x.smallest_data, 8);
    EXPECT_EQ(x.biggest_data, 8);
}

TEST(Run, SumIsExactBeyond16Bits)
{
    run_with("4 1 -32768 32767  32767 32767 32767 -32768");
    EXPECT_EQ(x.sum, 65533);
    EXPECT_EQ(x.r, 65535);
}

TEST(Run, PipedOutputIsJustTheFinishedScreen)
{
    run_result r = run_with(sample_input);
    ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 25);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "         0-9       10-19");
    EXPECT_EQ(r.out.find("Enter"), std::string::npos);
    EXPECT_EQ(r.out.find("No Baze Found"), std::string::npos);  // wiped by the result screen
}

TEST(Run, BadTokensAreSkippedAndTheRunGoesOn)
{
    run_result bad = run_with("six 6\n2\n0\n9 \n10\n19.5 19\n3 5 12abc 12 5 18 30\n");
    run_result good = run_with(sample_input);
    EXPECT_EQ(bad.status, 0);
    EXPECT_EQ(bad.out, good.out);
    EXPECT_EQ(bad.err,
              "groupstat: skipped 'six': not a whole number from -32768 to 32767\n"
              "groupstat: skipped '19.5': not a whole number from -32768 to 32767\n"
              "groupstat: skipped '12abc': not a whole number from -32768 to 32767\n"
              "groupstat: 1 observation lies in no class: 30\n" +
                  data_modes_hint);
}

// From piped input the hint to the data modes follows the first refusal, once; typed at a
// terminal, the shorter hint of the class options.
TEST(Run, MoreThan20BazeAreAskedAgain)
{
    const std::string refusal = "groupstat: 21 baze are more than the 20 this program holds\n";
    const std::string unfiled = "groupstat: 1 observation lies in no class: 30\n";
    run_result r = run_with("6 21 2 0 9 10 19 3 5 12 5 18 30");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, refusal + data_modes_hint + unfiled);
    EXPECT_EQ(x.nbaze, 2);
    EXPECT_EQ(r.out, run_with(sample_input).out);
    run_result typed = run_with("6 21 2 0 9 10 19 3 5 12 5 18 30", {}, {true, false, false});
    EXPECT_EQ(typed.err,
              refusal + "groupstat: an input of observations alone wants --classes K or --width W\n" + unfiled);
}

// The hint comes once, after the notes and before the fault report, when piped input went
// wrong as the dialogue; never at a terminal, after a clean run, or in the data modes.
TEST(Run, TheHintToTheDataModes)
{
    groupstat::run_options data;
    data.data_mode = true;
    data.output = groupstat::table_format::tsv;
    const struct {
        const char* name;
        const char* input;
        groupstat::run_options options;
        groupstat::terminals tty;
        bool hinted;
    } cases[] = {
        {"a column of numbers faults", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", {}, {}, true},
        {"input left unread", "2 1 0 9 1 2 3 4 5", {}, {}, true},
        {"a bad token", "2 1 0 9 1 x 2", {}, {}, true},
        {"the sheet past a fault", "1 1 0 9 5", with_output(groupstat::table_format::sheet), {}, true},
        {"a clean run", sample_input, {}, {}, false},
        {"input ended early", "6 2 0 9", {}, {}, false},
        {"decimals, then input ended early", "172.8\n165.2\n180\n", {}, {}, true},
        {"a bad token, then input ended early", "3 1 0 9 1 x", with_output(groupstat::table_format::tsv), {}, true},
        {"decimals typed at a terminal", "172.8 165.2 180", {}, {true, false, false}, false},
        {"typed at a terminal", "1 1 0 9 5", {}, {true, false, false}, false},
        {"the data modes", "1 2 3 x", data, {}, false},
    };
    for (const auto& c : cases) {
        run_result r = run_with(c.input, c.options, c.tty);
        const std::size_t at = r.err.find(data_modes_hint);
        EXPECT_EQ(at != std::string::npos, c.hinted) << c.name << "\n" << r.err;
        if (at == std::string::npos)
            continue;
        EXPECT_EQ(r.err.find(data_modes_hint, at + 1), std::string::npos) << c.name;
        const std::string after = r.err.substr(at + data_modes_hint.size());
        EXPECT_TRUE(after.empty() || after.starts_with("Floating point error")) << c.name << "\n" << r.err;
        EXPECT_EQ(r.out.empty(), r.status != 0 && c.options.output != groupstat::table_format::sheet) << c.name;
    }
}

// A data file given without a class option is refused number by number: the messages
// share the bad tokens' budget and the rest are counted in one line.
TEST(Run, RefusalsOfTooManyBazeShareTheMessageBudget)
{
    std::string input = "6 x";
    for (int k = 0; k < 25; ++k)
        input += " 21";
    run_result r = run_with(input + " 2 0 9 10 19 3 5 12 5 18 30");
    EXPECT_EQ(r.status, 0);
    const std::string refusal = "groupstat: 21 baze are more than the 20 this program holds\n";
    std::string expected =
        "groupstat: skipped 'x': not a whole number from -32768 to 32767\n" + refusal + data_modes_hint;
    for (int k = 0; k < 18; ++k)
        expected += refusal;
    expected +=
        "groupstat: 6 more numbers of baze above 20 refused\n"
        "groupstat: 1 observation lies in no class: 30\n";
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(r.out, run_with(sample_input).out);
}

// Tokens after the dialogue's last observation that were read with it are noted, not
// counted or read on for; a fault ends the run without the note.
TEST(Run, InputAfterTheLastObservationIsNoted)
{
    const std::string note = "groupstat: input after the last observation was not read\n";
    const struct {
        const char* input;
        int status;
        bool noted;
    } cases[] = {
        {"2 1 0 9 1 2 3 4 5", 0, true},      {"2 1 0 9 1 2 x", 0, true}, {"2 1 0 9 1 2", 0, false},
        {"2 1 0 9 1 2 \n\r\n\t ", 0, false}, {"1 1 0 9 5 6", 3, false},
    };
    for (const auto& c : cases) {
        run_result r = run_with(c.input, with_output(groupstat::table_format::tsv));
        EXPECT_EQ(r.status, c.status) << c.input;
        EXPECT_EQ(r.err.find(note) != std::string::npos, c.noted) << c.input << "\n" << r.err;
    }
}

// The dialogue's numbers are 16-bit: 32767 observations are taken, 32768 is a bad token.
TEST(Run, TheNumberOfDataStaysWithin16Bits)
{
    std::string ones;
    for (int k = 0; k < 32767; ++k)
        ones += " 1";
    run_result r = run_with("32768 32767 1 1 1" + ones, with_output(groupstat::table_format::tsv));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "groupstat: skipped '32768': not a whole number from -32768 to 32767\n" + data_modes_hint);
    EXPECT_EQ(x.alldata, 32767);
    EXPECT_EQ(x.baze[0].fi, 32767);
}

// A byte 0xff reads as a char that equals EOF when widened carelessly: it is a bad token.
TEST(Run, AByte0xffAtTheStartIsABadTokenNotTheEnd)
{
    run_result r = run_with(std::string("\xff ") + sample_input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "groupstat: skipped '\\xff': not a whole number from -32768 to 32767\n"
              "groupstat: 1 observation lies in no class: 30\n" +
                  data_modes_hint);
    EXPECT_EQ(r.out, run_with(sample_input).out);
}

struct early_end_case {
    const char* input;
    const char* message;
};

TEST(Run, EarlyEndOfInputDrawsNothingAndExits1)
{
    const early_end_case cases[] = {
        {"", "the number of data"},
        {"6", "the number of baze"},
        {"6 2 0", "the end of baze 0"},
        {"6 2 0 9 10 19", "observation 1 of 6"},
        {"6 2 0 9 10 19 3 5 12 5 18", "observation 6 of 6"},
    };
    for (const early_end_case& c : cases) {
        run_result r = run_with(c.input);
        EXPECT_EQ(r.status, 1) << c.input;
        EXPECT_EQ(r.out, "") << c.input;
        EXPECT_EQ(r.err, "groupstat: input ended before " + std::string(c.message) + " was read\n");
    }
}

// Input that ends early after tokens that are no whole numbers were skipped gets the hint
// after its message; one refused number of baze gave it already, and it comes once.
TEST(Run, AnEarlyEndAfterSkippedTokensGivesTheHint)
{
    const std::string hint = data_modes_hint;
    std::string many;
    for (int k = 0; k < 25; ++k)
        many += " 1.5";
    const struct {
        const char* name;
        std::string input;
        std::string err;
    } cases[] = {
        {"decimals", "172.8 165.2 180",
         "groupstat: skipped '172.8': not a whole number from -32768 to 32767\n"
         "groupstat: skipped '165.2': not a whole number from -32768 to 32767\n"
         "groupstat: input ended before the number of baze was read\n" +
             hint},
        {"past the messages' budget", many,
         [] {
             std::string e;
             for (int k = 0; k < 20; ++k)
                 e += "groupstat: skipped '1.5': not a whole number from -32768 to 32767\n";
             return e;
         }() +
             "groupstat: 5 more tokens that are not whole numbers were skipped\n"
             "groupstat: input ended before the number of data was read\n" +
             hint},
        {"hinted at the refusal", "3 40 2 1 0 9 x 1",
         "groupstat: 40 baze are more than the 20 this program holds\n" + hint +
             "groupstat: skipped 'x': not a whole number from -32768 to 32767\n"
             "groupstat: input ended before observation 1 of 3 was read\n"},
    };
    for (const auto& c : cases) {
        run_result r = run_with(c.input);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
    }
}

TEST(Run, EachRunStartsFromAFreshRecord)
{
    run_with("3 1 0 9  1 2 3");
    run_result r = run_with(sample_input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(x.baze[0].fi, 3);
    EXPECT_EQ(listed(0), (std::vector<int16>{5, 5, 3}));
}

// Whether class i holds no values past the first `kept`.
bool nothing_past(int i, int kept)
{
    const baze_type& b = x.baze[i];
    for (int j = kept; j < max_data; ++j)
        if (b.data[j] != 0 || b.freq[j] != 0)
            return false;
    return true;
}

// Whether class i has neither bounds nor columns.
bool blank_columns(int i)
{
    const baze_type& b = x.baze[i];
    return b.ndata == 0 && b.from == 0 && b.to == 0 && b.xi == 0 && b.fi == 0 && b.gi == 0 && b.si == 0;
}

TEST(Run, ARunWithFewerClassesLeavesNothingOfTheLastOnes)
{
    const struct {
        const char* name;
        const char* first;
    } cases[] = {
        {"three classes", "6 3 0 9 10 19 20 29  1 2 3 12 25 26"},
        {"ended among the classes", "6 3 0 9 10 19 20"},
        {"ended among the observations", "6 3 0 9 10 19 20 29  1 2 3 12"},
        {"too many classes, then three", "6 25 3 0 9 10 19 20 29  1 2 3 12 25 26"},
    };
    for (const auto& c : cases) {
        run_with(c.first);
        run_result r = run_with("2 1 0 9  5 7");
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(listed(0), (std::vector<int16>{7, 5})) << c.name;
        EXPECT_TRUE(nothing_past(0, 2)) << c.name;
        for (int i = 1; i < max_baze; ++i)
            EXPECT_TRUE(blank_columns(i) && nothing_past(i, 0)) << c.name << ", class " << i;
    }
}

}  // namespace

namespace {

TEST(Run, UnwritableOutputIsReportedAsAFailure)
{
    std::istringstream in(sample_input);
    std::ostream out(nullptr);  // every write fails
    std::ostringstream err;
    EXPECT_EQ(groupstat::run({}, in, out, err, {}), 1);
    EXPECT_EQ(err.str(), "groupstat: could not write to standard output\n");
}

}  // namespace

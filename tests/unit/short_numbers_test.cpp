// Numbers taken a batch at a time stop where one at a time would have to look closer,
// and the reading goes on from there with nothing lost or read twice.
#include <gtest/gtest.h>

#include "case_name.h"

#include <sstream>
#include <string>
#include <vector>

#include "dialogue/read_number.h"

using namespace groupstat;

namespace {

struct batch_case {
    const char* name;
    std::string input;
    int most;
    std::vector<int16> taken;
    std::vector<std::string> rest;  // the tokens after, as next_token gives them: numbers or 'bad:TEXT'
};

const std::string tail(8, ' ');  // lets the last number end inside the bytes with eight to spare

const batch_case cases[] = {
    {"signs and separators", "1 -22\t+333\n4444\r\n-5555" + tail, 10, {1, -22, 333, 4444, -5555}, {}},
    {"the most asked for", "1 2 3 4" + tail, 2, {1, 2}, {"3", "4"}},
    {"stops at a bad token", "7 8x 9" + tail, 10, {7}, {"bad:8x", "9"}},
    {"stops at a number out of range", "5 32768 -32769 6" + tail, 10, {5}, {"bad:32768", "bad:-32769", "6"}},
    {"six digits are short, seven are not", "032767 0000012 3" + tail, 10, {32767}, {"12", "3"}},
    {"stops near the end of the bytes", "11 22 33", 10, {11}, {"22", "33"}},
    {"nothing at hand", "", 10, {}, {}},
};

void PrintTo(const batch_case& c, std::ostream* os) { *os << c.name; }

std::string shown(const token& t) { return t.kind == token_kind::bad ? "bad:" + t.text : std::to_string(t.value); }

class ShortNumbers : public testing::TestWithParam<batch_case> {};

TEST_P(ShortNumbers, StopWhereOneAtATimeGoesOn)
{
    const batch_case& c = GetParam();
    std::istringstream source(c.input);
    token_reader in(source);
    (void)tokens_at_hand(in);  // fills the block with what the stream holds
    std::vector<int16> taken(static_cast<std::size_t>(c.most));
    taken.resize(static_cast<std::size_t>(take_short_numbers(in, taken.data(), c.most)));
    EXPECT_EQ(taken, c.taken);
    std::vector<std::string> rest;
    for (token t = next_token(in); t.kind != token_kind::end; t = next_token(in))
        rest.push_back(shown(t));
    EXPECT_EQ(rest, c.rest);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortNumbers, testing::ValuesIn(cases), case_name());

}  // namespace

/*
 * Checks how whole numbers of 16 bits are read from a stream, first token by token with
 * next_token, then through read_number, which prompts, reports bad tokens and skips them. The
 * table of good forms runs through both functions, the table of bad ones through next_token. A
 * token_reader keeps its place in its stream from call to call, so each input gets a stream and a
 * reader of its own. Other tests split the input across blocks and reads. The read_number tests
 * share a console that writes to string streams, where messages can be compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "dialogue/read_number.h"

using namespace groupstat;

namespace {

// numbers holds what the tokens of input give, in order; the end must follow directly after the
// last.
struct good_case {
    const char* input;
    std::vector<int16> numbers;
};

// Both ends of the range are here, also with leading zeros: -032768 has more digits than the limit
// but not a larger value. The last forms separate tokens by each kind of blank.
const good_case good_cases[] = {
    {"0", {0}},
    {"-5 +7", {-5, 7}},
    {"32767 -32768", {32767, -32768}},
    {"007 -0 +0", {7, 0, 0}},
    {"  1\t2\r\n3\n\n  4  ", {1, 2, 3, 4}},
    {"\v5\f6", {5, 6}},
    {"032767 -032768 +000009", {32767, -32768, 9}},
    {"0000001 -00000000012", {1, -12}},
    {"1\t22\n333\v4444\f5555\r6", {1, 22, 333, 4444, 5555, 6}},
};

// Blanks after the input: a token then has eight bytes after its start in the reader's
// block, which are read at once, where without them it is read byte by byte.
const std::string padding(9, ' ');

TEST(NextToken, ReadsEveryGoodForm)
{
    for (const good_case& c : good_cases)
        for (const std::string& input : {std::string(c.input), c.input + padding}) {
            std::istringstream source(input);
            token_reader in(source);
            for (int16 expected : c.numbers) {
                token t = next_token(in);
                // A wrong kind ends the test, as the tokens after it would be out of step with the
                // expected numbers.
                ASSERT_EQ(t.kind, token_kind::number) << c.input;
                EXPECT_EQ(t.value, expected) << c.input;
            }
            EXPECT_EQ(next_token(in).kind, token_kind::end) << c.input;
        }
}

// shown is the token as a message may print it: a byte that is not printable becomes \x and two
// hex digits, and a long token is cut and closed with three dots.
struct bad_case {
    const char* input;
    const char* shown;
};

// 32768 and -32769 lie one past the range. -327680 and 3276800 are multiples of 65536, so a value
// cut to 16 bits would be 0 and pass for a number. The run of b's is shown whole; with one c more
// it is cut to the same length and gets the dots.
const bad_case bad_cases[] = {
    {"12abc", "12abc"},
    {"5.0", "5.0"},
    {"40000", "40000"},
    {"32768", "32768"},
    {"-32769", "-32769"},
    {"-327680", "-327680"},
    {"3276800", "3276800"},
    {"99999999999999999999999", "99999999999999999999999"},
    {"x", "x"},
    {"-", "-"},
    {"+", "+"},
    {"--5", "--5"},
    {"1-2", "1-2"},
    {"0x10", "0x10"},
    {"\x1b[2J", "\\x1b[2J"},
    {"\xc3\xa9", "\xc3\xa9"},  // printable UTF-8 is shown as it is
    {"\xc3", "\\xc3"},
    {"1\x7f", "1\\x7f"},
    {"12\x80", "12\\x80"},
    {"12\xff", "12\\xff"},
    {"9:", "9:"},  // the bytes either side of the digits
    {"9/", "9/"},
    {"1234567", "1234567"},
    {"-1234567", "-1234567"},
    {"12345678", "12345678"},
    {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..."},
    {"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"},
    {"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbc", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb..."},
};

TEST(NextToken, RefusesEveryOtherTokenWholeAndGoesOnAfterIt)
{
    // The 8 shows where reading resumes: after "12abc" the next token is 8, not a leftover abc.
    for (const bad_case& c : bad_cases)
        for (const std::string& input : {c.input + std::string(" 8"), c.input + std::string(" 8") + padding}) {
            std::istringstream source(input);
            token_reader in(source);
            token t = next_token(in);
            EXPECT_EQ(t.kind, token_kind::bad) << c.input;
            EXPECT_EQ(t.text, c.shown);
            token after = next_token(in);
            ASSERT_EQ(after.kind, token_kind::number) << c.input;
            EXPECT_EQ(after.value, 8);
        }
}

TEST(NextToken, ReadsTokensThatStraddleTheReadersBlocks)
{
    // Tokens of every length from 1 to 7 characters, so some cross each 4096-byte boundary.
    std::string input;
    std::vector<std::string> expected;
    // 20000 characters pass four block boundaries, the last at 16384.
    for (int k = 0; input.size() < 20000; ++k) {
        // The numbers stay in range: the remainder is 0 to 65535, so k = 0 gives -32768 and k = 1
        // gives -24849. Every ninth token, from x8 on, is a bad one, so refusals meet the
        // boundaries too.
        std::string text =
            k % 9 == 8 ? std::string("x").append(std::to_string(k)) : std::to_string((k * 7919) % 65536 - 32768);
        expected.push_back(text);
        input += text + (k % 3 == 0 ? "\n" : " ");
    }
    std::istringstream source(input);
    token_reader in(source);
    for (const std::string& text : expected) {
        token t = next_token(in);
        if (text[0] == 'x') {
            ASSERT_EQ(t.kind, token_kind::bad);
            EXPECT_EQ(t.text, text);
        } else {
            ASSERT_EQ(t.kind, token_kind::number) << text;
            EXPECT_EQ(t.value, std::stoi(text));
        }
    }
    EXPECT_EQ(next_token(in).kind, token_kind::end);
}

// Hands out its text in the pieces given, one read each, as a pipe does.
class chunked_buffer : public std::streambuf {
public:
    // No piece may be empty, since underflow hands out its first byte.
    explicit chunked_buffer(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {}

protected:
    int_type underflow() override
    {
        if (next_ == pieces_.size())
            return traits_type::eof();
        // A reference, not a copy: the stream reads straight from pieces_, which must stay
        // unchanged while it does.
        std::string& piece = pieces_[next_++];
        setg(piece.data(), piece.data(), piece.data() + piece.size());
        // to_int_type keeps a byte of 0xff apart from the end of the input.
        return traits_type::to_int_type(piece[0]);
    }

private:
    std::vector<std::string> pieces_;
    std::size_t next_ = 0;
};

TEST(NextToken, ReadsANumberWhoseDigitsArriveInTwoReads)
{
    // 304 comes in three pieces and -7 is split after its sign; the end of a piece must not end a
    // token, while the blank before 9 ends the 8.
    chunked_buffer buffer({"12 3", "0", "4\n", "-", "7 8", " 9"});
    std::istream source(&buffer);
    token_reader in(source);
    for (int expected : {12, 304, -7, 8, 9}) {
        token t = next_token(in);
        ASSERT_EQ(t.kind, token_kind::number) << expected;
        EXPECT_EQ(t.value, expected);
    }
    EXPECT_EQ(next_token(in).kind, token_kind::end);
}

TEST(NextToken, EndsWhenOnlySeparatorsAreLeft)
{
    for (const char* input : {"", " ", "\n\r\n\t "}) {
        std::istringstream source(input);
        token_reader in(source);
        EXPECT_EQ(next_token(in).kind, token_kind::end) << '"' << input << '"';
    }
}

class ReadNumber : public testing::Test {
protected:
    std::ostringstream out;
    std::ostringstream err;
    console con;
    // run is built on con, so con has to be declared before it: members are initialised in that
    // order.
    dialogue_run run{con};
    void SetUp() override { console_open(con, out, err, {}); }
};

TEST_F(ReadNumber, SkipsBadTokensWithAMessageAndShowsThePromptAgain)
{
    std::istringstream source("abc 5.0 42");
    token_reader in(source);
    EXPECT_EQ(read_number(run, in, "Number? ", {"the number"}), 42);
    EXPECT_EQ(err.str(),
              "groupstat: skipped 'abc': not a whole number from -32768 to 32767\n"
              "groupstat: skipped '5.0': not a whole number from -32768 to 32767\n");
    // Two skipped tokens bring the prompt back once, not once each.
    EXPECT_EQ(screen_row(con.screen, 1), "Number? Number?");
}

TEST_F(ReadNumber, ReadsEveryGoodFormAsNextTokenDoes)
{
    for (const good_case& c : good_cases)
        for (const std::string& input : {std::string(c.input), c.input + padding}) {
            std::istringstream source(input);
            token_reader in(source);
            for (int16 expected : c.numbers)
                EXPECT_EQ(read_number(run, in, "Number? ", {"the number"}), expected) << c.input;
            // Blanks left after the last number do not count as a token at hand.
            EXPECT_FALSE(tokens_at_hand(in)) << c.input;
        }
    EXPECT_EQ(err.str(), "");
}

TEST_F(ReadNumber, AfterTwentyMessagesBadTokensAreOnlyCounted)
{
    std::string input;
    // x0 to x24 are 25 bad tokens: x0 to x19 get a message each and the other 5 are counted. The
    // names and the 5 below follow from max_skip_messages being 20.
    for (int k = 0; k < 25; ++k)
        input.append("x").append(std::to_string(k)).append(" ");
    std::istringstream source(input + "7");
    token_reader in(source);
    EXPECT_EQ(read_number(run, in, "Number? ", {"the number"}), 7);
    const std::string messages = err.str();
    // A message is one line, so newlines count messages.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), max_skip_messages);
    EXPECT_NE(messages.find("'x19'"), std::string::npos);
    EXPECT_EQ(messages.find("'x20'"), std::string::npos);
    report_skipped_more(run);
    EXPECT_TRUE(err.str().ends_with("groupstat: 5 more tokens that are not whole numbers were skipped\n"));
    report_skipped_more(run);  // said once
    const std::string all = err.str();
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), max_skip_messages + 1);
}

TEST_F(ReadNumber, EarlyEndStopsReadingWithWhatWasWanted)
{
    std::istringstream source("  \n");
    token_reader in(source);
    // Caught by hand, as the text of the exception is checked too.
    try {
        // The 3 fills the %d when the message is made.
        read_number(run, in, "Number? ", {"the start of baze %d", 3});
        FAIL() << "no stop";
    } catch (const input_ended& ended) {
        EXPECT_EQ(ended.message, "input ended before the start of baze 3 was read");
    }
    // The end is told by the exception alone; read_number prints nothing about it.
    EXPECT_EQ(err.str(), "");
}

}  // namespace

// A line longer than the reader hands out at once comes in pieces that end where no token
// goes on, and the observations alone read from the pieces are those of the whole lines.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "data/collecting/collector.h"
#include "data/reading/observation_reader.h"
#include "data/reading/parallel_observations.h"
#include "io/line_reader.h"

namespace groupstat {
namespace {

std::vector<std::string> pieces_of(const std::string& input, std::size_t most)
{
    std::stringbuf source(input);
    line_reader in = make_line_reader(&source);
    std::vector<std::string> pieces;
    for (std::string_view text; next_lines(in, text, most);)
        pieces.emplace_back(text);
    return pieces;
}

bool ends_token(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The pieces are the input in order, each within `most` bytes but for one token longer,
// and each ends with a line end, just after a blank or at the end of the input.
TEST(LinePieces, ALongLineComesInPiecesThatEndWhereNoTokenGoesOn)
{
    const struct {
        const char* name;
        std::string input;
        std::size_t most;
        std::size_t longest;
    } cases[] = {
        {"short lines", "1 2\n3 4\n", 8, 8},
        {"one long line", "12 345 6 78 9 10 11 12\n13", 6, 6},
        {"blanks and tabs", "1\t\t2  3 \r\n4 5 6 7 8 9", 4, 4},
        {"a token longer than a piece", "1 123456789012 3 4 5\n", 4, 13},
        {"no blank at all", "12345678901234567890", 4, 20},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> pieces = pieces_of(c.input, c.most);
        std::string joined;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const std::string& p = pieces[k];
            EXPECT_LE(p.size(), c.longest) << c.name << ": '" << p << "'";
            EXPECT_TRUE(ends_token(p.back()) || k + 1 == pieces.size()) << c.name << ": '" << p << "'";
            joined += p;
        }
        EXPECT_EQ(joined, c.input) << c.name;
    }
}

// Observations "value@line" and the messages, from the input handed over in pieces.
std::string read_in_pieces(const std::string& input, std::size_t most,
                           const reading_options& options = reading_options{.skip_bad = true})
{
    std::string got;
    const reading_sinks sinks{[&](std::span<const observation> xs) -> std::optional<run_error> {
                                  for (const observation& o : xs)
                                      got += std::to_string(o.value.value) + "@" + std::to_string(o.line) + " ";
                                  return std::nullopt;
                              },
                              [&](std::string_view note) { got.append("[").append(note).append("] "); }};
    token_session session(options, sinks);
    std::stringbuf source(input);
    line_reader in = make_line_reader(&source);
    for (std::string_view text; next_lines(in, text, most);)
        if (!session.take(text))
            break;
    const outcome<reading_counts> counts = session.finish();
    return got + (counts.ok() ? "bad " + std::to_string(counts.value().bad) : counts.error().message);
}

// A comment or a line's start cut off in one piece still is one in the next; line numbers
// and messages are those of the whole lines.
TEST(LinePieces, TokensReadInPiecesAreThoseOfTheWholeLines)
{
    const struct {
        const char* name;
        std::string input;
    } cases[] = {
        {"a long comment", "1\n# 2 3 4 5 6 7 8 9\n10 11\n"},
        {"a comment after blanks", "          # 5 6\n7\n"},
        {"a # within a line", "1 2 3 #4 5 6\n7"},
        {"bad tokens", "1 x 2 yy 3 zzz 4\nw 5"},
        {"carriage returns", "1 2 3 4 5\r\n6 7 8\r\n"},
    };
    for (const auto& c : cases)
        for (const std::size_t most : {1, 2, 3, 5, 7})
            EXPECT_EQ(read_in_pieces(c.input, most), read_in_pieces(c.input, 1U << 20)) << c.name << ", " << most;
}

// The first line looked at for its columns and for a word above numbers is the one of the
// whole lines, whatever the pieces: its head blank, a comment's tail, its columns, the line
// after it.
TEST(LinePieces, TheFirstLinesLookedAtInPiecesAreThoseOfTheWholeLines)
{
    const struct {
        const char* name;
        std::string input;
    } cases[] = {
        {"columns after blanks and a comment", "    \n   # a, b, c\n  city,height , weight\nParis, 172,70\n"},
        {"a line of blanks before a word", "          \n     height\n    172\n"},
        {"a comment whose tail holds tabs", "# 1 2 3 4 5 6 7 8 9\t10\nheight\n1\n"},
        {"a word above numbers", "height\n\n   \n1 2\n"},
        {"a word above a word", "height\nweight\n1\n"},
        {"columns with no line after", "1\t2\t3"},
        {"one column", "1\n2 3\n4\t5\n"},
    };
    const reading_options unchosen{.field_unchosen = true};
    for (const auto& c : cases)
        for (const std::size_t most : {1, 2, 3, 5, 7})
            EXPECT_EQ(read_in_pieces(c.input, most, unchosen), read_in_pieces(c.input, 1U << 20, unchosen))
                << c.name << ", " << most;
}

// Read with helpers, a comment of plain numbers longer than a block is still a comment in
// every piece of it, and a line of many blocks counts all its numbers.
TEST(LinePieces, HelpersCountNoPieceOfALongComment)
{
    std::string numbers;
    for (int k = 0; k < 200000; ++k)
        numbers += "1 ";
    const struct {
        const char* name;
        std::string input;
        std::uint64_t n;
    } cases[] = {
        {"a long comment", "5\n# " + numbers + "\n6\n7\n", 3},
        {"a long line", "5\n" + numbers + "\n6\n", 200002},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.input);
        data_collector collector = make_collector(class_plan{});
        const reading_sinks sinks{[&](std::span<const observation> xs) -> std::optional<run_error> {
                                      for (const observation& o : xs)
                                          collect(collector, o.value);
                                      return std::nullopt;
                                  },
                                  {}};
        const outcome<reading_counts> counts = read_in_parallel(in, reading_options{}, collector, -1, sinks, 3);
        ASSERT_TRUE(counts.ok()) << c.name;
        EXPECT_EQ(collector.n, c.n) << c.name;
    }
}

// Blocks merged from helpers keep the largest and smallest of data all below 0: neither
// is the 0 of a collector that has seen nothing.
TEST(LinePieces, HelpersKeepTheLargestOfNegativeData)
{
    std::string lines;
    for (int k = 1; k <= 300000; ++k)
        lines.append("-").append(std::to_string(k)).append(k % 7 == 0 ? ".5\n" : "\n");
    class_plan by_width;
    by_width.kind = plan_kind::width;
    by_width.width = decimal{1000, 1000, 0, true};
    class_plan by_count;
    by_count.kind = plan_kind::count;
    by_count.count = 10;
    for (const class_plan& plan : {class_plan{}, by_width, by_count}) {
        std::istringstream in(lines);
        data_collector collector = make_collector(plan);
        const reading_sinks sinks{[&](std::span<const observation> xs) -> std::optional<run_error> {
                                      collect_all(collector, xs);
                                      return std::nullopt;
                                  },
                                  {}};
        ASSERT_TRUE(read_in_parallel(in, reading_options{}, collector, -1, sinks, 4).ok());
        const outcome<data_table> t = finish_collecting(collector);
        ASSERT_TRUE(t.ok());
        EXPECT_EQ(t.value().n, 300000U);
        EXPECT_EQ(t.value().biggest, -1);
        EXPECT_EQ(t.value().smallest, -300000);
    }
}

// A piece handed over without a line end is read within its bounds: digits just past it
// are none of its number's, and where nothing lies past it (a block of exactly its size)
// nothing there is read, as the sanitized build checks.
TEST(LinePieces, AnUnendedPieceIsReadWithinItsBounds)
{
    const auto read = [](std::string_view piece) {
        std::string got;
        const reading_sinks sinks{[&](std::span<const observation> xs) -> std::optional<run_error> {
                                      for (const observation& o : xs)
                                          got += std::to_string(o.value.mantissa) + " ";
                                      return std::nullopt;
                                  },
                                  {}};
        const reading_options options;
        token_session session(options, sinks);
        EXPECT_TRUE(session.take(piece));
        EXPECT_TRUE(session.finish().ok());
        return got;
    };
    const std::string followed = "1 2 34\n";
    EXPECT_EQ(read(std::string_view(followed.data(), 5)), "1 2 3 ");
    for (const std::string text : {"1 2 3", "1 2 -3.5", "7"}) {
        const std::vector<char> block(text.begin(), text.end());
        EXPECT_EQ(read(std::string_view(block.data(), block.size())), read(text + "\n")) << text;
    }
}

}  // namespace
}  // namespace groupstat

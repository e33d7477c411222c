// Pieces written end to end leave the screen, the cursor and every loss count as a write
// of each piece in turn would.
#include <gtest/gtest.h>

#include "case_name.h"

#include <string>
#include <vector>

#include "console/screen.h"

using namespace groupstat;

namespace {

struct pieces_case {
    const char* name;
    int col;  // where the pieces start, after "abcdef" in row 1 and "xyz" in row 2
    int row;
    std::vector<std::string> pieces;
};

std::vector<std::string> repeated(const std::string& piece, int times)
{
    return std::vector<std::string>(times, piece);
}

const pieces_case cases[] = {
    {"inside one row", 10, 1, {"12", "-345", "6"}},
    {"one ending in column 80", 75, 3, {"12345", "678"}},
    {"one across column 80", 77, 3, {"12345", "678"}},
    {"one across two row ends", 5, 3, {std::string(170, '7'), "8"}},
    {"over text in its rows", 4, 1, {"-1", "23", "4567", std::string(80, '9'), "00"}},
    {"past row 25, scrolling", 1, 24, repeated("-32768", 700)},
    {"ending on column 80 of row 25", 71, 25, {"12345", "67890"}},
    {"single characters", 78, 25, repeated("5", 200)},
    {"none", 5, 5, {}},
};

void PrintTo(const pieces_case& c, std::ostream* os) { *os << c.name; }

void start(screen_type& s, const pieces_case& c)
{
    screen_clear(s);
    screen_write(s, "abcdef");
    screen_move(s, 1, 2);
    screen_write(s, "xyz");
    screen_move(s, c.col, c.row);
}

class ScreenPieces : public testing::TestWithParam<pieces_case> {};

TEST_P(ScreenPieces, AreWrittenAsOneWriteEach)
{
    const pieces_case& c = GetParam();
    screen_type each;
    start(each, c);
    std::string text;
    std::vector<unsigned char> lengths;
    for (const std::string& piece : c.pieces) {
        screen_write(each, piece);
        text += piece;
        lengths.push_back(static_cast<unsigned char>(piece.size()));
    }
    screen_type whole;
    start(whole, c);
    screen_write_pieces(whole, text, lengths);
    EXPECT_EQ(screen_text(whole), screen_text(each));
    EXPECT_EQ(whole.col, each.col);
    EXPECT_EQ(whole.row, each.row);
    EXPECT_EQ(whole.wrapped, each.wrapped);
    EXPECT_EQ(whole.scrolled, each.scrolled);
    EXPECT_EQ(whole.overwritten, each.overwritten);
    // Text written later lands, and covers text, as it would after the single writes.
    screen_write(each, "written after");
    screen_write(whole, "written after");
    EXPECT_EQ(screen_text(whole), screen_text(each));
    EXPECT_EQ(whole.overwritten, each.overwritten);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenPieces, testing::ValuesIn(cases), case_name());

}  // namespace

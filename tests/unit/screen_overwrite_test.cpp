// The screen's loss count: a character written over another is overwriting; a blank over
// text, or text over a blank, is not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"

namespace groupstat {
namespace {

// Text at column 1 of row 1, then at (col, 1) the other: within the row and across its
// end (the path that wraps).
TEST(ScreenOverwrite, OnlyACharacterOverACharacterCounts)
{
    const std::string line(80, 'x');
    const struct {
        const char* name;
        std::string first;
        int col;
        std::string second;
        int overwritten;
    } cases[] = {
        {"blanks over text", "abc", 1, "   ", 0},
        {"text over blanks", "a   b", 2, "xyz", 0},
        {"text over text", "abc", 2, "xy", 2},
        {"mixed", "abcd", 1, " x y", 2},
        {"blanks over text across the row's end", line, 78, "      ", 0},
        {"text over text across the row's end", line, 79, "ab\ncd", 2},
    };
    for (const auto& c : cases) {
        screen_type s;
        screen_clear(s);
        screen_write(s, c.first);
        screen_move(s, c.col, 1);
        screen_write(s, c.second);
        EXPECT_EQ(s.overwritten, c.overwritten) << c.name;
    }
}

struct placed_text {
    int col;  // where it is written, the cursor moved there first; 0 to write at the cursor
    int row;
    std::string text;
};

// Writes that find text, or none, where rows were written, scrolled in, wrapped into or
// cleared.
TEST(ScreenOverwrite, IsCountedWhereverTextWasLeft)
{
    const struct {
        const char* name;
        std::vector<placed_text> writes;
        int overwritten;
    } cases[] = {
        {"past the row's text, then back over it", {{1, 1, "abc"}, {4, 1, "xyz"}, {3, 1, "q"}}, 1},
        {"blanks between texts", {{1, 1, "a"}, {10, 1, "b"}, {5, 1, "c"}, {10, 1, "d"}}, 1},
        {"a long row", {{1, 1, std::string(79, 'x')}, {40, 1, "y"}}, 1},
        {"a row scrolled in is blank, the row above it is not", {{1, 25, "abc\n"}, {1, 25, "xyz"}, {1, 24, "x"}}, 1},
        {"text wrapped into the next row", {{79, 1, "abcd"}, {1, 2, "xy"}, {3, 2, "z"}}, 2},
        {"text wrapped into a scrolled-in row", {{1, 25, std::string(82, 'w')}, {1, 25, "xyz"}}, 2},
        {"a row reached by a line break", {{1, 3, "ab\ncd"}, {1, 4, "x"}, {1, 3, "y"}}, 2},
    };
    for (const auto& c : cases) {
        screen_type s;
        screen_clear(s);
        for (const placed_text& w : c.writes) {
            if (w.col != 0)
                screen_move(s, w.col, w.row);
            screen_write(s, w.text);
        }
        EXPECT_EQ(s.overwritten, c.overwritten) << c.name;
    }
}

TEST(ScreenOverwrite, NothingIsLeftAfterAClear)
{
    screen_type s;
    screen_clear(s);
    screen_write(s, "abc\ndef");
    screen_clear(s);
    screen_write(s, "xyz\nuvw");
    EXPECT_EQ(s.overwritten, 0);
}

}  // namespace
}  // namespace groupstat

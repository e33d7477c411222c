// The screen's loss count: a character written over another is overwriting; a blank over
// text, or text over a blank, is not.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace groupstat

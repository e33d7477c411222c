/*
 * Replays short scripts of writes, moves and clears on an 80 by 25 console grid and checks the
 * rows' text and the cursor. A table holds each script with the rows to look at and the final
 * position, and one parameterized test carries the steps out in order. A separate test checks the
 * text of the whole screen.
 */
#include <gtest/gtest.h>

#include "case_name.h"

#include <string>
#include <vector>

#include "console/screen.h"

using namespace groupstat;

namespace {

struct op {
    enum { write, move, clear } kind;
    std::string text;
    // Both are 1-based and read for a move alone; the 0 left in other ops lies outside the grid.
    int col = 0;
    int row = 0;
};

op write(std::string text) { return {op::write, std::move(text)}; }
op move(int col, int row) { return {op::move, {}, col, row}; }
op clear() { return {op::clear, {}}; }

struct screen_case {
    const char* name;
    std::vector<op> ops;
    std::vector<std::pair<int, std::string>> rows;  // rows whose text is checked
    int col;
    int row;
};

// When row 25 scrolls, every row moves up one: "second" goes from row 2 to 1, Z from 25 to 24, and
// "top" is lost.
const screen_case cases[] = {
    {"text advances the cursor", {write("abc")}, {{1, "abc"}, {2, ""}}, 4, 1},
    {"newline goes to column 1 of the next row", {write("ab\ncd")}, {{1, "ab"}, {2, "cd"}}, 3, 2},
    {"a character in column 80 wraps at once",
     {move(80, 1), write("X")},
     {{1, std::string(79, ' ') + "X"}, {2, ""}},
     1,
     2},
    {"text past column 80 continues in the next row",
     {move(79, 3), write("abcd")},
     {{3, std::string(78, ' ') + "ab"}, {4, "cd"}},
     3,
     4},
    {"column 80 of row 25 scrolls at once",
     {write("top"), move(1, 2), write("second"), move(80, 25), write("Z")},
     {{1, "second"}, {24, std::string(79, ' ') + "Z"}, {25, ""}},
     1,
     25},
    {"newline on row 25 scrolls",
     {write("first"), move(1, 25), write("last\nnext")},
     {{1, ""}, {24, "last"}, {25, "next"}},
     5,
     25},
    {"moves outside the grid are ignored",
     {move(5, 5), move(90, 5), move(0, 5), move(5, 26), move(5, 0), move(81, 1), write("x")},
     {{5, "    x"}},
     6,
     5},
    {"the corners are inside the grid", {move(80, 24), move(1, 25), write("c")}, {{25, "c"}}, 2, 25},
    {"clear blanks the grid and homes the cursor",
     {write("abc\ndef"), move(40, 20), write("g"), clear()},
     {{1, ""}, {2, ""}, {20, ""}},
     1,
     1},
};

void PrintTo(const screen_case& c, std::ostream* os) { *os << c.name; }

class ScreenRules : public testing::TestWithParam<screen_case> {};

TEST_P(ScreenRules, FollowsTheConsoleRules)
{
    const screen_case& c = GetParam();
    screen_type s;
    // Scripts without an opening move rely on the cursor starting at column 1 of row 1.
    screen_clear(s);
    for (const op& o : c.ops) {
        if (o.kind == op::write)
            screen_write(s, o.text);
        else if (o.kind == op::move)
            screen_move(s, o.col, o.row);
        else
            screen_clear(s);
    }
    // Rows not listed go unchecked.
    for (const auto& [row, text] : c.rows)
        EXPECT_EQ(screen_row(s, row), text) << "row " << row;
    EXPECT_EQ(s.col, c.col);
    EXPECT_EQ(s.row, c.row);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenRules, testing::ValuesIn(cases), case_name());

TEST(ScreenText, IsAlways25TrimmedLines)
{
    screen_type s;
    screen_clear(s);
    // Row 1 stays empty, row 2 gets two blanks before "hi" and loses the three after it, and rows
    // 3 to 25 give the other 23 newlines.
    screen_move(s, 3, 2);
    screen_write(s, "hi   ");
    EXPECT_EQ(screen_text(s), "\n  hi\n" + std::string(23, '\n'));
}

}  // namespace

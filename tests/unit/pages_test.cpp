/*
 * Checks the paging through several screens, from the bytes of a key to the page shown. Bytes are
 * first cut into keys and each key is turned into an action; an action with the current page and
 * the page count then gives the next page. Both steps are tested from tables, without a console.
 * The last part draws three small pages through a real console into string streams and compares
 * the whole plain output, as written to a pipe or a dumb terminal.
 */
#include <gtest/gtest.h>

#include "case_name.h"

#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/pages.h"

using namespace groupstat;

namespace {

using act = page_action;

// One run of input bytes and the actions it must give, one for each key cut from it.
struct key_case {
    const char* name;
    std::string bytes;  // as they arrive from the terminal
    std::vector<act> actions;
};

// Terminals send the same key in different forms, so Home and End have four each. A modifier makes
// another key: "6;5~" is not PgDn. In the last case the second escape ends the unfinished first
// sequence, which counts as a key without action. In new cases, mind that \x1b would swallow a
// hexadecimal digit written directly after it.
const key_case key_cases[] = {
    {"n", "n", {act::next}},
    {"PgDn", "\x1b[6~", {act::next}},
    {"Down", "\x1b[B", {act::next}},
    {"Down in application mode", "\x1bOB", {act::next}},
    {"p", "p", {act::previous}},
    {"PgUp", "\x1b[5~", {act::previous}},
    {"Up", "\x1b[A", {act::previous}},
    {"Home as xterm", "\x1b[H", {act::first}},
    {"Home in application mode", "\x1bOH", {act::first}},
    {"Home as VT220", "\x1b[1~", {act::first}},
    {"Home as rxvt", "\x1b[7~", {act::first}},
    {"End as xterm", "\x1b[F", {act::last}},
    {"End in application mode", "\x1bOF", {act::last}},
    {"End as VT220", "\x1b[4~", {act::last}},
    {"End as rxvt", "\x1b[8~", {act::last}},
    {"Enter", "\r", {act::quit}},
    {"line feed", "\n", {act::quit}},
    {"space", " ", {act::quit}},
    {"q", "q", {act::quit}},
    {"other letter", "x", {act::none}},
    {"F1", "\x1bOP", {act::none}},
    {"Ctrl PgDn", "\x1b[6;5~", {act::none}},
    {"Escape alone", "\x1b", {act::none}},
    {"Alt n", "\x1bn", {act::none}},
    {"keys arrived together", "nn\x1b[6~q", {act::next, act::next, act::next, act::quit}},
    {"a sequence broken by the next", "\x1b[\x1b[5~", {act::none, act::previous}},
};

void PrintTo(const key_case& c, std::ostream* os) { *os << c.name; }

class PageKeys : public testing::TestWithParam<key_case> {};

// The bytes cut into keys as the reading cuts them, the rest taken whole once no more come.
TEST_P(PageKeys, DecodeToActions)
{
    const key_case& c = GetParam();
    std::vector<act> actions;
    std::string_view rest = c.bytes;
    while (!rest.empty()) {
        std::size_t length = key_length(rest);
        // A length of 0 means that the bytes do not yet make a whole key. Taking the rest also
        // ends the loop, which would otherwise remove nothing and run forever.
        if (length == 0)
            length = rest.size();
        actions.push_back(page_action_of(rest.substr(0, length)));
        rest.remove_prefix(length);
    }
    // Comparing whole lists also catches a wrong cut: "nn\x1b[6~q" must fall into keys of 1, 1, 4
    // and 1 bytes.
    EXPECT_EQ(actions, c.actions);
}

INSTANTIATE_TEST_SUITE_P(Keys, PageKeys, testing::ValuesIn(key_cases), case_name{});

// Pages are numbered from 0, so current and after stay below count.
struct move_case {
    const char* name;
    act action;
    std::size_t current;
    std::size_t count;
    std::size_t after;
};

// Moves stop at the ends and do not wrap round: next on page 2 of 3 pages gives 2 again, and
// previous on page 0 gives 0.
const move_case move_cases[] = {
    {"next", act::next, 0, 3, 1},
    {"next at the last stays", act::next, 2, 3, 2},
    {"previous", act::previous, 2, 3, 1},
    {"previous at the first stays", act::previous, 0, 3, 0},
    {"first", act::first, 2, 3, 0},
    {"last", act::last, 0, 3, 2},
    {"none stays", act::none, 1, 3, 1},
    {"next of one page stays", act::next, 0, 1, 0},
    {"last of one page", act::last, 0, 1, 0},
};

void PrintTo(const move_case& c, std::ostream* os) { *os << c.name; }

class PageMoves : public testing::TestWithParam<move_case> {};

TEST_P(PageMoves, StayWithinThePages)
{
    const move_case& c = GetParam();
    EXPECT_EQ(page_after(c.action, c.current, c.count), c.after);
}

INSTANTIATE_TEST_SUITE_P(Moves, PageMoves, testing::ValuesIn(move_cases), case_name{});

const char* const regions[] = {"north", "south", "west"};

// Each page clears the console first, as all pages are drawn on the same one. The foot goes to
// column 3 of row 25, so the output must keep both the blank rows and the indent.
void draw_page(console& con, std::size_t i)
{
    clrscr(con);
    cputs(con, std::string("top of ") + regions[i]);
    gotoxy(con, 3, 25);
    cputs(con, std::string("foot of ") + regions[i]);
}

std::string expected_plain()
{
    std::string text;
    // The heading comes before the 25 rows. The newline after "top of" ends row 1, the 23 that
    // follow are the empty rows 2 to 24, and the two blanks before "foot of" are columns 1 and 2
    // of row 25.
    for (const char* region : regions)
        text += std::string("field=price region=") + region + "\ntop of " + region + "\n" + std::string(23, '\n') +
                "  foot of " + region + "\n";
    return text + "[before keys]";
}

struct plain_case {
    const char* name;
    terminals tty;
    bool dumb;
};

// Plain output has two causes: no stream is a terminal, or all are but the terminal is dumb.
const plain_case plain_cases[] = {
    {"pipe", {}, false},
    {"dumb terminal", {true, true, true}, true},
};

void PrintTo(const plain_case& c, std::ostream* os) { *os << c.name; }

class PlainPages : public testing::TestWithParam<plain_case> {};

// Each page as its heading and 25 lines, then what comes before the keys; nothing else.
TEST_P(PlainPages, AreWrittenInOrder)
{
    const plain_case& c = GetParam();
    std::ostringstream out, err;
    console con;
    console_open(con, out, err, c.tty);
    // Set after console_open, so that the case's value holds whatever opening put there.
    con.dumb = c.dumb;
    show_pages(
        con, std::size(regions), draw_page,
        [](std::size_t i) { return std::string("field=price region=") + regions[i]; },
        [&out] { out << "[before keys]"; });
    // The callback writes its marker into the same stream as the pages, so this one comparison
    // also proves that it runs once, after the last page.
    EXPECT_EQ(out.str(), expected_plain());
    EXPECT_EQ(err.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Plain, PlainPages, testing::ValuesIn(plain_cases), case_name{});

}  // namespace

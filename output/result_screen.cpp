#include "output/result_screen.h"

#include <charconv>
#include <string_view>

#include "console/console.h"
#include "stats/dialogue_table.h"

namespace groupstat {

namespace {

// Items go one per row; a row or column off the screen leaves the item at the cursor.
void print_class(console& con, const tesu_type& x, int i, int& y)
{
    const baze_type& b = x.baze[i];
    const int col = (i + 1) * 10;
    y = 1;
    gotoxy(con, col, y++);
    cprintf(con, "%d-%d", b.from, b.to);
    for (int j = 0; j < b.ndata; ++j) {
        // A large class lists thousands of values: each is converted once.
        char text[8];
        const std::string_view value(text, std::to_chars(text, text + sizeof text, b.data[j]).ptr - text);
        for (int k = 0; k < b.freq[j]; ++k) {
            gotoxy(con, col, y++);
            cputs(con, value);
        }
    }
    while (y < 21) {
        gotoxy(con, col, y++);
        cputs(con, "---------");
    }
    gotoxy(con, col, y++);
    cprintf(con, "%d", b.xi);
    gotoxy(con, col, y++);
    cprintf(con, "%d", b.fi);
    gotoxy(con, col, y++);
    cprintf(con, "%d", b.gi);
    gotoxy(con, col, y++);
    cprintf(con, "%3.2f", b.si);
}

}  // namespace

void print_result(console& con, const tesu_type& x)
{
    clrscr(con);
    gotoxy(con, 1, 21);
    cputs(con, "Xi");
    gotoxy(con, 1, 22);
    cputs(con, "fi");
    gotoxy(con, 1, 23);
    cputs(con, "gi");
    gotoxy(con, 1, 24);
    cputs(con, "Si");
    int y = 25;
    for (int i = 0; i < x.nbaze; ++i)
        print_class(con, x, i, y);
    gotoxy(con, 1, y);
    cprintf(con, "R=%d    Xbar=%3.2f    Mo=%3.2f    D=%3.2f    S2=%3.2f    S=%3.2f    CU=%3.2f", x.r, x.xbar, x.mod,
            x.d, x.s2, x.s, x.cu);
}

}  // namespace groupstat

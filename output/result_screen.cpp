#include "output/result_screen.h"

#include <charconv>
#include <string_view>

#include "console/console.h"
#include "dialogue/record.h"

namespace groupstat {

namespace {

// Items go one per row; a row or column off the screen leaves the item at the cursor.
void print_class(int i, int& y)
{
    const baze_type& b = x.baze[i];
    const int col = (i + 1) * 10;
    y = 1;
    gotoxy(col, y++);
    cprintf("%d-%d", b.from, b.to);
    for (int j = 0; j < b.ndata; ++j) {
        // A large class lists thousands of values: each is converted once.
        char text[8];
        const std::string_view value(text, std::to_chars(text, text + sizeof text, b.data[j]).ptr - text);
        for (int k = 0; k < b.freq[j]; ++k) {
            gotoxy(col, y++);
            cputs(value);
        }
    }
    while (y < 21) {
        gotoxy(col, y++);
        cputs("---------");
    }
    gotoxy(col, y++);
    cprintf("%d", b.xi);
    gotoxy(col, y++);
    cprintf("%d", b.fi);
    gotoxy(col, y++);
    cprintf("%d", b.gi);
    gotoxy(col, y++);
    cprintf("%3.2f", b.si);
}

}  // namespace

void print_result()
{
    clrscr();
    gotoxy(1, 21);
    cputs("Xi");
    gotoxy(1, 22);
    cputs("fi");
    gotoxy(1, 23);
    cputs("gi");
    gotoxy(1, 24);
    cputs("Si");
    int y = 25;
    for (int i = 0; i < x.nbaze; ++i)
        print_class(i, y);
    gotoxy(1, y);
    cprintf("R=%d    Xbar=%3.2f    Mo=%3.2f    D=%3.2f    S2=%3.2f    S=%3.2f    CU=%3.2f", x.r, x.xbar, x.mod, x.d,
            x.s2, x.s, x.cu);
}

}  // namespace groupstat

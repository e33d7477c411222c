#include "output/data_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "console/console.h"

namespace groupstat {

namespace {

// A midpoint is a multiple of half a unit: one decimal more than the unit when it needs it.
std::string midpoint_text(const data_class& c, int decimals)
{
    const long double twice = c.lower_units + c.upper_units;
    return fixed_text(c.xi, std::fmod(twice, 2.0L) == 0 ? decimals : decimals + 1);
}

void print_class(const data_table& t, std::size_t i, int& y)
{
    const data_class& c = t.classes[i];
    const int col = static_cast<int>(i + 1) * 10;
    y = 1;
    gotoxy(col, y++);
    cputs(fixed_text(c.from, t.decimals) + "-" + fixed_text(c.to, t.decimals));
    const std::uint64_t listed = std::min<std::uint64_t>(c.fi, c.largest.size());
    for (std::uint64_t j = 0; j < listed; ++j) {
        gotoxy(col, y++);
        cputs(fixed_text(c.largest[j], t.decimals));
    }
    while (y < 21) {
        gotoxy(col, y++);
        cputs("---------");
    }
    gotoxy(col, y++);
    cputs(midpoint_text(c, t.decimals));
    gotoxy(col, y++);
    cputs(std::to_string(c.fi));
    gotoxy(col, y++);
    cputs(std::to_string(c.gi));
    gotoxy(col, y++);
    cprintf("%3.2f", c.si);
}

}  // namespace

void print_data_result(const data_table& t)
{
    clrscr();
    const char* labels[] = {"Xi", "fi", "gi", "Si"};
    for (int k = 0; k < 4; ++k) {
        gotoxy(1, 21 + k);
        cputs(labels[k]);
    }
    int y = 25;
    for (std::size_t i = 0; i < t.classes.size(); ++i)
        print_class(t, i, y);
    gotoxy(1, y);
    cprintf("R=%3.2f    Xbar=%3.2f    Mo=%3.2f    D=%3.2f    S2=%3.2f    S=%3.2f    CU=%3.2f", t.r, t.xbar, t.mod, t.d,
            t.s2, t.s, t.cu);
}

}  // namespace groupstat

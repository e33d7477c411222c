/*
 * Turns the dialogue's statistics record into class texts and summary figures and has print_rows
 * draw them, with blocks when the locale is UTF-8.
 */
#include "output/dialogue_rows.h"

#include "base/format.h"
#include "output/rows_screen.h"
#include "stats/dialogue_table.h"

namespace groupstat {

void print_dialogue_rows(console& con, const tesu_type& x)
{
    rows_table rows;
    for (int i = 0; i < x.nbaze; ++i) {
        const baze_type& b = x.baze[i];
        rows.classes.push_back({format("%d", b.from), format("%d", b.to), format("%d", b.xi),
                                static_cast<std::uint64_t>(b.fi), static_cast<std::uint64_t>(b.gi), b.si});
    }
    rows.summary = dialogue_summary(x);
    print_rows(con, rows, utf8_locale());
}

std::vector<rows_figure> dialogue_summary(const tesu_type& x)
{
    // n and R are marked whole, so they can be shown without decimals although the list carries
    // each value as a double.
    return {{"n", static_cast<double>(x.alldata), true},
            {"Xbar", x.xbar},
            {"Mo", x.mod},
            {"R", static_cast<double>(x.r), true},
            {"D", x.d},
            {"S2", x.s2},
            {"S", x.s},
            {"CU", x.cu}};
}

}  // namespace groupstat

/*
 * Gathers the reasons why the fixed columns screen failed to show a table whole and reports them
 * as one note. Class count and long classes are judged from the frequencies alone, while wrapped,
 * overwritten and scrolled text come from counters on the console's screen, so the call belongs
 * after the table has been written. Without a reason nothing is reported.
 */
#include "output/screen_losses.h"

#include <string>

#include "base/format.h"
#include "base/limits.h"
#include "console/console.h"

namespace groupstat {

void note_screen_losses(console& con, const std::vector<std::uint64_t>& fi)
{
    // The screen lists a class's observations on rows 2 to 20, in columns 10, 20, ... 80.
    constexpr int listed_rows = limits::listed_rows;
    constexpr int shown_classes = limits::screen_columns_classes;
    std::vector<std::string> reasons;
    const auto classes = static_cast<int>(fi.size());
    if (classes > shown_classes)
        reasons.push_back(std::to_string(classes) + " classes, of which the screen has room for " +
                          std::to_string(shown_classes));
    // Classes are numbered from 0 in the message, and one with exactly listed_rows observations
    // still fits and gives no reason.
    for (int i = 0; i < classes; ++i)
        if (fi[static_cast<std::size_t>(i)] > listed_rows)
            reasons.push_back(format("class %d lists %d observations, more than the %d rows for them", i,
                                     static_cast<long long>(fi[static_cast<std::size_t>(i)]), listed_rows));
    const screen_type& s = con.screen;
    if (s.wrapped > 0)
        reasons.emplace_back("text ran past column 80");
    if (s.overwritten > 0)
        reasons.emplace_back("text was written over other text");
    if (s.scrolled > 0)
        reasons.push_back(std::to_string(s.scrolled) + (s.scrolled == 1 ? " row" : " rows") + " scrolled off the top");
    if (reasons.empty())
        return;
    report(con, "the screen cannot show this table whole:");
    for (const std::string& reason : reasons)
        report(con, "  " + reason);
    report(con, "--layout rows shows it whole; --tsv gives the complete table");
}

}  // namespace groupstat

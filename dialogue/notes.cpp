#include "dialogue/notes.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "dialogue/record.h"

namespace groupstat {

namespace {

// The screen lists a class's observations on rows 2 to 20, in columns 10, 20, ... 80.
constexpr int listed_rows = 19;
constexpr int shown_classes = 8;

}  // namespace

void note_unfiled()
{
    if (unfiled.count == 0)
        return;
    std::string text = unfiled.count == 1 ? "1 observation lies in no class:"
                                          : std::to_string(unfiled.count) + " observations lie in no class:";
    for (int k = 0; k < unfiled.count && k < unfiled_kept; ++k)
        text += ' ' + std::to_string(unfiled.first[k]);
    if (unfiled.count > unfiled_kept)
        text += " ...";
    report_wrapped(text);
}

void note_screen_losses(const std::vector<std::uint64_t>& fi)
{
    std::vector<std::string> reasons;
    const auto classes = static_cast<int>(fi.size());
    if (classes > shown_classes)
        reasons.push_back(std::to_string(classes) + " classes, of which the screen has room for " +
                          std::to_string(shown_classes));
    for (int i = 0; i < classes; ++i)
        if (fi[static_cast<std::size_t>(i)] > listed_rows)
            reasons.push_back(format("class %d lists %d observations, more than the %d rows for them", i,
                                     static_cast<long long>(fi[static_cast<std::size_t>(i)]), listed_rows));
    const screen_type& s = console_screen();
    if (s.wrapped > 0)
        reasons.emplace_back("text ran past column 80");
    if (s.overwritten > 0)
        reasons.emplace_back("text was written over other text");
    if (s.scrolled > 0)
        reasons.push_back(std::to_string(s.scrolled) + (s.scrolled == 1 ? " row" : " rows") + " scrolled off the top");
    if (reasons.empty())
        return;
    report("the screen cannot show this table whole:");
    for (const std::string& reason : reasons)
        report("  " + reason);
    report("--layout rows shows it whole; --tsv gives the complete table");
}

}  // namespace groupstat

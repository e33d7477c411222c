/*
 * Reports, after a run, what the reader of the table would otherwise miss: observations that fell
 * in no class, and the ways the screen falls short of the whole table. Both functions read state
 * that the run left behind and stay silent when there is nothing to say.
 */
#include "entry/notes.h"

#include <string>

#include "console/console.h"
#include "entry/record.h"

namespace groupstat {

namespace {

// The screen lists a class's observations on rows 2 to 20, in columns 10, 20, ... 80.
constexpr int listed_rows = 19;
constexpr int shown_classes = 8;

void add(std::string& reasons, const std::string& reason) { reasons += (reasons.empty() ? "" : "; ") + reason; }

}  // namespace

void note_unfiled()
{
    if (unfiled.count == 0)
        return;
    std::string text = unfiled.count == 1 ? "1 observation lies in no class:"
                                          : std::to_string(unfiled.count) + " observations lie in no class:";
    // The count goes on past the values kept, so the loop stops at whichever ends first; the dots
    // then stand for the rest.
    for (int k = 0; k < unfiled.count && k < unfiled_kept; ++k)
        text += ' ' + std::to_string(unfiled.first[k]);
    if (unfiled.count > unfiled_kept)
        text += " ...";
    report(text);
}

void note_screen_losses()
{
    std::string reasons;
    if (x.nbaze > shown_classes)
        add(reasons,
            std::to_string(x.nbaze) + " classes, of which the screen has room for " + std::to_string(shown_classes));
    // Each class with more than 19 observations adds its own reason: 19 pass, 20 do not. Classes
    // are numbered from 0 here.
    for (int i = 0; i < x.nbaze; ++i)
        if (x.baze[i].fi > listed_rows)
            add(reasons,
                format("class %d lists %d observations, more than the %d rows for them", i, x.baze[i].fi, listed_rows));
    const screen_type& s = console_screen();
    if (s.wrapped > 0)
        add(reasons, "text ran past column 80");
    if (s.overwritten > 0)
        add(reasons, "text was written over other text");
    if (s.scrolled > 0)
        add(reasons, std::to_string(s.scrolled) + (s.scrolled == 1 ? " row" : " rows") + " scrolled off the top");
    if (!reasons.empty())
        report("the screen cannot show this table whole (" + reasons + "); --tsv gives the complete table");
}

}  // namespace groupstat

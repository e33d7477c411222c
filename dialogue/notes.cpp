/*
 * Words the tally of observations outside every class, for the console or as plain text.
 */
#include "dialogue/notes.h"

#include <string>

#include "console/console.h"

namespace groupstat {

// A zero count still gives a sentence, so callers test it first.
std::string unfiled_note(const unfiled_type& unfiled)
{
    const auto kept = static_cast<int>(limits::noted_values);
    std::string text = unfiled.count == 1 ? "1 observation lies in no class:"
                                          : std::to_string(unfiled.count) + " observations lie in no class:";
    // insert() goes on counting after it stops storing, so count alone would overrun the stored
    // values.
    for (int k = 0; k < unfiled.count && k < kept; ++k)
        text += ' ' + std::to_string(unfiled.first[k]);
    if (unfiled.count > kept)
        text += " ...";
    return text;
}

void note_unfiled(console& con, const unfiled_type& unfiled)
{
    if (unfiled.count > 0)
        report_wrapped(con, unfiled_note(unfiled));
}

}  // namespace groupstat

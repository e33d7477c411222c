// The picture of a run, drawn once standard output has taken the form, so that a failed
// output draws none. A template, inlined where it is used: the dialogue's run then maps no
// code of the data modes' forms.
#pragma once

#include <optional>

#include "base/outcome.h"
#include "console/console.h"

namespace groupstat {

// The picture `draw` gives, once standard output has taken the form; false when it has not.
template <typename Draw>
bool picture_after_output(console& con, std::optional<run_error>& picture, Draw draw)
{
    output_flush(con);
    if (!output_ok(con))
        return false;
    picture = draw();
    return true;
}

}  // namespace groupstat

// The files a run writes beside its form, the picture then the report, once standard
// output has taken the form, so that a failed output writes neither. A template, inlined
// where it is used: the dialogue's run then maps no code of the data modes' forms.
#pragma once

#include <optional>

#include "base/outcome.h"
#include "console/console.h"

namespace groupstat {

// Why the picture or the report was not written, where either was asked for and failed.
struct beside_files {
    std::optional<run_error> picture;
    std::optional<run_error> report;
};

// The picture `draw` gives, then the report `write` gives, once standard output has taken
// the form; false when it has not.
template <typename Draw, typename Write>
bool files_after_output(console& con, beside_files& files, Draw draw, Write write)
{
    output_flush(con);
    if (!output_ok(con))
        return false;
    files.picture = draw();
    files.report = write();
    return true;
}

}  // namespace groupstat

// One run from the command line's options to its exit status: the dialogue or the data
// modes, then the dispatcher, and the one place where errors become statuses.
#pragma once

#include <iosfwd>

#include "console/console.h"
#include "job/options.h"

namespace groupstat {

// One whole run, from the first prompt to the final key, on fresh state. `tty` says which
// of the streams are terminals. Returns the exit status: 0 after a normal run, 1 when
// input ended early, could not be read or used, or output failed, 2 when the classes
// made from the data do not fit, 3 after an arithmetic fault.
int run(const run_options& options, std::istream& in, std::ostream& out, std::ostream& err, terminals tty);

}  // namespace groupstat

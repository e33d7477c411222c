#pragma once

#include <iosfwd>

namespace groupstat {

// One whole run, from the first prompt to the final key, on fresh state. `terminal` says
// whether `out` is a terminal. Returns the exit status: 0 after a normal run, 1 when input
// ended early or output failed, 3 after an arithmetic fault.
int run(std::istream& in, std::ostream& out, std::ostream& err, bool terminal);

}  // namespace groupstat

// The whole program behind main: the command line, the input, one run and its status.
#pragma once

#include <iosfwd>

namespace groupstat {

// Parses the arguments, opens the input (FILE or standard input) and makes one run,
// writing to `out` and `err`. Returns the exit status. Running out of memory anywhere
// ends it with a message and status 1.
int program(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace groupstat

// What the options ask for together: the forms that cannot go together, the mode the options
// select, and the output they pick.
#pragma once

#include <string>

#include "entry/command_line.h"

namespace groupstat {

// Which options the command line gave, as the checks of their combination need them.
struct seen_options {
    bool tsv = false;
    bool csv = false;
    int class_options = 0;  // --classes, --width, --breaks
    bool reading = false;   // any option that only the data modes read with
    bool closed = false;    // --closed
    bool table = false;
    bool layout = false;
    bool sheet = false;
    bool json = false;
    bool name = false;
};

// Sets the mode and the output the options select; false with `error` set where they
// cannot go together.
bool check_combination(command_line& cl, const seen_options& seen, std::string& error);

}  // namespace groupstat

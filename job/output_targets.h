// The files a run writes beside standard output and standard error, each with the option
// that names it: one list, so that every check of where the run writes holds for each.
#pragma once

#include <string>
#include <vector>

#include "job/options.h"

namespace groupstat {

struct output_target {
    std::string option;  // as the command line names it: "--svg"
    std::string what;    // what is written there, as messages say it: "the picture"
    std::string file;
};

// Every file the options name for writing, in the order of this list.
std::vector<output_target> output_targets(const run_options& options);

// "cannot write the picture to 'p.svg'", as every refusal of a target begins.
std::string cannot_write(const output_target& target);

}  // namespace groupstat

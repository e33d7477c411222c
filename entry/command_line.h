// The command line into one plain struct: the options of the run, the FILE, --help and
// --version.
#pragma once

#include <string>
#include <vector>

#include "job/options.h"

namespace groupstat {

struct command_line {
    run_options options;
    std::string file = "-";  // "-" for standard input
    bool help = false;
    bool version = false;
};

// Parses the arguments with getopt_long. On a usage error returns false with `error`
// saying what is wrong.
bool parse_command_line(int argc, char** argv, command_line& cl, std::string& error);

// A state's shaping words read as the options of a --partial run would be.
bool options_of_words(const std::vector<std::string>& words, run_options& into, std::string& error);

}  // namespace groupstat

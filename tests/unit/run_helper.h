// Drives one whole run in process, as the binary would with piped input.
#pragma once

#include <sstream>
#include <string>

#include "entry/run.h"

struct run_result {
    int status;
    std::string out;
    std::string err;
};

inline groupstat::run_options with_output(groupstat::table_format output)
{
    groupstat::run_options options;
    options.output = output;
    return options;
}

inline run_result run_with(const std::string& input, const groupstat::run_options& options = {},
                           groupstat::terminals tty = {})
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    int status = groupstat::run(options, in, out, err, tty);
    return {status, out.str(), err.str()};
}

// The line that points a dialogue gone wrong on piped input to the data modes.
inline const std::string data_modes_hint =
    "groupstat: read as the dialogue; data modes: groupstat -k sturges FILE, -f, -H\n";

// The sample dialogue: six observations in the classes 0-9 and 10-19, one outside both.
inline const char* const sample_input = "6\n2\n0\n9\n10\n19\n3 5 12 5 18 30\n";

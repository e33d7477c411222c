// Reads the observations of the data modes: tokens or one field of each line, numbers
// with decimals, missing values skipped and counted, and what is not a number refused
// with the line (and field) that held it.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>

#include "stats/decimal.h"

namespace groupstat {

struct reading_options {
    std::string input_name;  // as messages name it, quoted
    int field = 0;           // from 1; 0 takes every whitespace-separated token
    std::string field_name;  // with `header`: the first column of this name
    char delimiter = 0;      // 0: runs of blanks and tabs
    bool header = false;     // the first line names the columns
    bool decimal_comma = false;
    bool skip_bad = false;  // skip what is not a number, with bounded messages
};

struct reading_counts {
    std::uint64_t missing = 0;
    std::uint64_t bad = 0;  // skipped with --skip-bad
};

// Takes the observations a batch at a time, in input order.
using observations_sink = std::function<void(std::span<const observation>)>;

// Hands every observation to `take` with its line, in input order. What is not a number
// ends the run (status 1) with a message, unless `skip_bad`; what was read before it is
// handed over first.
reading_counts read_data(std::istream& in, const reading_options& options, const observations_sink& take);

}  // namespace groupstat

// The complete table of the data modes for scripts and spreadsheets.
#pragma once

#include <string>

#include "stats/data_table.h"

namespace groupstat {

// How the export writes its fields: split by `separator`; reals as the shortest text that
// reads back as the double, or with `digits` significant digits when it is not 0 (rounded as
// printf rounds); `na` for an undefined figure or a missing key; with `decimal_comma` the
// point of every real a comma, as the spreadsheets of the places that write one read it.
struct export_style {
    char separator = '\t';
    int digits = 0;
    std::string na;
    bool decimal_comma = false;
};

// The classes block (baze from to lower upper xi fi gi si), an empty line, and the summary
// block (n sum smallest biggest r xbar mod median q1 q3 d s2 s cu), or one of them alone.
std::string data_table_text(const data_table& t, const export_style& style, bool classes, bool summary);

}  // namespace groupstat

// The complete table of the data modes for scripts and spreadsheets.
#pragma once

#include <string>
#include <vector>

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

// The figures the summary adds after cu: the grouped mean xg, which the grouped d and cu
// are taken about, and the observations' own figures (raw_median raw_q1 raw_q3 raw_d raw_s2
// raw_s raw_cu, not-a-number where they are not known).
struct named_figure {
    const char* name;
    double value;
};
std::vector<named_figure> set_figures(const data_table& t);

// The classes block (baze from to lower upper xi fi gi si), an empty line, and the summary
// block (n sum smallest biggest r xbar mod median q1 q3 d s2 s cu, then set_figures), or
// one of them alone.
std::string data_table_text(const data_table& t, const export_style& style, bool classes, bool summary);

}  // namespace groupstat

// The rows layout: one row per class with its figures whole and a bar of its frequency,
// and the summary below in at most three lines. Either convention fills the same model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/limits.h"

namespace groupstat {

struct console;

struct rows_class {
    std::string lower;  // the limits L and U as the columns screen writes them
    std::string upper;
    std::string xi;
    std::uint64_t fi = 0;
    std::uint64_t gi = 0;
    double si = 0;
};

struct rows_figure {
    const char* name;
    double value;        // not-a-number where undefined
    bool whole = false;  // a count, shown without decimals
};

struct rows_table {
    std::vector<rows_class> classes;
    std::vector<rows_figure> summary;
    std::vector<rows_figure> raw;  // the observations' own figures, on a line after the summary's
    bool readable = false;         // the data modes: long figures shortened by readable_figure
};

// A figure as %.2f when that shows three significant digits, else %.3g; - if undefined.
std::string figure_text(double value);

// Draws the table on the console's screen. `blocks` draws bars in eighth blocks, else '#'.
void print_rows(console& con, const rows_table& t, bool blocks);

// Whether the locale's character set is UTF-8.
bool utf8_locale();

}  // namespace groupstat

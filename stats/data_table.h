// The frequency table of the data modes: classes at the data's unit of measurement,
// their counts, and the textbook figures, each the double nearest its exact value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gmpxx.h>

#include "base/decimal.h"
#include "base/limits.h"
#include "base/powers_of_ten.h"
#include "stats/modal_class.h"

namespace groupstat {

struct data_class {
    long double lower_units = 0;  // the lower limit L in units u
    long double upper_units = 0;  // the upper limit U in units u
    std::uint64_t fi = 0;
    std::uint64_t gi = 0;
    double from = 0, to = 0;      // L and U
    double lower = 0, upper = 0;  // the boundaries, half a unit outside
    double xi = 0;                // (L + U) / 2
    double si = 0;
    std::vector<double> largest;  // up to limits::listed_values, largest first
};

// The observations' own figures, each the double nearest its exact value (S and CU within
// one unit in the last place): the median and quartiles of the sorted values (type 7), S2
// over n - 1, S, D about the raw mean and CU = S / mean. Not known under --no-raw, or after
// a merge of states that could not carry what they need; not-a-number where undefined.
struct raw_figures {
    bool known = false;
    double median = 0, q1 = 0, q3 = 0, s2 = 0, s = 0, d = 0, cu = 0;
    // What the worked sheet shows them from: the sorted values at the places each quantile
    // lies between (from 0: floor((n - 1) p) and the next), the sum of the squares of the
    // observations and the sum of their absolute deviations about the mean.
    double q1_at[2] = {0, 0}, median_at[2] = {0, 0}, q3_at[2] = {0, 0};
    long double squares = 0, deviations = 0;
};

// How the classes were made, for messages and headings.
enum class class_rule { width, count, breaks, sturges, sqrt, rice, scott, fd, doane };

struct data_table {
    int decimals = 0;  // of the unit u = 10^-decimals
    std::vector<data_class> classes;
    class_rule rule = class_rule::width;
    int rule_k = 0;            // the K a count or a rule asks, at most limits::data_classes, before the screen's cap
    bool rule_capped = false;  // the rule gave more than limits::data_classes
    // The width in units of the nice classes of a count or a rule, as they were laid out,
    // for the tables that share them: far from 0 a long double has no room for its units.
    long double class_width_units = 0;
    // Every observation read that lies in a class.
    std::uint64_t n = 0;
    long double sum = 0;
    // What the figures are computed from exactly: the sum as sum_p / sum_q, and the smallest
    // and biggest as read.
    mpz_class sum_p = 0;
    mpz_class sum_q = 1;
    decimal smallest_read{0, 0, 0, false}, biggest_read{0, 0, 0, false};
    // Deviations from an exact origin (the first class's lower limit), as the worked sheet
    // shows them, so large values with many digits lose none of them: the sum of the
    // observations less n times the origin, in units.
    long double origin_units = 0;
    long double shifted_sum_units = 0;
    double smallest = 0, biggest = 0;
    // Observations outside the breaks: how many, and those their note names in ascending
    // order: all of them up to limits::noted_values, else as many of the smallest and the
    // largest, half each, whatever order they came in.
    std::uint64_t outside = 0;
    std::vector<double> outside_noted;
    std::uint64_t missing = 0;
    std::uint64_t bad = 0;
    // Where the figures come from, decided once for every output: the modal class and
    // the classes the median and quartiles are interpolated in.
    modal_class mode;
    std::size_t median_class = 0, q1_class = 0, q3_class = 0;
    // The figures; not-a-number where undefined. xbar is the observations' mean; xg the
    // grouped mean (the sum of fi * xi over n), which the grouped D and CU are taken about.
    double r = 0, xbar = 0, xg = 0, mod = 0, median = 0, q1 = 0, q3 = 0, d = 0, s2 = 0, s = 0, cu = 0;
    raw_figures raw;
};

// A class's width, U - L + 1 units, in the data's measure (exactly, but for a long
// double's rounding): what its boundaries as doubles are to keep.
inline long double class_width(const data_table& t, const data_class& k)
{
    return (k.upper_units - k.lower_units + 1) / power_of_ten(t.decimals);
}

// Text of a value at d decimals, as the screen and the messages show it.
std::string fixed_text(double value, int decimals);

}  // namespace groupstat

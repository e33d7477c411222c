// The picture's axes as a reader takes them in: ticks at nice values (1, 2, 2.5 or 5 times a
// power of ten, and whole multiples of that step), at most about ten to an axis, their
// numbers written short and exact.
#pragma once

#include <string>
#include <vector>

namespace groupstat {

// A nice step, held exactly: digits() times ten to the exponent().
struct nice_step {
    int index = 0;  // of 1, 2, 2.5 and 5
    int power = 0;  // of ten
    long long digits() const;
    int exponent() const;
    double value() const;
};

struct axis_tick {
    double value = 0;
    std::string text;
};

// The smallest nice step at or above `rough`; `whole` keeps to whole numbers (no 0.5, no 2.5).
nice_step step_at_least(double rough, bool whole);
nice_step larger_step(nice_step step, bool whole);

// The ticks at whole multiples of `step` from `low` to `high`; none when a multiple would
// be too large to write exactly.
std::vector<axis_tick> ticks_between(double low, double high, nice_step step);

// A number on an axis, digits times ten to the exponent: compact from 10,000 on (12k, 1.5M),
// with its power of ten from 10^18 on and to 10^-10 (2.5e307, 1e-12), else the shortest
// decimal.
std::string axis_number(long long digits, int exponent);

// The frequency (or density) axis from 0 to its top at or above `most`.
struct value_axis {
    std::vector<axis_tick> ticks;
    double top = 1;
};
value_axis value_axis_for(double most, bool whole);

// The ticks under the bars for the values `low` to `high` drawn `length` units wide: the
// finest nice step whose numbers at `font_size` stay apart.
std::vector<axis_tick> scale_ticks(double low, double high, double length, double font_size);

}  // namespace groupstat

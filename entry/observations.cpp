/*
 * Fills the record from observations alone, without the questions of the dialogue. The whole input
 * is read into a fixed array first, because the classes follow from its smallest and largest
 * values; then the observations are taken in input order. Input that cannot be used is reported
 * and ends the run by throwing run_stopped.
 */
#include "entry/observations.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "entry/insert.h"
#include "entry/read_number.h"
#include "entry/record.h"

namespace groupstat {

namespace {

int16 observations[max_data];

int read_observations(token_reader& in, const run_options& options)
{
    if (console_input_is_terminal())
        report("type the observations, then Ctrl-D at the start of a line to end them");
    int n = 0;
    for (;;) {
        console_flush();
        token t = next_token(in);
        if (t.kind == token_kind::end)
            break;
        if (t.kind == token_kind::bad) {
            skip_bad_token(t);
            continue;
        }
        // The end of input is tested first, so exactly max_data observations are accepted and one
        // more stops the run.
        if (n == max_data) {
            report(options.input_name + " holds more than " + std::to_string(max_data) +
                   " observations, the most a run takes");
            throw run_stopped{1};
        }
        observations[n++] = t.value;
    }
    report_skipped_more();
    if (n == 0) {
        report(options.input_name + " holds no observations");
        throw run_stopped{1};
    }
    return n;
}

// Division rounded down, where C++ rounds toward zero: -7 by 10 gives -1, not 0, so that -7 falls
// in a class starting at -10.
int floor_div(int a, int b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// The multiple of `width` at or below the smallest value, held to what an int16 stores: -32768
// with width 10 would give -32770.
int width_start(int smallest, int width) { return std::max(floor_div(smallest, width) * width, -32768); }

// The narrowest --width whose classes over smallest..biggest fit the record.
int smallest_fitting_width(int smallest, int biggest)
{
    int width = 1;
    while ((biggest - width_start(smallest, width)) / width + 1 > max_baze)
        ++width;
    return width;
}

// Lays out the classes over smallest..biggest, each `width` values from `start` on.
void make_classes(int start, int width, int smallest, int biggest, const run_options& options)
{
    // From 0 with width 5, a largest value of 17 gives 17 / 5 + 1 = 4 classes, the last being
    // 15..19.
    const int count = (biggest - start) / width + 1;
    if (count > max_baze) {
        report(format("--width %d needs %d classes for %d..%d; at most %d fit; try --width %d", options.width, count,
                      smallest, biggest, max_baze, smallest_fitting_width(smallest, biggest)));
        throw run_stopped{2};
    }
    x.nbaze = static_cast<int16>(count);
    for (int i = 0; i < count; ++i) {
        const int from = start + i * width;
        x.baze[i].from = static_cast<int16>(from);
        // The last class may reach past the largest int16, so its end is cut there.
        x.baze[i].to = static_cast<int16>(std::min(from + width - 1, 32767));
    }
}

}  // namespace

void enter_observations(token_reader& in, const run_options& options)
{
    const int n = read_observations(in, options);
    const auto [low, high] = std::minmax_element(observations, observations + n);
    const int smallest = *low;
    const int biggest = *high;
    if (options.width != 0) {
        make_classes(width_start(smallest, options.width), options.width, smallest, biggest, options);
    } else {
        // The width is rounded up so the classes cover the span. Fewer than asked can result: a
        // span of 9 in 4 classes gives width 3, which makes 3 classes.
        const int span = biggest - smallest + 1;
        make_classes(smallest, (span + options.classes - 1) / options.classes, smallest, biggest, options);
    }
    x.alldata = static_cast<int16>(n);
    x.sum = 0;
    for (int k = 0; k < n; ++k)
        take_observation(k, observations[k]);
}

}  // namespace groupstat

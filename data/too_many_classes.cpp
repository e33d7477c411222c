#include "data/too_many_classes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/format.h"
#include "base/limits.h"
#include "data/data_unit.h"

namespace groupstat {

namespace {

using ext = long double;

// Counted to ten times what fits, beyond which the message says "more than".
constexpr int counted_classes = limits::data_classes * 10;

int width_classes(ext smallest_units, ext biggest_units, ext width_units)
{
    const ext count = std::floor(biggest_units / width_units) - std::floor(smallest_units / width_units) + 1;
    return count > static_cast<ext>(counted_classes) ? counted_classes : static_cast<int>(count);
}

// The narrowest width in units that gives at most `most` classes over s..b.
ext narrowest_fitting(ext s, ext b, int most)
{
    // It lies between these two; steps that double find a width that fits, then halving
    // steps come back to the narrowest.
    const auto fits = [&](ext w) { return width_classes(s, b, w) <= most; };
    ext fitting = std::max<ext>(1, std::ceil((b - s + 1) / most));
    ext step = 1;
    while (!fits(fitting)) {
        fitting = std::ceil(fitting + step);
        step *= 2;
    }
    while (step >= 2) {
        step /= 2;
        if (fitting - step >= 1 && fits(std::ceil(fitting - step)))
            fitting = std::ceil(fitting - step);
    }
    return fitting;
}

}  // namespace

run_error too_many_classes(const data_collector& c, int decimals)
{
    const ext s = units_of(c.smallest, decimals);
    const ext b = units_of(c.biggest, decimals);
    const ext width = units_of(c.plan.width, decimals);
    const ext fitting = narrowest_fitting(s, b, c.plan.most_classes);
    const ext scale = power_of_ten(decimals);
    const int needed = width_classes(s, b, width);
    return {"--width " + double_text(static_cast<double>(width / scale)) + " needs " +
                (needed >= counted_classes ? "more than " : "") + std::to_string(needed) + " classes for " +
                double_text(c.smallest.value) + ".." + double_text(c.biggest.value) + "; at most " +
                std::to_string(c.plan.most_classes) + " fit; try --width " +
                double_text(static_cast<double>(fitting / scale)),
            2};
}

}  // namespace groupstat

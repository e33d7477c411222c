#include "data/classes/too_many_classes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.h"
#include "base/limits.h"
#include "data/classes/unit_of_measure.h"
#include "data/reading/number_text.h"

namespace groupstat {

namespace {

using ext = long double;

// Counted to ten times what fits, beyond which the message says "more than".
constexpr int counted_classes = limits::data_classes * 10;

int width_classes(ext smallest_units, ext biggest_units, ext width_units)
{
    const ext count = std::floor(biggest_units / width_units) - std::floor(smallest_units / width_units) + 1;
    // A width below the unit gives no count that an int holds (or not-a-number).
    return !(count <= static_cast<ext>(counted_classes)) ? counted_classes : static_cast<int>(count);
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

// The shortest text of a double at or above `units` (in units of 10^-decimals) that reads
// back as at least that many, past 64 bits where a double is coarser than a unit.
std::string shortest_above(ext units, int decimals)
{
    auto value = static_cast<double>(units / power_of_ten(decimals));
    for (;;) {
        std::string text = double_text(value);
        const std::optional<decimal> back = parse_decimal(text, false);
        if (!std::isfinite(value) || (back && units_of(*back, decimals) >= units))
            return text;
        value = std::nextafter(value, HUGE_VAL);
    }
}

// A width of whole units in decimals: the shortest text of its double where that reads
// back as the same units, else every digit (a double holds some 16 of them); a width past
// 64 bits rounded up to a double, so that it still fits.
std::string width_text(ext units, int decimals)
{
    if (!(units >= 1 && units < 0x1p64L))
        return shortest_above(units, decimals);
    std::string shortest = double_text(static_cast<double>(units / power_of_ten(decimals)));
    const std::optional<decimal> back = parse_decimal(shortest, false);
    if (back && units_of(*back, decimals) == units)
        return shortest;
    char digits[32];
    const int length = std::snprintf(digits, sizeof digits, "%0*.0Lf", decimals + 1, units);
    std::string text(digits, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof digits) - 1)));
    if (decimals == 0)
        return text;
    text.insert(text.size() - static_cast<std::size_t>(decimals), ".");
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// A value in three significant digits, for a range that would not fit in full.
std::string short_text(double value)
{
    char text[32];
    (void)std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

// The message's forms, fullest first: the range in full, the range shortened, no range,
// and the width asked for left out too; past those, for a width to try of many digits,
// the two widths alone. The width to try stays whole in each.
std::vector<std::string> message_forms(const std::string& asked, const std::string& makes, const data_collector& c,
                                       const std::string& fit, const std::string& to_try)
{
    const std::string full = " of " + double_text(c.smallest.value) + ".." + double_text(c.biggest.value);
    const std::string shortened = " of " + short_text(c.smallest.value) + ".." + short_text(c.biggest.value);
    return {asked + makes + full + fit,
            asked + makes + shortened + fit,
            asked + makes + fit,
            "the width" + makes + fit,
            asked + makes + "; try --width " + to_try,
            asked + " is too narrow; try --width " + to_try};
}

// The error for a width finer than the finest unit, with the narrowest that works.
run_error fitting_width_finer_than_unit(const std::string& asked, const std::string& to_try)
{
    const std::string finest = double_text(std::pow(10.0, -most_exact_scale));
    const std::string full = asked + " is finer than the finest unit, " + finest + "; try --width " + to_try;
    if (full.size() <= limits::screen_cols - std::string_view("groupstat: ").size())
        return {full, 2};
    return {asked + " is finer than " + finest + "; try --width " + to_try, 2};
}

}  // namespace

bool finer_than_finest_unit(const decimal& width)
{
    if (width.scale <= most_exact_scale)
        return false;
    // Not rounded to the unit, as units_of rounds a width that is not exact.
    const ext units = width.exact ? units_of(width, most_exact_scale)
                                  : static_cast<ext>(width.value) * power_of_ten(most_exact_scale);
    return !(units >= 1 && units == std::floor(units));
}

run_error too_many_classes(const data_collector& c, int decimals)
{
    // Classes that end on the width's multiples hold what those from them hold one unit lower.
    const ext shift = c.plan.closed_right ? 1 : 0;
    const ext s = units_of(c.smallest, decimals) - shift;
    const ext b = units_of(c.biggest, decimals) - shift;
    const ext width = units_of(c.plan.width, decimals);
    const ext fitting = narrowest_fitting(s, b, c.plan.most_classes);
    const std::string asked =
        "--width " + (c.plan.width_text.empty() ? double_text(c.plan.width.value) : c.plan.width_text);
    if (finer_than_finest_unit(c.plan.width))
        return fitting_width_finer_than_unit(asked, width_text(fitting, decimals));
    const int needed = width_classes(s, b, width);
    const std::string makes =
        std::string(" makes ") + (needed >= counted_classes ? "over " : "") + std::to_string(needed) + " classes";
    const std::string to_try = width_text(fitting, decimals);
    // On the screen the outputs that take more classes are named too, in the same line.
    const bool screen = c.plan.most_classes == limits::screen_classes;
    const std::string fit =
        screen ? "; " + std::to_string(c.plan.most_classes) + " fit; try --width " + to_try + ", --tsv or --svg"
               : "; at most " + std::to_string(c.plan.most_classes) + " fit; try --width " + to_try;
    // The width as given, not as the table's unit rounds it.
    const std::vector<std::string> forms = message_forms(asked, makes, c, fit, to_try);
    // The first that fits the screen's width after the program's name.
    constexpr std::size_t room = limits::screen_cols - std::string_view("groupstat: ").size();
    for (const std::string& form : forms)
        if (form.size() <= room)
            return {form, 2};
    return {forms.back(), 2};
}

}  // namespace groupstat

#include "output/chart_axes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "output/text_width.h"

namespace groupstat {

namespace {

constexpr int most_ticks = 10;
// Between two numbers under the bars, at the least.
constexpr double scale_number_gap = 10;
// Multiples beyond this are not written exactly (digits times 25 must stay in 64 bits).
constexpr double most_multiple = 1e15;
// Steps tried before an axis gives up on ticks (values too large for their differences).
constexpr int most_tries = 64;
constexpr long long step_digits[] = {1, 2, 25, 5};
// Numbers from 10^18 on, and to 10^-10, are written with their power of ten.
constexpr int most_compact = 18;
constexpr int least_plain = -10;

// Digits times ten to the exponent in plain decimals, with no trailing zeros after the point.
std::string decimal_digits(long long digits, int exponent)
{
    const bool negative = digits < 0;
    std::string text = std::to_string(std::llabs(digits));
    if (exponent >= 0) {
        if (digits != 0)
            text.append(static_cast<std::size_t>(exponent), '0');
    } else {
        const auto shift = static_cast<std::size_t>(-exponent);
        // Pads so that a digit stands before the point: 5 with exponent -2 becomes 005, then 0.05.
        if (text.size() <= shift)
            text = std::string(shift + 1 - text.size(), '0') + text;
        text = text.substr(0, text.size() - shift) + "." + text.substr(text.size() - shift);
        // Stops at the point at the latest, so 100 with exponent -1 goes from 10.0 to 10, not to
        // 1.
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return negative && text != "0" ? "-" + text : text;
}

// Whether neighbouring numbers keep `scale_number_gap` between them at `units_per_value`.
bool numbers_apart(const std::vector<axis_tick>& ticks, double units_per_value, double font_size)
{
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        const double distance = (ticks[i].value - ticks[i - 1].value) * units_per_value;
        const double half_widths =
            (text_width(ticks[i].text, font_size) + text_width(ticks[i - 1].text, font_size)) / 2;
        if (distance < half_widths + scale_number_gap)
            return false;
    }
    return true;
}

}  // namespace

long long nice_step::digits() const { return step_digits[index]; }

// 2.5 is held as 25, so its exponent is one below its power.
int nice_step::exponent() const { return index == 2 ? power - 1 : power; }

double nice_step::value() const { return static_cast<double>(digits()) * std::pow(10.0, exponent()); }

nice_step larger_step(nice_step step, bool whole)
{
    // With `whole`, 2 goes straight to 5, because 2.5 is 25 times ten to the -1.
    do {
        step = step.index == 3 ? nice_step{0, step.power + 1} : nice_step{step.index + 1, step.power};
    } while (whole && step.exponent() < 0);
    return step;
}

nice_step step_at_least(double rough, bool whole)
{
    // log10 gives no usable power for zero, a negative, NaN or infinity.
    if (!(rough > 0) || !std::isfinite(rough))
        rough = 1;
    nice_step step{0, static_cast<int>(std::floor(std::log10(rough)))};
    if (whole && step.exponent() < 0)
        step = {0, 0};
    // A rough step of 11.1 starts at 10 and ends at 20. The slack accepts a step that is short
    // only by rounding.
    while (step.value() < rough * (1 - 1e-9))
        step = larger_step(step, whole);
    return step;
}

std::vector<axis_tick> ticks_between(double low, double high, nice_step step)
{
    const double size = step.value();
    if (!std::isfinite(size))
        return {};
    const double first = std::ceil(low / size - 1e-9);
    const double last = std::floor(high / size + 1e-9);
    if (!(std::fabs(first) <= most_multiple && std::fabs(last) <= most_multiple))
        return {};
    std::vector<axis_tick> ticks;
    for (auto k = static_cast<long long>(first); k <= static_cast<long long>(last); ++k)
        ticks.push_back({static_cast<double>(k) * size, axis_number(k * step.digits(), step.exponent())});
    return ticks;
}

std::string axis_number(long long digits, int exponent)
{
    static const char* const suffixes[] = {"", "k", "M", "G", "T"};
    if (digits == 0)
        return "0";
    // The power of ten of the number's first digit.
    const int places = static_cast<int>(std::to_string(std::llabs(digits)).size()) - 1;
    const int magnitude = places + exponent;
    // Far from 1, the digits and the power of ten: what fits under a bar (2.5e307, 1e-12).
    if (magnitude >= most_compact || magnitude <= least_plain)
        return decimal_digits(digits, -places) + "e" + std::to_string(magnitude);
    if (magnitude < 4)
        return decimal_digits(digits, exponent);
    const int group = std::min(4, magnitude / 3);
    return decimal_digits(digits, exponent - 3 * group) + suffixes[group];
}

value_axis value_axis_for(double most, bool whole)
{
    if (!(most > 0))
        most = 1;
    // One fewer than the ticks, as zero takes one: 100 / 9 gives step 20, top 100 and six ticks.
    const nice_step step = step_at_least(most / (most_ticks - 1), whole);
    const double steps = std::ceil(most / step.value() - 1e-9);
    value_axis axis;
    axis.top = steps * step.value();
    axis.ticks = ticks_between(0, axis.top, step);
    return axis;
}

std::vector<axis_tick> scale_ticks(double low, double high, double length, double font_size)
{
    // In halves, so that values across the whole range of doubles take no infinity.
    const double half_span = high / 2 - low / 2;
    const double units_per_value = length / 2 / half_span;
    nice_step step = step_at_least(half_span / most_ticks * 2, false);
    for (int tries = 0; tries < most_tries; ++tries, step = larger_step(step, false)) {
        std::vector<axis_tick> ticks = ticks_between(low, high, step);
        if (!ticks.empty() && ticks.size() <= most_ticks && numbers_apart(ticks, units_per_value, font_size))
            return ticks;
    }
    return {};
}

}  // namespace groupstat

/*
 * Turns the sheet's numbers into text, from long doubles or from whole units with a decimal scale.
 * Fixed-point text is the starting form; trailing zeros go where the number stands in a formula,
 * and a text over the length limit gives way to exponent form made afresh from the value. A result
 * is written by figure_result first, and number_decimals then reads that text to decide how finely
 * the numbers behind it are shown.
 */
#include "output/sheet_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace groupstat {

namespace {

constexpr int most_decimals = 20;

std::string in_parentheses(const std::string& text, bool leads)
{
    return !leads && text.starts_with('-') ? "(" + text + ")" : text;
}

std::string trimmed(std::string text, int least)
{
    const std::size_t point = text.find('.');
    // Without a point the final zeros carry value, so 100 must not become 1, and with an e they
    // may belong to the exponent.
    if (point == std::string::npos || text.find('e') != std::string::npos)
        return text;
    // The shortest length allowed: 7.000 with least 2 keeps 4 characters, 7.00; with least 0 it
    // shrinks to 7. and then loses the point.
    const std::size_t keep = point + (least > 0 ? static_cast<std::size_t>(least) + 1 : 0);
    while (text.size() > keep && text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// A number longer than 24 characters is written in exponent form with at most the 17
// significant digits that tell anything of a double. Shorter ones keep every digit, so
// that a line whose sums cancel still recomputes exactly.
constexpr int most_significant = 17;
constexpr std::size_t longest_number = 24;

// The value in exponent form, its mantissa without trailing zeros: 1.5e+139; a double as
// the shortest text that reads back as it.
std::string exponent_text(long double value)
{
    const auto as_double = static_cast<double>(value);
    char buf[64];
    if (static_cast<long double>(as_double) == value) {
        auto* const end = std::to_chars(buf, buf + sizeof buf, as_double, std::chars_format::scientific).ptr;
        return std::string(buf, end);
    }
    (void)std::snprintf(buf, sizeof buf, "%.*Le", most_significant - 1, value);
    std::string text = buf;
    const std::size_t e = text.find('e');
    // Zeros are stripped only in front of the e: 2.5000e+400 becomes 2.5e+400, and 2.0000e+400
    // loses its point too.
    std::size_t end = e;
    while (end > 0 && text[end - 1] == '0')
        --end;
    if (end > 0 && text[end - 1] == '.')
        --end;
    return text.substr(0, end) + text.substr(e);
}

// The text as it is, or the value in exponent form where the text is too long.
std::string bounded(const std::string& text, long double value)
{
    return text.size() <= longest_number ? text : exponent_text(value);
}

}  // namespace

std::string bounded_number(const std::string& text, long double value) { return bounded(text, value); }

std::string sheet_fixed(long double value, int decimals)
{
    if (std::isnan(value))
        return "nan";
    decimals = std::clamp(decimals, 0, most_decimals);
    // The first call only measures; the extra character is room for the terminating null, which
    // the resize drops again.
    std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, "%.*Lf", decimals, value)) + 1, '\0');
    text.resize(static_cast<std::size_t>(std::snprintf(text.data(), text.size(), "%.*Lf", decimals, value)));
    // Rounding can leave a sign on nothing: -0.004 at two decimals prints as -0.00 and becomes
    // 0.00.
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return bounded(text, value);
}

std::string sheet_number(long double value, int decimals, bool leads)
{
    return in_parentheses(trimmed(sheet_fixed(value, decimals), 0), leads);
}

std::string exact_text(int128 units, int scale, int least)
{
    const bool negative = units < 0;
    // Digits from the magnitude, as unsigned so the most negative value has one too.
    auto magnitude = static_cast<uint128>(negative ? -(units + 1) : units) + (negative ? 1 : 0);
    std::string digits;
    // Runs at least once, so that zero still gives the digit 0.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    if (scale > 0) {
        // One digit more than the scale guarantees a digit before the point: 5 units at scale 3
        // pad to 0005 and read 0.005.
        const auto width = static_cast<std::size_t>(scale) + 1;
        if (digits.size() < width)
            digits.insert(0, width - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(scale), ".");
    }
    std::string text = trimmed(digits, least);
    text = negative && text.find_first_not_of("0.") != std::string::npos ? "-" + text : text;
    return bounded(text, static_cast<long double>(units) / power_of_ten(scale));
}

std::string exact_number(int128 units, int scale, bool leads)
{
    return in_parentheses(exact_text(units, scale), leads);
}

namespace {

constexpr int double_digits = 15;  // significant digits a double always holds

// The power of ten of the leading digit: 1 for 12.3, -2 for 0.05. The value must be finite and not
// zero, as the logarithm has no usable result there.
int magnitude(long double value) { return static_cast<int>(std::floor(std::log10(std::fabs(value)))); }

}  // namespace

std::string figure_result(long double value, int unit_decimals)
{
    if (!std::isfinite(value))
        return sheet_fixed(value, 0);
    if (value != 0 && (std::fabs(value) >= 1e15L || std::fabs(value) < 1e-15L)) {
        char text[64];
        (void)std::snprintf(text, sizeof text, "%.*Le", double_digits - 1, value);
        return text;
    }
    int decimals = std::max(2, unit_decimals + 1);
    if (value != 0) {
        // Four significant digits: 0.01234 has magnitude -2 and gets 5 decimals. The next line
        // caps the total at 15 digits, so a value of magnitude 13 gets at most one decimal.
        decimals = std::max(decimals, 3 - magnitude(value));
        decimals = std::min(decimals, std::max(0, double_digits - 1 - magnitude(value)));
    }
    return sheet_fixed(value, decimals);
}

int number_decimals(long double number, const std::string& result)
{
    const std::string mantissa = result.substr(0, result.find_first_of("eE"));
    const std::size_t point = mantissa.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    // Leading zeros are not significant: 0.050 counts two digits. A result of zeros alone counts
    // all its digits.
    const std::size_t first = mantissa.find_first_of("123456789");
    const auto significant = static_cast<int>(
        std::count_if(mantissa.begin() + static_cast<std::ptrdiff_t>(first == std::string::npos ? 0 : first),
                      mantissa.end(), [](char c) { return c >= '0' && c <= '9'; }));
    // For the result 7.50 this starts at 4 decimals. A small number raises it: 0.00123 needs 3 + 1
    // + 3 = 7, which shows two significant digits more than the result has. A result in exponent
    // form starts from 0, as its decimals say nothing about the number's.
    int wanted = mantissa.find('e') == std::string::npos && result.find('e') == std::string::npos ? decimals + 2 : 0;
    if (number != 0 && std::isfinite(number))
        wanted = std::max(wanted, significant + 1 - magnitude(number));
    return std::min(wanted, most_decimals);
}

}  // namespace groupstat

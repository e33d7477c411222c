#include "output/sheet_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace groupstat {

namespace {

constexpr int most_decimals = 20;
__extension__ typedef unsigned __int128 uint128;

std::string in_parentheses(std::string text, bool leads)
{
    return !leads && text.starts_with('-') ? "(" + text + ")" : text;
}

std::string trimmed(std::string text, int least)
{
    const std::size_t point = text.find('.');
    if (point == std::string::npos)
        return text;
    const std::size_t keep = point + (least > 0 ? static_cast<std::size_t>(least) + 1 : 0);
    while (text.size() > keep && text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

}  // namespace

std::string sheet_fixed(long double value, int decimals)
{
    if (std::isnan(value))
        return "nan";
    decimals = std::clamp(decimals, 0, most_decimals);
    std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, "%.*Lf", decimals, value)) + 1, '\0');
    text.resize(static_cast<std::size_t>(std::snprintf(text.data(), text.size(), "%.*Lf", decimals, value)));
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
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
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    if (scale > 0) {
        const auto width = static_cast<std::size_t>(scale) + 1;
        if (digits.size() < width)
            digits.insert(0, width - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(scale), ".");
    }
    std::string text = trimmed(digits, least);
    return negative && text.find_first_not_of("0.") != std::string::npos ? "-" + text : text;
}

std::string exact_number(int128 units, int scale, bool leads) { return in_parentheses(exact_text(units, scale), leads); }

int figure_decimals(long double value, int unit_decimals)
{
    int decimals = std::max(2, unit_decimals + 1);
    if (std::isfinite(value) && value != 0)
        decimals = std::max(decimals, 3 - static_cast<int>(std::floor(std::log10(std::fabs(value)))));
    return std::min(decimals, most_decimals);
}

}  // namespace groupstat

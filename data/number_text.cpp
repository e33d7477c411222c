#include "data/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace groupstat {

namespace {

constexpr int max_digits = 18;  // a mantissa below 10^18 times 10^18 fits 128 bits
constexpr int max_scale = 18;

bool equal_ignoring_case(std::string_view text, std::string_view word)
{
    if (text.size() != word.size())
        return false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        char c = text[k];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[k])
            return false;
    }
    return true;
}

}  // namespace

bool is_missing(std::string_view text)
{
    return text.empty() || equal_ignoring_case(text, "na") || equal_ignoring_case(text, "n/a") ||
           equal_ignoring_case(text, "nan") || equal_ignoring_case(text, "null");
}

std::optional<decimal> parse_decimal(std::string_view text, bool decimal_comma)
{
    const char point = decimal_comma ? ',' : '.';
    std::size_t k = 0;
    const bool negative = k < text.size() && text[k] == '-';
    if (k < text.size() && (text[k] == '-' || text[k] == '+'))
        ++k;
    decimal d;
    int significant = 0;
    int digits = 0;
    // Digits of the whole part, then of the fraction; leading zeros are not significant.
    const auto take_digits = [&] {
        const std::size_t start = k;
        for (; k < text.size(); ++k) {
            const auto digit = static_cast<unsigned>(text[k] - '0');
            if (digit > 9)
                break;
            significant += significant > 0 || digit != 0;
            if (significant <= max_digits)
                d.mantissa = d.mantissa * 10 + static_cast<int>(digit);
        }
        digits += static_cast<int>(k - start);
        return static_cast<int>(k - start);
    };
    take_digits();
    int fraction = 0;
    if (k < text.size() && text[k] == point) {
        ++k;
        fraction = take_digits();
    }
    if (digits == 0)
        return std::nullopt;
    long exponent = 0;
    if (k < text.size() && (text[k] == 'e' || text[k] == 'E')) {
        ++k;
        const bool exponent_negative = k < text.size() && text[k] == '-';
        if (k < text.size() && (text[k] == '-' || text[k] == '+'))
            ++k;
        const std::size_t exponent_start = k;
        for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
            exponent = std::min(exponent * 10 + (text[k] - '0'), 100000L);
        if (k == exponent_start)
            return std::nullopt;
        if (exponent_negative)
            exponent = -exponent;
    }
    if (k != text.size())
        return std::nullopt;

    long scale = fraction - exponent;
    // Most numbers are a few digits with a few decimals: the quotient of two doubles that
    // are both exact is the correctly rounded value, as from_chars would give it.
    if (significant <= 15 && scale >= 0 && scale <= 22) {
        d.value = static_cast<double>(d.mantissa) / powers_of_ten_double[scale];
        d.scale = static_cast<int>(scale);
        d.exact = scale <= max_scale;
        if (negative) {
            d.mantissa = -d.mantissa;
            d.value = -d.value;
        }
        return d;
    }

    // Otherwise the value, rounded once, from the text itself (a comma read as the point).
    std::string_view source = text;
    std::string copy;
    if (decimal_comma) {
        copy.assign(text);
        for (char& c : copy)
            if (c == ',')
                c = '.';
        source = copy;
    }
    if (!source.empty() && source[0] == '+')
        source.remove_prefix(1);
    const auto result = std::from_chars(source.data(), source.data() + source.size(), d.value);
    if (result.ec == std::errc::result_out_of_range || !std::isfinite(d.value))
        return std::nullopt;  // beyond what a double holds

    d.exact = significant <= max_digits;
    if (scale < 0) {
        // Whole digits made by the exponent: 1.5e3 is 1500.
        if (significant + (-scale) > max_digits)
            d.exact = false;
        else
            for (long i = 0; i < -scale; ++i)
                d.mantissa *= 10;
        scale = 0;
    }
    if (scale > max_scale)
        d.exact = false;
    d.scale = static_cast<int>(std::min(scale, 1000L));
    if (negative)
        d.mantissa = -d.mantissa;
    return d;
}

}  // namespace groupstat

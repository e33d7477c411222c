#include "data/reading/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace groupstat {

namespace {

constexpr int max_digits = 18;  // a mantissa below 10^18 times 10^18 fits 128 bits
constexpr int max_scale = 18;
// The most significant digits a number taken as its double may have: what the shortest
// text of every double needs. More would say what the double does not keep.
constexpr int double_digits = 17;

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

// What the text of a number says: its sign, its first significant digits, and where its
// point stands.
struct number_parts {
    bool negative = false;
    std::int64_t mantissa = 0;  // of the first max_digits significant digits
    int significant = 0;        // digits from the first that is not 0 on
    int meaningful = 0;         // of those, up to the last that is not 0
    int digits = 0;             // of the whole part and the fraction
    int fraction = 0;           // digits after the point
    long exponent = 0;          // cut to 100000 either way
};

// Digits from `k` on into `n`; leading zeros are not significant. How many there were.
// Inlined where it is used, as the steps of parse_decimal are: each is on the path of
// every field read.
[[gnu::always_inline]] inline int take_digits(std::string_view text, std::size_t& k, number_parts& n)
{
    const std::size_t start = k;
    for (; k < text.size(); ++k) {
        const auto digit = static_cast<unsigned>(text[k] - '0');
        if (digit > 9)
            break;
        n.significant += n.significant > 0 || digit != 0;
        if (digit != 0)
            n.meaningful = n.significant;
        if (n.significant <= max_digits)
            n.mantissa = n.mantissa * 10 + static_cast<int>(digit);
    }
    n.digits += static_cast<int>(k - start);
    return static_cast<int>(k - start);
}

// Digits from `p` on, added to `mantissa`; where they end. Unsigned, so that a long run
// wraps instead of overflowing: parse_plain does not take one of more than 15 digits.
[[gnu::always_inline]] inline const char* plain_digits(const char* p, const char* end, std::uint64_t& mantissa)
{
    for (unsigned digit = 0; p != end && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p)
        mantissa = mantissa * 10 + digit;
    return p;
}

// The exponent after an e or E at `k`, when there is one there; false when it has no
// digits.
[[gnu::always_inline]] inline bool take_exponent(std::string_view text, std::size_t& k, long& exponent)
{
    if (k == text.size() || (text[k] != 'e' && text[k] != 'E'))
        return true;
    ++k;
    const bool negative = k < text.size() && text[k] == '-';
    if (k < text.size() && (text[k] == '-' || text[k] == '+'))
        ++k;
    const std::size_t start = k;
    for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
        exponent = std::min(exponent * 10 + (text[k] - '0'), 100000L);
    if (k == start)
        return false;
    if (negative)
        exponent = -exponent;
    return true;
}

// The parts of `text` when all of it is a number, else nothing.
[[gnu::always_inline]] inline std::optional<number_parts> read_parts(std::string_view text, char point)
{
    number_parts n;
    std::size_t k = 0;
    n.negative = k < text.size() && text[k] == '-';
    if (k < text.size() && (text[k] == '-' || text[k] == '+'))
        ++k;
    take_digits(text, k, n);
    if (k < text.size() && text[k] == point) {
        ++k;
        n.fraction = take_digits(text, k, n);
    }
    if (n.digits == 0 || !take_exponent(text, k, n.exponent) || k != text.size())
        return std::nullopt;
    return n;
}

// Most numbers are a few digits with a few decimals: the quotient of two doubles that are
// both exact is the correctly rounded value, as from_chars would give it.
bool quick(const number_parts& n, long scale) { return n.significant <= 15 && scale >= 0 && scale <= 22; }

[[gnu::always_inline]] inline decimal quick_decimal(const number_parts& n, long scale)
{
    decimal d;
    d.mantissa = n.mantissa;
    d.value = static_cast<double>(d.mantissa) / powers_of_ten_double[scale];
    d.scale = static_cast<int>(scale);
    d.exact = scale <= max_scale;
    if (n.negative) {
        d.mantissa = -d.mantissa;
        d.value = -d.value;
    }
    return d;
}

// The value rounded once from the text itself (a comma read as the point); nothing when it
// is beyond what a double holds.
std::optional<double> rounded_value(std::string_view text, bool decimal_comma)
{
    std::string_view source = text;
    std::string copy;
    if (decimal_comma) {
        copy.assign(text);
        std::replace(copy.begin(), copy.end(), ',', '.');
        source = copy;
    }
    if (!source.empty() && source[0] == '+')
        source.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(source.data(), source.data() + source.size(), value);
    if (result.ec == std::errc::result_out_of_range || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A number the quick way does not take, with its value rounded once: its mantissa and
// scale, exact while they fit max_digits and max_scale.
decimal rounded_decimal(const number_parts& n, long scale, double value)
{
    decimal d;
    d.value = value;
    d.mantissa = n.mantissa;
    d.exact = n.significant <= max_digits;
    if (scale < 0) {
        // Whole digits made by the exponent: 1.5e3 is 1500.
        if (n.significant + (-scale) > max_digits)
            d.exact = false;
        else
            for (long i = 0; i < -scale; ++i)
                d.mantissa *= 10;
        scale = 0;
    }
    if (scale > max_scale)
        d.exact = false;
    d.scale = static_cast<int>(std::min(scale, 1000L));
    if (n.negative)
        d.mantissa = -d.mantissa;
    return d;
}

// The number of the text's parts, or nothing where it is beyond a double or (unless
// `any_digits`) has more significant digits than it is kept with: 18 kept exactly, 17 of
// one taken as its double.
std::optional<decimal> general_decimal(std::string_view text, bool decimal_comma, bool any_digits)
{
    const std::optional<number_parts> n = read_parts(text, decimal_comma ? ',' : '.');
    if (!n)
        return std::nullopt;
    const long scale = n->fraction - n->exponent;
    if (quick(*n, scale))
        return quick_decimal(*n, scale);
    const std::optional<double> value = rounded_value(text, decimal_comma);
    if (!value)
        return std::nullopt;
    const decimal d = rounded_decimal(*n, scale, *value);
    if (!any_digits && !d.exact && n->meaningful > double_digits)
        return std::nullopt;
    return d;
}

}  // namespace

number_refusal refusal_of(std::string_view text, bool decimal_comma)
{
    std::string_view unsigned_text = text;
    if (!unsigned_text.empty() && (unsigned_text[0] == '-' || unsigned_text[0] == '+'))
        unsigned_text.remove_prefix(1);
    if (equal_ignoring_case(unsigned_text, "inf") || equal_ignoring_case(unsigned_text, "infinity"))
        return number_refusal::infinite;
    if (!read_parts(text, decimal_comma ? ',' : '.'))
        return number_refusal::not_a_number;
    if (general_decimal(text, decimal_comma, true))
        return number_refusal::too_many_digits;
    return number_refusal::out_of_range;
}

bool is_missing(std::string_view text)
{
    return text.empty() || equal_ignoring_case(text, "na") || equal_ignoring_case(text, "n/a") ||
           equal_ignoring_case(text, "nan") || equal_ignoring_case(text, "null");
}

bool parse_plain(std::string_view text, char point, decimal& d)
{
    constexpr std::ptrdiff_t most_digits = 15;  // all that quick() takes
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    p += negative ? 1 : 0;
    const char* const whole = p;
    std::uint64_t mantissa = 0;
    p = plain_digits(p, end, mantissa);
    std::ptrdiff_t digits = p - whole;
    const bool has_whole = digits > 0;
    std::ptrdiff_t scale = 0;
    if (p != end && *p == point) {
        const char* const fraction = ++p;
        p = plain_digits(p, end, mantissa);
        scale = p - fraction;
        digits += scale;
    }
    if (p != end || !has_whole || p[-1] == point || digits > most_digits)
        return false;
    // As quick_decimal has it: the quotient of the magnitude, then the sign (-0 is -0.0).
    const double magnitude = static_cast<double>(mantissa) / powers_of_ten_double[scale];
    d.mantissa = negative ? -static_cast<std::int64_t>(mantissa) : static_cast<std::int64_t>(mantissa);
    d.value = negative ? -magnitude : magnitude;
    d.scale = static_cast<int>(scale);
    d.exact = true;
    return true;
}

std::optional<decimal> parse_decimal(std::string_view text, bool decimal_comma)
{
    decimal d;
    if (parse_plain(text, decimal_comma ? ',' : '.', d))
        return d;
    return parse_decimal_fully(text, decimal_comma);
}

std::optional<decimal> parse_decimal_fully(std::string_view text, bool decimal_comma)
{
    return general_decimal(text, decimal_comma, false);
}

std::optional<decimal> parse_for_order(std::string_view text)
{
    decimal d;
    if (parse_plain(text, '.', d))
        return d;
    return general_decimal(text, false, true);
}

}  // namespace groupstat

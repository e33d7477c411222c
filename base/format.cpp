/*
 * Turns numbers, export rows and messages into the text the program writes. Formatting walks the
 * format string once, takes its arguments strictly in order, and passes each through the helpers
 * that convert and pad it. The figure functions choose between plain digits and an exponent.
 * Message wrapping first cuts a message into words, then refills lines with them, asking
 * number_before_noun which pairs to hold together. Nothing is kept between calls: results are
 * returned, or appended to the caller's string.
 */
#include "base/format.h"

#include <algorithm>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "base/limits.h"

namespace groupstat {

namespace {

// Width is a minimum counted in bytes: longer text comes back whole, never cut.
std::string pad_left(std::string text, int width)
{
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

// Either kind of argument serves either conversion; a double given to %d loses its fraction toward
// zero, so 2.9 gives 2, and must lie within the range of long long.
long long as_integer(const format_arg& arg)
{
    if (const auto* v = std::get_if<long long>(&arg))
        return *v;
    return static_cast<long long>(std::get<double>(arg));
}

double as_real(const format_arg& arg)
{
    if (const auto* v = std::get_if<double>(&arg))
        return *v;
    return static_cast<double>(std::get<long long>(arg));
}

// Not-a-number is written as its sign and NAN, with no digits.
std::string fixed(double value, int width, int precision)
{
    if (std::isnan(value))
        return pad_left(std::signbit(value) ? "-NAN" : "+NAN", width);
    char buf[512];
    // snprintf returns the full length even when the buffer cut the text, so a very wide width or
    // precision is written again below into a string of exactly that size.
    const int length = std::snprintf(buf, sizeof buf, "%*.*f", width, precision, value);
    if (length < 0)
        return {};
    if (static_cast<std::size_t>(length) < sizeof buf)
        return buf;
    // The string's own terminator takes the null that snprintf writes, hence size() + 1 in the
    // second call.
    std::string text(static_cast<std::size_t>(length), '\0');
    (void)std::snprintf(text.data(), text.size() + 1, "%*.*f", width, precision, value);
    return text;
}

// Leaves pos at the first byte that is no digit. No digits give 0, so a bare %d is not padded and
// "%.f" has no decimals.
int read_digits(std::string_view fmt, std::size_t& pos)
{
    int n = 0;
    while (pos < fmt.size() && fmt[pos] >= '0' && fmt[pos] <= '9')
        n = n * 10 + (fmt[pos++] - '0');
    return n;
}

}  // namespace

std::string format_args(std::string_view fmt, std::initializer_list<format_arg> args)
{
    std::string out;
    const format_arg* next = args.begin();
    // Running out of arguments throws; arguments left over at the end are ignored.
    auto take = [&]() -> const format_arg& {
        if (next == args.end())
            throw std::logic_error("format: too few arguments for \"" + std::string(fmt) + "\"");
        return *next++;
    };

    for (std::size_t pos = 0; pos < fmt.size();) {
        char c = fmt[pos++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (pos < fmt.size() && fmt[pos] == '%') {
            out += '%';
            ++pos;
            continue;
        }
        // Only digits are read here, so there are no flags: "%05d" pads with blanks to 5, and
        // "%-5d" throws because '-' is taken as the conversion.
        int width = read_digits(fmt, pos);
        int precision = 6;
        if (pos < fmt.size() && fmt[pos] == '.') {
            ++pos;
            precision = read_digits(fmt, pos);
        }
        // A format that ends inside a conversion gets '\0' here and so reaches the throw.
        char conversion = pos < fmt.size() ? fmt[pos++] : '\0';
        if (conversion == 'd')
            out += pad_left(std::to_string(as_integer(take())), width);
        else if (conversion == 'f')
            out += fixed(as_real(take()), width, precision);
        else
            throw std::logic_error("format: unsupported conversion in \"" + std::string(fmt) + "\"");
    }
    return out;
}

std::string double_text(double value)
{
    if (std::isnan(value))
        return "nan";
    if (value == 0)
        value = 0;  // no -0
    // Plain digits where they are not many (0.0005, not 5e-04); exponents beyond.
    const double magnitude = std::fabs(value);
    // Zero and infinity fall outside these bounds and take the general form, as 0 and inf.
    const auto form = magnitude >= 1e-7 && magnitude < 1e16 ? std::chars_format::fixed : std::chars_format::general;
    char buf[400];
    // to_chars writes no terminating null, so the string is built up to result.ptr.
    const auto result = std::to_chars(buf, buf + sizeof buf, value, form);
    return std::string(buf, result.ptr);
}

namespace {

template <class Fields>
void append_fields(std::string& text, char separator, const Fields& fields)
{
    // A flag, since `text` may already hold earlier rows and its emptiness says nothing about this
    // one.
    bool first = true;
    for (const std::string& field : fields) {
        if (!first)
            text += separator;
        text += field;
        first = false;
    }
    text += '\n';
}

}  // namespace

void append_row(std::string& text, char separator, std::initializer_list<std::string> fields)
{
    append_fields(text, separator, fields);
}

void append_row(std::string& text, char separator, const std::vector<std::string>& fields)
{
    append_fields(text, separator, fields);
}

bool number_before_noun(std::string_view word, std::string_view next)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!word.empty() && (word.front() == '-' || word.front() == '+'))
        word.remove_prefix(1);
    // The last character must be a digit too: "1,250" passes before "values", while "9," does not,
    // as its comma ends a phrase.
    if (word.empty() || !digit(word.front()) || !digit(word.back()) || next.empty() || !letter(next.front()))
        return false;
    return std::all_of(word.begin(), word.end(), [&](char c) { return digit(c) || c == '.' || c == ','; });
}

namespace {

// The words of a message, split at blanks; a quoted name or token stays whole, blanks
// and all.
std::vector<std::string_view> message_words(std::string_view message)
{
    // These views point into `message`, which must outlive them.
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < message.size()) {
        std::size_t end = std::min(message.find(' ', at), message.size());
        // A quote counts only at the start of a word and only if another follows. The word then
        // runs to the blank after the closing quote, so a comma there stays attached.
        if (message[at] == '\'' && message.find('\'', at + 1) != std::string_view::npos)
            end = std::min(message.find(' ', message.find('\'', at + 1)), message.size());
        // Blanks in a row give empty words, dropped here.
        if (end > at)
            words.push_back(message.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

}  // namespace

std::string wrapped_message(std::string_view message)
{
    constexpr std::size_t columns = 80;
    const std::string_view first = "groupstat: ";
    const std::string_view later = "groupstat:   ";
    std::string text;
    std::string line(first);
    bool line_empty = true;
    const std::vector<std::string_view> words = message_words(message);
    for (std::size_t k = 0; k < words.size(); ++k) {
        const std::string_view word = words[k];
        // A number goes to the next line with its noun where the two fit there together.
        std::size_t wanted = word.size();
        if (k + 1 < words.size() && number_before_noun(word, words[k + 1]) &&
            later.size() + word.size() + 1 + words[k + 1].size() <= columns)
            wanted += 1 + words[k + 1].size();
        // With 76 columns filled, "9" alone would fit, but "9 classes" wants 9 more after a blank,
        // 86 in all, so the line ends before the number. The line_empty test keeps an overlong
        // word from leaving a line with only the prefix.
        if (!line_empty && line.size() + 1 + wanted > columns) {
            text += line + "\n";
            line = later;
            line_empty = true;
        }
        if (!line_empty)
            line += ' ';
        line += word;
        line_empty = false;
    }
    return text + line + "\n";
}

std::string readable_figure(double value, const std::string& text)
{
    // Zeros before the first other digit do not count, later ones do: "0.00120" has three
    // significant digits.
    int significant = 0;
    bool leading = true;
    for (const char c : text) {
        if (c == 'e' || c == 'E') {
            // The limits:: is needed, as read_digits alone names the function above.
            significant = limits::read_digits + 1;  // written with an exponent: in the one form
            break;
        }
        if (c < '0' || c > '9' || (leading && c == '0'))
            continue;
        leading = false;
        ++significant;
    }
    if (significant <= limits::read_digits || !std::isfinite(value))
        return text;
    char buf[64];
    (void)std::snprintf(buf, sizeof buf, "%.*e", limits::read_shown_digits - 1, value);
    std::string mantissa(buf, std::strchr(buf, 'e'));
    // Stops at the point at the latest, which the precision of 6 guarantees is there.
    while (mantissa.back() == '0')
        mantissa.pop_back();
    if (mantissa.back() == '.')
        mantissa.pop_back();
    // strtol drops the plus sign and leading zeros of the exponent: 4896123000 is printed as
    // 4.896123e+09 and returned as 4.896123e9.
    return mantissa + "e" + std::to_string(std::strtol(std::strchr(buf, 'e') + 1, nullptr, 10));
}

// Only 1 takes the singular; 0 takes `many`.
std::string plural(std::uint64_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace groupstat

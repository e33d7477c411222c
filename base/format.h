// printf-style formatting for the few conversions the program uses:
// %d, %f with optional width and precision (as in "%3.2f"), and %%.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace groupstat {

using format_arg = std::variant<long long, double>;

std::string format_args(std::string_view fmt, std::initializer_list<format_arg> args);

// Appends one row of an export: the fields split by `separator`, then a line end.
void append_row(std::string& text, char separator, std::initializer_list<std::string> fields);
void append_row(std::string& text, char separator, const std::vector<std::string>& fields);

// The shortest text that reads back as the same double, in plain digits where they are
// not many (0.0005, not 5e-04); nan for not-a-number.
std::string double_text(double value);

// A figure of the data modes as a person reads it on a screen or a picture: `text`, the
// value as that place writes it, where it has at most limits::read_digits significant
// digits and no exponent; else the value to limits::read_shown_digits as 4.896123e9
// (trailing zeros dropped), the same form everywhere. Exports keep full precision and never call this.
std::string readable_figure(double value, const std::string& text);

// A count and its noun: "1 class", "3 classes".
std::string plural(std::uint64_t count, const char* one, const char* many);

// Whether wrapping keeps `word` on the line of `next`: a number (digits, with a sign, a
// point or a comma among them) before a word that begins with a letter, "9 classes".
bool number_before_noun(std::string_view word, std::string_view next);

// A message that may be longer than a line: broken at blanks into lines of at most 80
// columns, each prefixed with the program's name, the later ones indented, each ended by
// a line feed. A word longer than a line (a file name, say) stays whole, and a number
// stays with the word after it.
std::string wrapped_message(std::string_view message);

template <class... Args>
std::string format(std::string_view fmt, Args... args)
{
    return format_args(fmt, {format_arg(args)...});
}

}  // namespace groupstat

/*
 * Writes the dialogue's table as separated text: table_text joins a block of classes and a block
 * of figures, each a header row followed by values. Integers go through n and reals through
 * real_text.
 */
#include "output/dialogue_export.h"

#include <charconv>
#include <cmath>
#include <initializer_list>

#include "base/format.h"

namespace groupstat {

namespace {

std::string n(long value) { return std::to_string(value); }

void append_classes(std::string& text, const tesu_type& x, char s)
{
    // The names must stay in the order of the values appended below them.
    append_row(text, s, {"baze", "from", "to", "xi", "fi", "gi", "si"});
    for (int i = 0; i < x.nbaze; ++i) {
        const baze_type& b = x.baze[i];
        append_row(text, s, {n(i), n(b.from), n(b.to), n(b.xi), n(b.fi), n(b.gi), real_text(b.si)});
    }
}

void append_summary(std::string& text, const tesu_type& x, char s)
{
    append_row(text, s, {"n", "sum", "smallest", "biggest", "r", "xbar", "mod", "d", "s2", "s", "cu"});
    append_row(text, s,
               {n(x.alldata), n(x.sum), n(x.smallest_data), n(x.biggest_data), n(x.r), real_text(x.xbar),
                real_text(x.mod), real_text(x.d), real_text(x.s2), real_text(x.s), real_text(x.cu)});
}

}  // namespace

std::string real_text(float value)
{
    // NaN is written by hand to fix its spelling and keep its sign.
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    char buf[32];
    // Without a precision to_chars gives the shortest exact form, 0.1 and not 0.100000001; it adds
    // no terminator, so the end comes from result.ptr.
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

std::string table_text(const tesu_type& x, char separator, bool classes, bool summary)
{
    std::string text;
    if (classes)
        append_classes(text, x, separator);
    if (classes && summary)
        text += '\n';
    if (summary)
        append_summary(text, x, separator);
    return text;
}

}  // namespace groupstat

#include "output/data_export.h"

#include <charconv>
#include <cmath>
#include <initializer_list>

#include "base/format.h"

namespace groupstat {

namespace {

std::string count_text(std::uint64_t value) { return std::to_string(value); }

}  // namespace

std::string data_table_text(const data_table& t, char separator, bool classes, bool summary)
{
    std::string text;
    const char s = separator;
    if (classes) {
        append_row(text, s, {"baze", "from", "to", "lower", "upper", "xi", "fi", "gi", "si"});
        for (std::size_t i = 0; i < t.classes.size(); ++i) {
            const data_class& c = t.classes[i];
            append_row(text, s,
                       {std::to_string(i), double_text(c.from), double_text(c.to), double_text(c.lower),
                        double_text(c.upper), double_text(c.xi), count_text(c.fi), count_text(c.gi),
                        double_text(c.si)});
        }
    }
    if (classes && summary)
        text += '\n';
    if (summary) {
        append_row(text, s,
                   {"n", "sum", "smallest", "biggest", "r", "xbar", "mod", "median", "q1", "q3", "d", "s2", "s", "cu"});
        append_row(text, s,
                   {count_text(t.n), double_text(static_cast<double>(t.sum)), double_text(t.smallest),
                    double_text(t.biggest), double_text(t.r), double_text(t.xbar), double_text(t.mod),
                    double_text(t.median), double_text(t.q1), double_text(t.q3), double_text(t.d), double_text(t.s2),
                    double_text(t.s), double_text(t.cu)});
    }
    return text;
}

}  // namespace groupstat

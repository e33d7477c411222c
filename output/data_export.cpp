/*
 * Writes one data table as separated text: a row per class, a summary of one row of names over one
 * row of figures, or both. Reals in both blocks go through real_text, so the style's digits,
 * missing text and decimal comma apply alike, while counts stay plain integers. The summary's last
 * columns come from set_figures, which the JSON output also reads, so a figure added there appears
 * in both.
 */
#include "output/data_export.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <vector>

#include "base/format.h"

namespace groupstat {

namespace {

std::string count_text(std::uint64_t value) { return std::to_string(value); }

// A real as the shortest text that reads back as it, or with the style's significant digits;
// an undefined one as the style's text for it.
std::string real_text(double value, const export_style& style)
{
    if (std::isnan(value))
        return style.na;
    std::string text = double_text(value);
    // With 3 digits 1234.5 becomes 1.23e+03; an infinity keeps the text double_text gave it.
    if (style.digits != 0 && std::isfinite(value)) {
        char buf[64];
        const int length = std::snprintf(buf, sizeof buf, "%.*g", style.digits, value);
        // snprintf returns the length it wanted, or a negative number on failure, so the clamp
        // keeps the count inside the buffer.
        text.assign(buf, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof buf) - 1)));
    }
    // Done last, so it reaches either form of the number but not the `na` text, returned above.
    if (style.decimal_comma)
        std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

}  // namespace

std::vector<named_figure> set_figures(const data_table& t)
{
    const raw_figures& r = t.raw;
    // Not-a-number here ends up as `na` in this export and as null in the JSON.
    const auto raw = [&r](double v) { return r.known ? v : std::numeric_limits<double>::quiet_NaN(); };
    return {{"xg", t.xg},        {"raw_median", raw(r.median)}, {"raw_q1", raw(r.q1)}, {"raw_q3", raw(r.q3)},
            {"raw_d", raw(r.d)}, {"raw_s2", raw(r.s2)},         {"raw_s", raw(r.s)},   {"raw_cu", raw(r.cu)}};
}

std::string data_table_text(const data_table& t, const export_style& style, bool classes, bool summary)
{
    const auto real = [&style](double v) { return real_text(v, style); };
    std::string text;
    const char s = style.separator;
    if (classes) {
        append_row(text, s, {"baze", "from", "to", "lower", "upper", "xi", "fi", "gi", "si"});
        for (std::size_t i = 0; i < t.classes.size(); ++i) {
            const data_class& c = t.classes[i];
            append_row(text, s,
                       {std::to_string(i), real(c.from), real(c.to), real(c.lower), real(c.upper), real(c.xi),
                        count_text(c.fi), count_text(c.gi), real(c.si)});
        }
    }
    if (classes && summary)
        text += '\n';
    if (summary) {
        // Names and values pair up by position alone, so a change to one list needs the same
        // change in the other.
        std::vector<std::string> names{"n",      "sum", "smallest", "biggest", "r",  "xbar", "mod",
                                       "median", "q1",  "q3",       "d",       "s2", "s",    "cu"};
        std::vector<std::string> row{count_text(t.n),  real(static_cast<double>(t.sum)),
                                     real(t.smallest), real(t.biggest),
                                     real(t.r),        real(t.xbar),
                                     real(t.mod),      real(t.median),
                                     real(t.q1),       real(t.q3),
                                     real(t.d),        real(t.s2),
                                     real(t.s),        real(t.cu)};
        for (const named_figure& f : set_figures(t)) {
            names.emplace_back(f.name);
            row.push_back(real(f.value));
        }
        append_row(text, s, names);
        append_row(text, s, row);
    }
    return text;
}

}  // namespace groupstat

/*
 * Draws a frequency table on the console as text: a heading, a row per class with an optional bar,
 * then the summary figures. print_rows measures the whole table first, because heading and rows
 * are padded to the same widths and the bars get the columns left over. The same pass finds the
 * largest frequency, to which the bars are scaled. The caller chooses between block and '#' bars;
 * utf8_locale only reports on the locale.
 */
#include "output/rows_screen.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <langinfo.h>

#include "base/format.h"
#include "console/console.h"

namespace groupstat {

namespace {

constexpr int min_bar_columns = 10;

std::string si_text(double si)
{
    char buf[32];
    (void)std::snprintf(buf, sizeof buf, "%.2f", si);
    return buf;
}

// Text at or over the width comes back uncut, so a width measured too small pushes the later
// columns right but loses no digits.
std::string padded(const std::string& text, std::size_t width, bool right)
{
    if (text.size() >= width)
        return text;
    const std::string pad(width - text.size(), ' ');
    return right ? pad + text : text + pad;
}

std::string bar(std::uint64_t fi, std::uint64_t most, int columns, bool blocks)
{
    if (most == 0 || fi == 0)
        return {};
    // Length in eighths of a cell: fi 3 of most 8 over 10 columns gives 30, so three full cells
    // and, with blocks, a last one of six eighths (first_bar_cell + 5). '#' bars drop that
    // remainder.
    const auto eighths =
        static_cast<long>(std::llround(static_cast<double>(fi) / static_cast<double>(most) * columns * 8));
    std::string text(static_cast<std::size_t>(eighths / 8), blocks ? static_cast<char>(first_bar_cell + 7) : '#');
    if (blocks && eighths % 8 != 0)
        text += static_cast<char>(first_bar_cell + eighths % 8 - 1);
    if (text.empty())
        text = blocks ? std::string(1, first_bar_cell) : "#";  // a class with any frequency shows
    return text;
}

// The summary items over lines of at most 80 columns.
std::vector<std::string> summary_lines(const rows_table& t)
{
    // One empty line to start with, so that lines.back() is valid for the first item.
    std::vector<std::string> lines(1);
    const auto add = [&lines, &t](const rows_figure& f, std::size_t gap) {
        const std::string figure = figure_text(f.value);
        const std::string item = std::string(f.name) + "=" +
                                 (f.whole      ? std::to_string(std::llround(f.value))
                                  : t.readable ? readable_figure(f.value, figure)
                                               : figure);
        // The gap counts too, and a line stops at 79 characters because put_line shows no more. An
        // item too long for any line stays whole here and is cut there.
        if (!lines.back().empty() && lines.back().size() + gap + item.size() >= static_cast<std::size_t>(screen_cols))
            lines.emplace_back();
        lines.back() += (lines.back().empty() ? "" : std::string(gap, ' ')) + item;
    };
    for (const rows_figure& f : t.summary)
        add(f, 4);
    if (!t.raw.empty())
        lines.emplace_back("raw:");
    for (const rows_figure& f : t.raw)
        add(f, 3);
    return lines;
}

}  // namespace

std::string figure_text(double value)
{
    if (std::isnan(value))
        return "-";
    char buf[64];
    (void)std::snprintf(buf, sizeof buf, "%.2f", value);
    // Digits count from the first nonzero one: 1.5 gives "1.50", three digits, and is kept; 0.0123
    // gives "0.01", one digit, and goes to %.3g, which shows 0.0123.
    int significant = 0;
    bool leading = true;
    for (const char* p = buf; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9')
            continue;
        if (leading && *p == '0')
            continue;
        leading = false;
        ++significant;
    }
    // Very large values keep to a few digits, so the summary stays on the screen.
    if (significant >= 3 && std::strlen(buf) <= 15)
        return buf;
    // 1234567890123 takes 16 characters with its decimals, so it becomes 1.23457e+12.
    if (significant >= 3) {
        (void)std::snprintf(buf, sizeof buf, "%.6g", value);
        return buf;
    }
    (void)std::snprintf(buf, sizeof buf, "%.3g", value);
    return buf;
}

bool utf8_locale()
{
    // Worked out once, so later locale changes go unnoticed. Without the setlocale call,
    // nl_langinfo would describe the "C" locale a program starts in.
    static const bool utf8 = [] {
        (void)std::setlocale(LC_CTYPE, "");
        const char* set = nl_langinfo(CODESET);
        return set != nullptr && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
    }();
    return utf8;
}

namespace {

constexpr int columns = 7;

// Each column as wide as its widest text, heading included; and the largest frequency.
struct rows_widths {
    std::size_t width[columns];
    std::uint64_t most = 0;
};

// L and U stand in two right-aligned columns joined by " - ", so negative limits read
// apart (-100 - -81).
const std::string heads[columns] = {"baze", "L", "U", "Xi", "fi", "gi", "Si"};

std::string joined(const std::string (&cells)[columns], const rows_widths& w, const char* between_limits = " - ")
{
    std::string text;
    // The separator after L must be as long in the heading as in the rows, or the columns shift.
    // The two spaces after Si set off the bar.
    for (int k = 0; k < columns; ++k)
        text += padded(cells[k], w.width[k], true) + (k == 1 ? between_limits : "  ");
    return text;
}

rows_widths widths_of(const rows_table& t)
{
    rows_widths w{};
    for (int k = 0; k < columns; ++k)
        w.width[k] = heads[k].size();
    // Classes past the drawn ones count as well, so one of them can widen a column or shorten the
    // bars.
    for (std::size_t i = 0; i < t.classes.size(); ++i) {
        const rows_class& c = t.classes[i];
        const std::string cells[columns] = {std::to_string(i),    c.lower,      c.upper, c.xi, std::to_string(c.fi),
                                            std::to_string(c.gi), si_text(c.si)};
        for (int k = 0; k < columns; ++k)
            w.width[k] = std::max(w.width[k], cells[k].size());
        w.most = std::max(w.most, c.fi);
    }
    return w;
}

std::string class_row(const rows_table& t, std::size_t i, const rows_widths& w)
{
    const rows_class& c = t.classes[i];
    // The same cells as widths_of measures; a change to one must be made in both.
    const std::string cells[columns] = {std::to_string(i),    c.lower,      c.upper, c.xi, std::to_string(c.fi),
                                        std::to_string(c.gi), si_text(c.si)};
    return joined(cells, w);
}

// Column 80 stays empty: text there would move the cursor to the next row.
void put_line(console& con, int y, const std::string& line)
{
    gotoxy(con, 1, y);
    cputs(con, line.substr(0, static_cast<std::size_t>(screen_cols) - 1));
}

}  // namespace

void print_rows(console& con, const rows_table& t, bool blocks)
{
    clrscr(con);
    const rows_widths w = widths_of(t);
    const std::string head = joined(heads, w, "   ");
    // A heading 50 wide leaves 29 columns. A very wide one makes this negative, and then no bar is
    // drawn.
    const int bar_columns = screen_cols - 1 - static_cast<int>(head.size());
    gotoxy(con, 1, 1);
    cputs(con, head.substr(0, head.find_last_not_of(' ') + 1));
    const std::size_t shown = std::min<std::size_t>(t.classes.size(), static_cast<std::size_t>(limits::rows_classes));
    for (std::size_t i = 0; i < shown; ++i) {
        std::string row = class_row(t, i, w);
        if (bar_columns >= min_bar_columns)
            row += bar(t.classes[i].fi, w.most, bar_columns, blocks);
        row.erase(row.find_last_not_of(' ') + 1);
        put_line(con, static_cast<int>(i) + 2, row);
    }
    int y = static_cast<int>(shown) + 2;
    for (const std::string& line : summary_lines(t)) {
        // Lines that do not fit below the classes are dropped from the end, the raw figures first.
        if (y > screen_rows)
            break;
        put_line(con, y++, line);
    }
}

}  // namespace groupstat

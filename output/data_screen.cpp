/*
 * Lays a data table out on the console, either as columns of ten characters or as input for the
 * rows layout. The columns screen composes its summary first, because the number of summary lines
 * decides how far the Xi, fi, gi and Si rows move up. The same count feeds columns_fit, so the
 * test and the drawing must keep the same geometry. Both layouts take their figures from
 * data_summary and raw_summary.
 */
#include "output/data_screen.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/format.h"
#include "console/console.h"
#include "output/rows_screen.h"

namespace groupstat {

// The sum of the limits decides the decimals: an even sum puts the midpoint on a whole unit, an
// odd one on a half. With no decimals, limits 0 and 1 sum to 1, so 0.5 gets one decimal, while 0
// and 2 give plain 1.
std::string midpoint_text(const data_class& c, int decimals)
{
    const long double twice = c.lower_units + c.upper_units;
    return fixed_text(c.xi, std::fmod(twice, 2.0L) == 0 ? decimals : decimals + 1);
}

namespace {

constexpr int column_width = 9;  // the text of a column of ten, one blank before the next
// Columns start at 10, 20 and so on; the seventh starts at 70 and its nine characters end at 78,
// while an eighth would start at 80.
constexpr std::size_t whole_classes = 7;
// Rows 2 to 20, between the limits on row 1 and Xi on row 21, when the summary takes one line.
constexpr std::uint64_t listed_rows = 19;

std::string limits_text(const data_table& t, const data_class& c)
{
    return fixed_text(c.from, t.decimals) + "-" + fixed_text(c.to, t.decimals);
}

// Every figure as the dialogue's screen writes it, n whole, over as many lines of fewer
// than 80 columns as they need.
std::vector<std::string> summary_lines(const data_table& t)
{
    std::vector<std::string> lines(1);
    const auto add = [&lines](const rows_figure& f, std::size_t gap) {
        const std::string item = std::string(f.name) + "=" +
                                 (f.whole ? std::to_string(static_cast<unsigned long long>(f.value))
                                          : readable_figure(f.value, format("%3.2f", f.value)));
        // A figure that would bring the line to screen_cols characters starts a new one; the test
        // for an empty line keeps a long first item from leaving a blank line above it.
        if (!lines.back().empty() && lines.back().size() + gap + item.size() >= static_cast<std::size_t>(screen_cols))
            lines.emplace_back();
        lines.back() += (lines.back().empty() ? "" : std::string(gap, ' ')) + item;
    };
    for (const rows_figure& f : data_summary(t))
        add(f, 4);
    // The observations' own figures on a line of their own, after the grouped ones.
    const std::vector<rows_figure> raw = raw_summary(t);
    if (!raw.empty())
        lines.emplace_back("raw:");
    for (const rows_figure& f : raw)
        add(f, 3);
    return lines;
}

// The rows the summary takes beyond the last: the table moves up by as many.
int extra_rows(const data_table& t) { return static_cast<int>(summary_lines(t).size()) - 1; }

// Draws class i from row 1 down and leaves y on the row below Si, where the summary starts. The
// labels are placed separately from row 21 - extra, so they line up only while at most 19 - extra
// observations are listed, which columns_fit checks.
void print_class(console& con, const data_table& t, std::size_t i, int& y, int extra)
{
    const data_class& c = t.classes[i];
    const int col = static_cast<int>(i + 1) * 10;
    y = 1;
    gotoxy(con, col, y++);
    cputs(con, limits_text(t, c));
    const std::uint64_t listed = std::min<std::uint64_t>(c.fi, c.largest.size());
    for (std::uint64_t j = 0; j < listed; ++j) {
        gotoxy(con, col, y++);
        cputs(con, fixed_text(c.largest[j], t.decimals));
    }
    while (y < 21 - extra) {
        gotoxy(con, col, y++);
        cputs(con, "---------");
    }
    gotoxy(con, col, y++);
    cputs(con, midpoint_text(c, t.decimals));
    gotoxy(con, col, y++);
    cputs(con, std::to_string(c.fi));
    gotoxy(con, col, y++);
    cputs(con, std::to_string(c.gi));
    gotoxy(con, col, y++);
    cprintf(con, "%3.2f", c.si);
}

}  // namespace

void print_data_result(console& con, const data_table& t)
{
    clrscr(con);
    const std::vector<std::string> summary = summary_lines(t);
    const int extra = static_cast<int>(summary.size()) - 1;
    const char* labels[] = {"Xi", "fi", "gi", "Si"};
    for (int k = 0; k < 4; ++k) {
        gotoxy(con, 1, 21 - extra + k);
        cputs(con, labels[k]);
    }
    // With no classes print_class never sets y, so it starts at the row the summary would have
    // anyway.
    int y = 25 - extra;
    for (std::size_t i = 0; i < t.classes.size(); ++i)
        print_class(con, t, i, y, extra);
    for (const std::string& line : summary) {
        gotoxy(con, 1, y++);
        cputs(con, line);
    }
}

bool columns_fit(const data_table& t)
{
    if (t.classes.size() > whole_classes)
        return false;
    // Each summary line beyond the first costs one listed row: a summary of three lines leaves 17.
    const auto rows = static_cast<std::uint64_t>(listed_rows - extra_rows(t));
    const auto fits = [](const std::string& text) { return text.size() <= static_cast<std::size_t>(column_width); };
    for (const data_class& c : t.classes) {
        // The text of fi needs no width test, since a count that passes the row limit has at most
        // two digits.
        if (c.fi > rows || !fits(limits_text(t, c)) || !fits(midpoint_text(c, t.decimals)) ||
            !fits(std::to_string(c.gi)))
            return false;
        for (double v : c.largest)
            if (!fits(fixed_text(v, t.decimals)))
                return false;
    }
    return true;
}

void print_data_rows(console& con, const data_table& t, bool blocks)
{
    rows_table rows;
    for (const data_class& c : t.classes)
        rows.classes.push_back({fixed_text(c.from, t.decimals), fixed_text(c.to, t.decimals),
                                midpoint_text(c, t.decimals), c.fi, c.gi, c.si});
    rows.summary = data_summary(t);
    rows.raw = raw_summary(t);
    rows.readable = true;
    print_rows(con, rows, blocks);
}

std::vector<rows_figure> raw_summary(const data_table& t)
{
    if (!t.raw.known)
        return {};
    const raw_figures& r = t.raw;
    return {{"Me", r.median}, {"Q1", r.q1}, {"Q3", r.q3}, {"D", r.d}, {"S2", r.s2}, {"S", r.s}, {"CU", r.cu}};
}

std::vector<rows_figure> data_summary(const data_table& t)
{
    return {{"n", static_cast<double>(t.n), true},
            {"Xbar", t.xbar},
            {"Xg", t.xg},
            {"Mo", t.mod},
            {"Me", t.median},
            {"Q1", t.q1},
            {"Q3", t.q3},
            {"R", t.r},
            {"D", t.d},
            {"S2", t.s2},
            {"S", t.s},
            {"CU", t.cu}};
}

}  // namespace groupstat

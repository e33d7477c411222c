#include "output/sheet_text.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/format.h"

namespace groupstat {

namespace {

constexpr std::size_t code_indent = 4;  // the figures are a code block: their lines stay lines
constexpr std::size_t continued_indent = 8;

std::string plain_symbols(std::string text)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> symbols{
        {{"\u03a3", "sum"}, {"\u00b7", "*"}, {"\u00b2", "^2"}, {"\u2212", "-"}}};
    // The search resumes after each replacement, so inserted text is not scanned again.
    for (const auto& [symbol, plain] : symbols)
        for (std::size_t at = text.find(symbol); at != std::string::npos; at = text.find(symbol, at + plain.size()))
            text.replace(at, symbol.size(), plain);
    return text;
}

// The word of `text` that starts at `at`, and where the next one starts.
std::string_view word_at(std::string_view text, std::size_t at, std::size_t& next)
{
    const std::size_t end = std::min(text.find(' ', at), text.size());
    next = end + 1;
    return text.substr(at, end - at);
}

// The columns a line must still have for `word`, which stands at `at` of `text`: its
// own, and where it is a number (outside quotes) those of the noun after it too, if the
// two fit on a line of their own.
std::size_t wanted_columns(std::string_view text, std::size_t at, std::string_view word, const std::string& later,
                           bool in_quotes)
{
    const std::size_t own = text_columns(word);
    if (in_quotes || at >= text.size())
        return own;
    const std::string_view next = word_at(text, at, at);
    if (!number_before_noun(word, next) || text_columns(later) + own + 1 + text_columns(next) > sheet_columns)
        return own;
    return own + 1 + text_columns(next);
}

// Words of `text` into lines: the first starts with `first`, the others with `later`; a
// word longer than a line is cut. With `numbers_kept` a number outside quotes stays with
// the word after it ("9 classes"), as a heading wants; what is quoted (a FILE's name) is
// the user's and wraps as it falls.
std::vector<std::string> wrapped(std::string_view text, const std::string& first, const std::string& later,
                                 bool numbers_kept = false)
{
    std::vector<std::string> lines{first};
    bool empty = true;
    bool quoted = false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::string_view word = word_at(text, at, at);
        if (word.empty())
            continue;
        const bool in_quotes = quoted;
        quoted = quoted != (std::count(word.begin(), word.end(), '\'') % 2 == 1);
        const std::size_t wanted = numbers_kept ? wanted_columns(text, at, word, later, in_quotes) : text_columns(word);
        // A word longer than any line is cut where it stands, not moved to a line of its own.
        const bool cut = text_columns(later) + text_columns(word) > sheet_columns;
        if (!empty && !cut && text_columns(lines.back()) + 1 + wanted > sheet_columns) {
            lines.push_back(later);
            empty = true;
        }
        for (;;) {
            std::string& line = lines.back();
            if (!empty)
                line += ' ';
            const std::size_t room = sheet_columns - text_columns(line);
            if (text_columns(word) <= room) {
                line += word;
                empty = false;
                break;
            }
            // Cut at a code point boundary.
            std::size_t cut = 0;
            for (std::size_t taken = 0; cut < word.size() && taken < room; ++taken)
                for (++cut; cut < word.size() && (static_cast<unsigned char>(word[cut]) & 0xc0) == 0x80;)
                    ++cut;
            line += word.substr(0, cut);
            word.remove_prefix(cut);
            lines.push_back(later);
            empty = true;
        }
    }
    return lines;
}

void append_lines(std::string& out, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        out += line + '\n';
}

void append_heading(std::string& out, const std::string& text, char underline)
{
    const std::vector<std::string> lines = wrapped(text, "", "", true);
    std::size_t widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, text_columns(line));
    append_lines(out, lines);
    out += std::string(std::max<std::size_t>(widest, 3), underline) + "\n\n";
}

std::string cell_text(const std::string& cell, bool utf8)
{
    std::string escaped;
    for (const char c : utf8 ? cell : plain_symbols(cell)) {
        // A bare bar would end the cell, and a bare backslash could escape what follows it. Widths
        // are measured after this, so the added characters count.
        if (c == '|' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

void append_table(std::string& out, const sheet& s, bool utf8)
{
    const std::size_t count = s.columns.size();
    std::vector<std::vector<std::string>> cells;
    std::vector<std::string> titles;
    // Three columns at least, so that the divider row has enough dashes under a title as short as
    // i.
    std::vector<std::size_t> widths(count, 3);
    for (std::size_t i = 0; i < count; ++i) {
        titles.push_back(cell_text(s.columns[i].title, utf8));
        widths[i] = std::max(widths[i], text_columns(titles[i]));
    }
    // The cells are prepared in full before anything is written, since the last row may still
    // widen a column. A short row is filled out with empty cells, and cells beyond the last column
    // are dropped.
    for (const std::vector<std::string>& row : s.rows) {
        std::vector<std::string>& shown = cells.emplace_back();
        for (std::size_t i = 0; i < count; ++i) {
            shown.push_back(cell_text(i < row.size() ? row[i] : "", utf8));
            widths[i] = std::max(widths[i], text_columns(shown[i]));
        }
    }
    const auto append_row = [&](const std::vector<std::string>& row) {
        out += '|';
        for (std::size_t i = 0; i < count; ++i) {
            // Cannot go below zero, because the widths already cover the titles and every prepared
            // cell.
            const std::string pad(widths[i] - text_columns(row[i]), ' ');
            out += ' ' + (s.columns[i].text ? row[i] + pad : pad + row[i]) + " |";
        }
        out += '\n';
    };
    append_row(titles);
    out += '|';
    // The colon marks the side a column is aligned to. With one dash more than the width it spans
    // the cell and its two spaces: width 3 gives :---- for text and ----: for numbers.
    for (std::size_t i = 0; i < count; ++i)
        out += s.columns[i].text ? ":" + std::string(widths[i] + 1, '-') + '|' : std::string(widths[i] + 1, '-') + ":|";
    out += '\n';
    for (const std::vector<std::string>& row : cells)
        append_row(row);
    out += '\n';
}

// A figure's line, broken before its = signs where it is too long, and within a part
// only where one part is too long by itself.
void append_figure(std::string& out, const sheet_figure& f, bool utf8)
{
    // Each part and what joins it to the one before on the same line.
    std::vector<std::pair<std::string, std::string>> parts{{"", f.name + " = " + f.formula}};
    if (!f.numbers.empty())
        parts.emplace_back(" ", "= " + f.numbers);
    if (!f.result.empty())
        parts.emplace_back(" ", "= " + f.result);
    if (!f.remark.empty())
        parts.emplace_back("", f.remark);
    const std::string later(continued_indent, ' ');
    std::vector<std::string> lines;
    std::string line(code_indent, ' ');
    bool empty = true;
    for (auto [join, part] : parts) {
        if (!utf8)
            part = plain_symbols(part);
        // A part that fits whole stays on the current line. The joining space is counted too, so a
        // line may be exactly 80 columns wide.
        if (!empty && text_columns(line) + join.size() + text_columns(part) <= sheet_columns) {
            line += join + part;
            continue;
        }
        if (!empty) {
            lines.push_back(line);
            line = later;
            // A remark that starts a line needs no punctuation to set it off.
            if (part.starts_with("; ") || part.starts_with(": "))
                part.erase(0, 2);
        }
        // The unfinished line is handed over as the first one, so wrapping goes on behind its
        // indent. The last line that comes back stays open, as the next part may still fit on it.
        std::vector<std::string> broken = wrapped(part, line, later);
        line = broken.back();
        broken.pop_back();
        lines.insert(lines.end(), broken.begin(), broken.end());
        empty = line.size() == later.size();
    }
    lines.push_back(line);
    append_lines(out, lines);
}

}  // namespace

// Counts the bytes that begin a code point, skipping continuation bytes: fi·xi is six bytes but
// five columns.
std::size_t text_columns(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

std::string markdown_escaped(std::string_view text)
{
    // Anything that marks up inline, and what starts a heading or a list where a wrapped
    // word begins a line.
    std::string escaped;
    bool word_start = true;
    for (const char c : text) {
        // The second set matters only at the start of a word: -a.txt gets a backslash, a-b.txt
        // does not.
        if (std::string_view("\\`*_[]<>|~!").find(c) != std::string_view::npos ||
            (word_start && std::string_view("#+-=").find(c) != std::string_view::npos))
            escaped += '\\';
        escaped += c;
        word_start = c == ' ';
    }
    return escaped;
}

std::vector<sheet_column> class_table_columns(bool boundaries)
{
    // The titles hold UTF-8 symbols whatever the output; append_table replaces them where plain
    // text is wanted. Rows must list their cells in this same order, with one more after the
    // limits when boundaries is set.
    std::vector<sheet_column> columns{{"i"}, {"limits", true}};
    if (boundaries)
        columns.push_back({"boundaries", true});
    for (const char* title : {"xi", "fi", "fi\u00b7xi", "fi\u00b7xi\u00b2", "abs(xi \u2212 Xbar)",
                              "fi\u00b7abs(xi \u2212 Xbar)", "gi", "si"})
        columns.push_back({title});
    return columns;
}

std::string sheet_text(const sheet& s, bool utf8)
{
    std::string out;
    // Symbols are replaced before wrapping, since Σ written as sum takes two columns more and
    // could overrun a line already broken.
    append_heading(out, utf8 ? s.heading : plain_symbols(s.heading), '=');
    for (const std::string& paragraph : s.intro) {
        append_lines(out, wrapped(utf8 ? paragraph : plain_symbols(paragraph), "", ""));
        out += '\n';
    }
    append_heading(out, "Frequency table", '-');
    append_table(out, s, utf8);
    for (const std::string& paragraph : s.notes) {
        append_lines(out, wrapped(utf8 ? paragraph : plain_symbols(paragraph), "", ""));
        out += '\n';
    }
    append_heading(out, "Figures", '-');
    for (const sheet_figure& f : s.figures)
        append_figure(out, f, utf8);
    return out;
}

}  // namespace groupstat

#include "data/reading/field_split.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "base/format.h"
#include "base/limits.h"
#include "base/shown_text.h"
#include "data/reading/number_text.h"
#include "data/reading/observation_reader.h"
#include "data/reading/piece_split.h"

namespace groupstat {

namespace {

// The fields between runs of blanks and tabs, none of them empty.
void split_at_blanks(field_splitter& s, std::string_view line)
{
    std::size_t k = 0;
    while (k < line.size()) {
        while (k < line.size() && is_blank(line[k]))
            ++k;
        const std::size_t start = k;
        while (k < line.size() && !is_blank(line[k]))
            ++k;
        if (k > start)
            s.fields.push_back(line.substr(start, k - start));
    }
}

// The bytes of `word` (eight of a line, the first the lowest) that equal the byte
// `spread` repeats, as the top bit of each: exact for every byte, as no sum carries into
// the next.
std::uint64_t delimiter_bits(std::uint64_t word, std::uint64_t spread)
{
    constexpr std::uint64_t low7 = 0x7f7f7f7f7f7f7f7f;
    const std::uint64_t x = word ^ spread;
    return ~(((x & low7) + low7) | x) & ~low7;
}

// The fields between delimiters, as they stand: eight bytes at a time where their order
// in a word allows it, the rest one at a time.
void split_at_delimiter(field_splitter& s, std::string_view line)
{
    const char* const text = line.data();
    const std::size_t size = line.size();
    std::size_t start = 0;
    std::size_t k = 0;
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint64_t spread = std::uint64_t{0x0101010101010101} * static_cast<unsigned char>(s.delimiter);
        for (; k + 8 <= size; k += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, text + k, sizeof word);
            for (std::uint64_t bits = delimiter_bits(word, spread); bits != 0; bits &= bits - 1) {
                const std::size_t at = k + static_cast<std::size_t>(std::countr_zero(bits)) / 8;
                s.fields.emplace_back(text + start, at - start);
                start = at + 1;
            }
        }
    }
    for (; k < size; ++k)
        if (text[k] == s.delimiter) {
            s.fields.emplace_back(text + start, k - start);
            start = k + 1;
        }
    s.fields.emplace_back(text + start, size - start);
}

// The fields of `s.fields` that end at the delimiters `bits` marks in the word at `base`,
// while fewer than `kept` are there; `start` is where the next begins.
[[gnu::always_inline]] inline void keep_fields(field_splitter& s, const char* text, std::uint64_t bits,
                                               std::size_t base, std::size_t& start, std::size_t kept)
{
    for (; bits != 0 && s.fields.size() < kept; bits &= bits - 1) {
        const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(bits)) / 8;
        s.fields.push_back(std::string_view(text + start, at - start));
        start = at + 1;
    }
}

// How many bytes `bits` marks (the top bit of each): the marks summed by one product, as
// the processor may count bits only slowly.
std::size_t marked_bytes(std::uint64_t bits)
{
    return static_cast<std::size_t>(((bits >> 7) * 0x0101010101010101) >> 56);
}

// How far apart two names are: the edits (a character put in, left out or changed, case
// aside) that make one the other, over their first limits::shown_token characters; with
// `swaps`, two neighbours changing places is one edit too, as a typing slip is.
std::size_t edit_distance(std::string_view a, std::string_view b, bool swaps = false)
{
    a = a.substr(0, limits::shown_token);
    b = b.substr(0, limits::shown_token);
    // Three rows of the table of distances: two back, the last, and this one.
    std::array<std::size_t, limits::shown_token + 1> before{}, last{}, row{};
    for (std::size_t j = 0; j <= b.size(); ++j)
        last[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t changed = last[j - 1] + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1);
            row[j] = std::min({changed, last[j] + 1, row[j - 1] + 1});
            if (swaps && i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        before = last;
        last = row;
    }
    return last[b.size()];
}

// Whether the characters of `part` come in `whole` in their order, case aside: an
// abbreviation (qty of quantity).
bool within_in_order(std::string_view part, std::string_view whole)
{
    std::size_t k = 0;
    for (const char c : whole)
        if (k < part.size() && lower(c) == lower(part[k]))
            ++k;
    return k == part.size();
}

// Whether a column's name is close enough to the one asked to be named: a slip or two in
// it (one for every three characters), or one the other abbreviated.
bool close_to(std::string_view column, std::string_view name)
{
    const std::size_t slips = std::max<std::size_t>(1, name.size() / 3);
    // A name of two characters may be an abbreviation; a column of so few is within too many.
    return edit_distance(column, name, true) <= slips || (name.size() >= 2 && within_in_order(name, column)) ||
           (column.size() >= 3 && within_in_order(column, name));
}

// Columns a message names at most, of a header with more.
constexpr std::size_t named_columns = 3;

// The header's names close to `name`, closest first, the earlier of two as close.
std::vector<std::string_view> closest_names(const std::vector<std::string_view>& names, std::string_view name)
{
    std::vector<std::pair<std::size_t, std::size_t>> best;  // distance, column
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string_view column = trimmed(names[k]);
        const std::pair<std::size_t, std::size_t> here{edit_distance(column, name), k};
        if (best.size() == named_columns && here >= best.back())
            continue;
        if (!close_to(column, name))
            continue;
        if (best.size() == named_columns)
            best.pop_back();
        best.insert(std::upper_bound(best.begin(), best.end(), here), here);
    }
    std::vector<std::string_view> closest;
    closest.reserve(best.size());
    for (const auto& [distance, k] : best)
        closest.push_back(names[k]);
    return closest;
}

// How many columns a text takes on a terminal: a character each, however many bytes.
std::size_t columns_of(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

// How many of the names after `text` keep a message within the screen's width: all of
// them, or as many as fit (at least one) unless `all`, then none.
std::size_t names_that_fit(const std::string& text, const std::vector<std::string_view>& names, bool all)
{
    constexpr std::size_t prefix = std::char_traits<char>::length("groupstat: ");
    std::size_t width = prefix + columns_of(text);
    std::size_t k = 0;
    for (; k < names.size(); ++k) {
        width += (k == 0 ? 2 : 4) + columns_of(shown_value(trimmed(names[k])));
        if (width > static_cast<std::size_t>(limits::screen_cols) && (k > 0 || all))
            break;
    }
    return all && k < names.size() ? 0 : k;
}

// The first `count` names, quoted and split by commas.
std::string name_list(const std::vector<std::string_view>& names, std::size_t count)
{
    std::string list;
    for (std::size_t k = 0; k < count; ++k)
        list.append(k == 0 ? "'" : ", '").append(shown_value(trimmed(names[k]))).append("'");
    return list;
}

}  // namespace

// Blank, tab, vertical tab, form feed, carriage return.
bool is_blank(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u == ' ' || (u >= '\t' && u <= '\r' && u != '\n');
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string> closing_counts(std::uint64_t more, std::uint64_t blank_lines, std::uint64_t comment_lines)
{
    std::vector<std::string> texts;
    if (more > 0)
        texts.push_back(std::to_string(more) + " more bad values were skipped");
    if (blank_lines > 0)
        texts.push_back(plural(blank_lines, "blank line", "blank lines") + " skipped");
    if (comment_lines > 0)
        texts.push_back(plural(comment_lines, "comment line", "comment lines") + " skipped");
    return texts;
}

std::string shown_value(std::string_view text)
{
    std::string shown = shown_text(text.substr(0, limits::shown_token));
    if (text.size() > limits::shown_token)
        shown += "...";
    return shown;
}

std::string_view field_value(const field_splitter& s, std::size_t index)
{
    if (index >= s.fields.size())
        return {};
    const bool quoted = index < s.quoted_marks.size() && s.quoted_marks[index] != 0;
    return quoted ? s.fields[index] : trimmed(s.fields[index]);
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool quotes_with(char delimiter) { return delimiter == ',' || delimiter == ';' || delimiter == '\t'; }

split_end split(field_splitter& s, std::string_view line, line_reader& lines)
{
    s.fields.clear();
    s.quoted.clear();
    s.quoted_marks.clear();
    if (lines.cut || (s.quotes && line.find('"') != std::string_view::npos)) {
        s.quoted.reserve(16);
        const split_end end = split_in_pieces(s, line, lines);
        for (const std::string& f : s.quoted)
            s.fields.emplace_back(f);
        return end;
    }
    if (s.delimiter == 0)
        split_at_blanks(s, line);
    else
        split_at_delimiter(s, line);
    return split_end::whole;
}

std::size_t split_kept(field_splitter& s, std::string_view line, std::size_t kept)
{
    s.fields.clear();
    s.quoted_marks.clear();
    const char* const text = line.data();
    const std::size_t size = line.size();
    if (s.delimiter == 0) {
        split_at_blanks(s, line);
        const std::size_t count = s.fields.size();
        s.fields.resize(std::min(count, kept));
        return count;
    }
    const std::uint64_t spread = std::uint64_t{0x0101010101010101} * static_cast<unsigned char>(s.delimiter);
    std::size_t start = 0;
    std::size_t count = 1;
    std::size_t k = 0;
    if (std::endian::native != std::endian::little || size < 8)
        for (; k < size; ++k)
            if (text[k] == s.delimiter && count++ <= kept) {
                s.fields.push_back(std::string_view(text + start, k - start));
                start = k + 1;
            }
    for (; k + 8 <= size; k += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text + k, sizeof word);
        const std::uint64_t bits = delimiter_bits(word, spread);
        count += marked_bytes(bits);
        keep_fields(s, text, bits, k, start, kept);
    }
    if (k < size) {
        // The line's last eight bytes, those already read left out.
        std::uint64_t word = 0;
        std::memcpy(&word, text + size - 8, sizeof word);
        const std::uint64_t bits = delimiter_bits(word, spread) & (~std::uint64_t{0} << (8 * (k + 8 - size)));
        count += marked_bytes(bits);
        keep_fields(s, text, bits, size - 8, start, kept);
    }
    if (s.fields.size() < kept)
        s.fields.push_back(std::string_view(text + start, size - start));
    return count;
}

std::string split_failure(const field_splitter& s, split_end end, const std::string& input, std::uint64_t line)
{
    const std::string most = std::to_string(limits::held_line >> 20) + " MiB";
    if (s.open_quote.field > 0)
        return input + ":" + std::to_string(line + s.open_quote.lines_after) + ": field " +
               std::to_string(s.open_quote.field) + ": its quote is " +
               (end == split_end::open_quote ? "never closed" : "not closed within " + most);
    const std::string at = input + ":" + std::to_string(line) + ": ";
    if (s.kept_fields == static_cast<std::size_t>(-1))
        return at + "the line is longer than " + most + ", more than a header is read";
    return at + "field " + std::to_string(s.kept_fields) + " ends past the first " + most + " of its line";
}

// For a line read as fields split at blanks that holds another delimiter, what -d would
// split it there; "" when it holds none.
std::string delimiter_hint(std::string_view line, bool decimal_comma)
{
    switch (delimiter_of_line(line, decimal_comma)) {
    case '\t':
        return "the fields were split at blanks; -d tab splits them at tabs";
    case ',':
        return "the fields were split at blanks; -d , splits them at commas";
    case ';':
        return "the fields were split at blanks; -d ';' splits them at semicolons";
    default:
        return "";
    }
}

namespace {

// The delimiter's name as a message shows it: "commas".
const char* delimiter_words(char delimiter)
{
    return delimiter == '\t' ? "tabs" : delimiter == ',' ? "commas" : delimiter == ';' ? "semicolons" : "spaces";
}

// For a line that the delimiter its FILE's name gives does not split, the -d that does:
// another delimiter it holds, else single spaces; runs of blanks only standard input
// splits, as it finds the delimiter from the line. "" where the line holds neither (it is
// one field whatever splits it). Each line within 80 columns, as a message's are.
std::string named_delimiter_hint(char named, std::string_view line, bool decimal_comma)
{
    const char seen = delimiter_of_line(line, decimal_comma);
    if (seen == named)
        return "";
    std::string to;
    if (seen != 0) {
        to = std::string("-d ") + (seen == '\t' ? "tab" : seen == ',' ? "," : "';'");
    } else {
        const std::string_view t = trimmed(line);
        if (std::none_of(t.begin(), t.end(), is_blank))
            return "";
        const bool runs = std::adjacent_find(t.begin(), t.end(),
                                             [](char a, char b) { return is_blank(a) && is_blank(b); }) != t.end() ||
                          std::any_of(t.begin(), t.end(), [](char c) { return is_blank(c) && c != ' '; });
        if (runs)
            return std::string("its name splits at ") + delimiter_words(named) +
                   "; standard input splits at blank runs";
        to = "-d ' '";
    }
    return std::string("its name splits at ") + delimiter_words(named) + "; " + to + " splits these lines at " +
           delimiter_words(seen);
}

}  // namespace

run_error field_beyond_lines(const std::string& input_name, int field, std::size_t widest, char named,
                             std::string_view first_line, bool decimal_comma)
{
    std::string message = input_name + ": no line holds field " + std::to_string(field) + "; the lines hold at most " +
                          plural(widest, "field", "fields");
    if (const std::string hint = named == 0 ? "" : named_delimiter_hint(named, first_line, decimal_comma);
        !hint.empty())
        message += "\n" + hint;
    return run_error{message, 1};
}

const char* refused_as(std::string_view text, bool decimal_comma)
{
    switch (refusal_of(text, decimal_comma)) {
    case number_refusal::infinite:
        return "is infinite";
    case number_refusal::out_of_range:
        return "is out of range";
    case number_refusal::too_many_digits:
        return "has too many digits";
    case number_refusal::not_a_number:
        break;
    }
    return "is not a number";
}

std::string value_refusal(const std::string& input, std::uint64_t line, int field, std::string_view value,
                          bool decimal_comma)
{
    return input + ":" + std::to_string(line) + (field != 0 ? ": field " + std::to_string(field) : "") + ": '" +
           shown_value(value) + "' " + refused_as(value, decimal_comma);
}

std::string no_column(const std::string& head, const std::vector<std::string_view>& names, std::string_view name)
{
    // All of a few, where they fit.
    const std::string all = head + (names.size() == 1 ? "; its one column is " : "; its columns are ");
    if (names.size() <= named_columns && names_that_fit(all, names, true) == names.size())
        return all + name_list(names, names.size());
    const std::vector<std::string_view> closest = closest_names(names, name);
    if (closest.empty())
        return head + "; none of its " + std::to_string(names.size()) + " columns is close to it";
    const std::size_t shown = names_that_fit(head + "; the closest are ", closest, false);
    return head + (shown == 1 ? "; the closest is " : "; the closest are ") + name_list(closest, shown);
}

// Nothing but blanks, and none of them the delimiter.
bool blank_line(std::string_view line, char delimiter)
{
    return std::all_of(line.begin(), line.end(), [delimiter](char c) { return is_blank(c) && c != delimiter; });
}

}  // namespace groupstat

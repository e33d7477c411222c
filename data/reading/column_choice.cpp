#include "data/reading/column_choice.h"

#include <algorithm>
#include <ios>
#include <string>

#include "base/limits.h"
#include "base/shown_text.h"
#include "data/reading/field_split.h"
#include "data/reading/number_text.h"

namespace groupstat {

namespace {

// The columns the refusal lists at most, then "...".
constexpr std::size_t listed_columns = 4;
// The characters of a name it shows, then "...": first as many as a short name has, then
// fewer where the line would be too long.
constexpr std::size_t shown_name = 16;
constexpr std::size_t short_name = 8;
// The longest name given as the example of -f; a longer one is given by its number.
constexpr std::size_t example_name = 24;
// What a line of a message holds after "groupstat: ".
constexpr std::size_t line_room = static_cast<std::size_t>(limits::screen_cols) - 11;

bool is_number(std::string_view text, bool decimal_comma)
{
    return parse_decimal(trimmed(text), decimal_comma).has_value();
}

// The most columns a terminal gives a text: its bytes, as no character of UTF-8 takes more
// columns than it has bytes (a wide one of three takes two).
std::size_t columns_of(std::string_view text) { return text.size(); }

// A name as the list shows it: its first `most` characters, "..." where it goes on, and
// '' where it is empty.
std::string shown_name_of(std::string_view name, std::size_t most)
{
    if (name.empty())
        return "''";
    std::size_t at = 0;
    for (std::size_t chars = 0; at < name.size() && chars < most; ++chars)
        for (++at; at < name.size() && (static_cast<unsigned char>(name[at]) & 0xC0) == 0x80;)
            ++at;
    return shown_text(name.substr(0, at)) + (at < name.size() ? "..." : "");
}

const char* delimiter_word(char delimiter)
{
    return delimiter == '\t' ? "tabs" : delimiter == ';' ? "semicolons" : "commas";
}

// " (a, b, c, ...);": the first `count` columns, each name cut to `most` characters.
std::string column_list(const unchosen_columns& c, std::size_t count, std::size_t most)
{
    // Appended piece by piece: GCC 12 warns falsely of a literal before a string temporary.
    std::string list = " (";
    for (std::size_t k = 0; k < count; ++k)
        list.append(k == 0 ? "" : ", ").append(c.named ? shown_name_of(c.names[k], most) : std::to_string(k + 1));
    return list.append(count < c.names.size() ? ", ...);" : ");");
}

// "INPUT has 3 columns split at commas (a, b, c);", as many of them listed as the line
// holds, and none where even one does not fit; an input's name too long for that goes on
// a line of its own.
std::string columns_line(const unchosen_columns& c, const std::string& input)
{
    const std::string has =
        "has " + std::to_string(c.names.size()) + " columns split at " + delimiter_word(c.delimiter);
    for (const char* between : {" ", "\n  "}) {
        std::string lead = input;
        lead.append(between).append(has);
        const std::size_t room = columns_of(lead.substr(lead.rfind('\n') + 1));
        const auto fits = [room](const std::string& list) { return room + columns_of(list) <= line_room; };
        for (std::size_t count = std::min(c.names.size(), listed_columns); count > 0; --count)
            if (const std::string list = column_list(c, count, shown_name); fits(list))
                return lead + list;
        if (const std::string list = column_list(c, 1, short_name); fits(list))
            return lead + list;
    }
    return input + "\n  " + has + ";";
}

// A name that -f takes as that name and a shell passes as it is: not a number or a range,
// no comma, nothing that needs quoting, and short.
bool usable_name(std::string_view name)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const std::size_t dash = name.find('-');
    const std::string_view before = name.substr(0, dash);
    if (name.empty() || columns_of(name) > example_name || std::all_of(before.begin(), before.end(), digit) ||
        shown_text(name) != name)
        return false;
    return std::all_of(name.begin(), name.end(), [&digit](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x80 || digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.' ||
               c == '-';
    });
}

// The column (from 0) the example names: of those that no group or count field takes and
// that have a name where the line names them (a first column without one holds row names,
// as R writes them), the first whose value on the next line is a number; else the first.
std::size_t example_column(const unchosen_columns& c, const reading_options& options,
                           const std::vector<std::string_view>* next, const std::vector<field_ref>& taken)
{
    std::vector<bool> free(c.names.size(), true);
    for (std::size_t k = 0; k < c.names.size(); ++k)
        free[k] = !c.named || !c.names[k].empty();
    for (const field_ref& f : taken) {
        const auto k =
            f.name.empty() ? static_cast<std::size_t>(f.number - 1)
            : c.named ? static_cast<std::size_t>(std::find(c.names.begin(), c.names.end(), f.name) - c.names.begin())
                      : c.names.size();
        if (k < free.size())
            free[k] = false;
    }
    for (std::size_t k = 0; next != nullptr && k < c.names.size() && k < next->size(); ++k)
        if (free[k] && is_number((*next)[k], options.decimal_comma))
            return k;
    const auto first = std::find(free.begin(), free.end(), true);
    return first == free.end() ? 0 : static_cast<std::size_t>(first - free.begin());
}

}  // namespace

std::optional<unchosen_columns> columns_to_choose(const std::vector<std::string_view>& fields, char delimiter,
                                                  const reading_options& options)
{
    if (!options.field_unchosen || !quotes_with(delimiter) || fields.size() < 2)
        return std::nullopt;
    unchosen_columns c;
    c.delimiter = delimiter;
    c.named = options.header || names_columns(fields, options.decimal_comma);
    c.names.reserve(fields.size());
    for (const std::string_view f : fields)
        c.names.emplace_back(trimmed(f));
    return c;
}

bool number_below(line_reader& lines, field_splitter& s, std::size_t field, bool decimal_comma)
{
    try {
        for (std::string_view line; next_line(lines, line);) {
            if (!lines.cut && blank_line(line, s.delimiter))
                continue;
            return split(s, line, lines) == split_end::whole && field >= 1 && field <= s.fields.size() &&
                   is_number(s.fields[field - 1], decimal_comma);
        }
    } catch (const std::ios_base::failure&) {
        // What the reading stops at is told; the input's fault after it is not.
    }
    return false;
}

bool names_columns(const std::vector<std::string_view>& fields, bool decimal_comma)
{
    return std::none_of(fields.begin(), fields.end(),
                        [decimal_comma](std::string_view f) { return is_number(f, decimal_comma); });
}

char delimiter_for_tokens(std::string_view line, const reading_options& options)
{
    return options.named_delimiter != 0 ? options.named_delimiter : delimiter_of_line(line, options.decimal_comma);
}

run_error choose_a_column(const unchosen_columns& columns, const reading_options& options,
                          const std::vector<std::string_view>* next, const std::vector<field_ref>& taken)
{
    const std::size_t k = example_column(columns, options, next, taken);
    // A header's column by its name, which implies --header; else by its number, with
    // --header where the line seems to name the columns.
    std::string example = "-f " + std::to_string(k + 1);
    if (columns.named && usable_name(columns.names[k]))
        example = "-f " + columns.names[k];
    else if (columns.named && !options.header)
        example = "-H " + example;
    return run_error{columns_line(columns, options.input_name) + "\nchoose one with -f, e.g. " + example, 1};
}

std::string header_hint(std::string_view value, std::uint64_t line, std::uint64_t header_line,
                        const reading_options& options)
{
    const std::string_view t = trimmed(value);
    if (options.header || header_line == 0 || line != header_line || t.empty() ||
        refusal_of(t, options.decimal_comma) != number_refusal::not_a_number)
        return "";
    const char c = t.front();
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || (options.decimal_comma && c == ','))
        return "";
    return "if line " + std::to_string(line) + " names the columns, add --header";
}

}  // namespace groupstat

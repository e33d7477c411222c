#include "data/data_reader.h"

#include <array>
#include <cstring>
#include <istream>
#include <string_view>
#include <vector>

#include "base/shown_text.h"
#include "console/console.h"
#include "data/number_text.h"
#include "io/line_reader.h"

namespace groupstat {

namespace {

constexpr int max_bad_messages = 20;
constexpr std::size_t shown_length = 40;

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

bool blank_or_comment(std::string_view line)
{
    const std::string_view t = trimmed(line);
    return t.empty() || t.front() == '#';
}

std::string shown_value(std::string_view text)
{
    std::string shown = shown_text(text.substr(0, shown_length));
    if (text.size() > shown_length)
        shown += "...";
    return shown;
}

// Splits one record into fields. With a delimiter of ',' or ';' a field may be quoted as
// RFC 4180 has it; a quoted field may hold line breaks, for which more lines are read.
struct field_splitter {
    char delimiter;
    bool quotes;
    std::string record;  // a record that spans lines is joined here
    std::vector<std::string> quoted;
    std::vector<std::string_view> fields;
};

bool split(field_splitter& s, std::string_view line, line_reader& lines)
{
    s.fields.clear();
    s.quoted.clear();
    if (s.delimiter == 0) {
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
        return true;
    }
    if (!s.quotes || line.find('"') == std::string_view::npos) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t at = line.find(s.delimiter, start);
            s.fields.push_back(line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
            if (at == std::string_view::npos)
                return true;
            start = at + 1;
        }
    }
    // Quoted fields: copy each field's text, undoubling quotes.
    s.quoted.reserve(16);
    std::string field;
    bool in_quotes = false;
    std::size_t k = 0;
    std::string joined(line);
    for (;;) {
        if (k == joined.size()) {
            if (in_quotes) {
                std::string_view more;
                if (!next_line(lines, more))
                    return false;  // a quote left open at the end of input
                joined += '\n';
                joined += more;
                field += '\n';
                ++k;
                continue;
            }
            s.quoted.push_back(field);
            break;
        }
        const char c = joined[k++];
        if (in_quotes) {
            if (c == '"' && k < joined.size() && joined[k] == '"') {
                field += '"';
                ++k;
            } else if (c == '"') {
                in_quotes = false;
            } else {
                field += c;
            }
        } else if (c == '"' && trimmed(field).empty()) {
            in_quotes = true;
            field.clear();
        } else if (c == s.delimiter) {
            s.quoted.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    for (const std::string& f : s.quoted)
        s.fields.emplace_back(f);
    return true;
}

struct reader_state {
    const reading_options& options;
    reading_counts counts;
    int messages = 0;
};

// Observations gathered for the sink, so that it is called once per thousand.
class batch {
public:
    explicit batch(const observations_sink& take) : take_(take) {}
    void push(const decimal& d, std::uint64_t line)
    {
        held_[count_++] = {d, line};
        if (count_ == size)
            flush();
    }
    void flush()
    {
        if (count_ > 0)
            take_(std::span<const observation>(held_.data(), count_));
        count_ = 0;
    }

private:
    static constexpr std::size_t size = 1024;  // 32 KB, within the first-level cache
    const observations_sink& take_;
    std::array<observation, size> held_{};
    std::size_t count_ = 0;
};

[[noreturn]] void stop(const std::string& message)
{
    report(message);
    throw run_stopped{1};
}

std::string where(const reader_state& st, std::uint64_t line)
{
    std::string text = st.options.input_name + " line " + std::to_string(line);
    if (st.options.field != 0 || !st.options.field_name.empty())
        text += " field " + std::to_string(st.options.field);
    return text;
}

void take_text(reader_state& st, std::string_view text, std::uint64_t line, batch& out)
{
    const std::string_view t = trimmed(text);
    if (is_missing(t)) {
        ++st.counts.missing;
        return;
    }
    if (const auto d = parse_decimal(t, st.options.decimal_comma)) {
        out.push(*d, line);
        return;
    }
    // What came before is taken first, as its own faults come first.
    out.flush();
    const std::string message = where(st, line) + ": '" + shown_value(t) + "' is not a number";
    if (!st.options.skip_bad)
        stop(message);
    ++st.counts.bad;
    if (st.messages++ < max_bad_messages)
        report("skipped " + message);
}

// Blank, tab, vertical tab, form feed, carriage return, or a line end.
bool ends_token(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u == ' ' || (u >= '\t' && u <= '\r');
}

// Every whitespace-separated token of whole lines, `line` the number of the first and on
// return of the one after the last ended. A line whose first token starts with # is a
// comment. The plain form (sign, digits, point, digits, at most 15 digits) is read in the
// same pass that finds the token's end; anything else goes the general way. Unless
// `bounded`, the text ends with a line end, which stops every run of digits.
// With `strict`, only plain numbers of at most `most_scale` decimals (when that is not
// negative) are taken and anything else returns false at once, so that no message can
// come of it; `st` is then not used.
template <bool bounded, bool strict = false>
bool scan_tokens(reader_state* st, char point, int most_scale, std::string_view text, std::uint64_t& line, batch& out)
{
    constexpr long most_digits = 15;  // what a double holds exactly
    const char* p = text.data();
    const char* const end = p + text.size();
    const auto more = [&] { return !bounded || p != end; };
    bool line_start = true;
    decimal d;
    while (p != end) {
        if (*p == '\n') {
            ++line;
            line_start = true;
            ++p;
            continue;
        }
        if (is_blank(*p)) {
            ++p;
            continue;
        }
        if (line_start && *p == '#') {
            if (strict)
                return false;
            const auto* next = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            p = next == nullptr ? end : next;
            continue;
        }
        line_start = false;
        const char* const start = p;
        const bool negative = *p == '-';
        if (negative || *p == '+')
            ++p;
        // Unsigned, so that a long run of digits wraps instead of overflowing; such a
        // token is not taken this way.
        std::uint64_t mantissa = 0;
        unsigned digit = 0;
        const char* const whole = p;
        while (more() && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9) {
            mantissa = mantissa * 10 + digit;
            ++p;
        }
        long digits = p - whole;
        int scale = 0;
        if (more() && *p == point) {
            ++p;
            const char* const fraction = p;
            while (more() && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9) {
                mantissa = mantissa * 10 + digit;
                ++p;
            }
            scale = static_cast<int>(p - fraction);
            digits += scale;
        }
        if ((!more() || ends_token(*p)) && digits > 0 && digits <= most_digits) {
            if (strict && most_scale >= 0 && scale > most_scale)
                return false;
            d.mantissa = negative ? -static_cast<std::int64_t>(mantissa) : static_cast<std::int64_t>(mantissa);
            d.scale = scale;
            d.exact = true;
            // Both exact in doubles, so the quotient is the correctly rounded value.
            d.value = static_cast<double>(d.mantissa) / powers_of_ten_double[scale];
            out.push(d, line);
            continue;
        }
        if (strict)
            return false;
        while (p != end && !ends_token(*p))
            ++p;
        take_text(*st, std::string_view(start, static_cast<std::size_t>(p - start)), line, out);
    }
    return true;
}

// The header's columns, for --field NAME and for the message when it is not there.
int field_of_name(const field_splitter& s, const reading_options& options)
{
    for (std::size_t k = 0; k < s.fields.size(); ++k)
        if (trimmed(s.fields[k]) == options.field_name)
            return static_cast<int>(k) + 1;
    std::string names;
    for (const std::string_view f : s.fields)
        names += (names.empty() ? "" : ", ") + ("'" + shown_value(trimmed(f)) + "'");
    stop(options.input_name + " has no column '" + shown_value(options.field_name) + "'; its columns are " + names);
}

}  // namespace

struct token_session::state {
    reader_state st;
    batch out;
    char point;
    std::uint64_t line = 1;
};

token_session::token_session(const reading_options& options, const observations_sink& take)
    : state_(new state{{options, {}}, batch(take), options.decimal_comma ? ',' : '.'})
{
}

token_session::~token_session() = default;

void token_session::take(std::string_view lines)
{
    state& s = *state_;
    if (!lines.empty() && lines.back() == '\n')
        scan_tokens<false>(&s.st, s.point, -1, lines, s.line, s.out);
    else
        scan_tokens<true>(&s.st, s.point, -1, lines, s.line, s.out);
}

void token_session::skip_lines(std::uint64_t count) { state_->line += count; }

reading_counts token_session::finish()
{
    state& s = *state_;
    s.out.flush();
    if (s.st.messages > max_bad_messages)
        report(std::to_string(s.st.messages - max_bad_messages) + " more values that are not numbers were skipped");
    return s.st.counts;
}

bool take_plain_lines(std::string_view lines, char point, int most_scale, std::uint64_t& line_count,
                      const observations_sink& take)
{
    if (lines.empty() || lines.back() != '\n')
        return false;
    batch out(take);
    std::uint64_t line = 0;
    if (!scan_tokens<false, true>(nullptr, point, most_scale, lines, line, out))
        return false;
    out.flush();
    line_count = line;
    return true;
}

reading_counts read_data(std::istream& in, const reading_options& options, const observations_sink& take)
{
    // --delimiter or --header without --field means field 1.
    reading_options resolved = options;
    const bool by_field = options.field != 0 || !options.field_name.empty() || options.delimiter != 0 || options.header;
    if (by_field && resolved.field == 0 && resolved.field_name.empty())
        resolved.field = 1;
    line_reader lines = make_line_reader(in.rdbuf());
    if (!by_field) {
        // Observations alone, token by token, many lines at a time.
        token_session session(options, take);
        for (std::string_view text; next_lines(lines, text);)
            session.take(text);
        return session.finish();
    }
    reader_state st{resolved, {}};
    batch out(take);
    field_splitter splitter{options.delimiter, options.delimiter == ',' || options.delimiter == ';', {}, {}, {}};
    bool header_wanted = options.header;
    std::string_view line;
    while (next_line(lines, line)) {
        if (blank_or_comment(line))
            continue;
        const std::uint64_t number = lines.number;
        if (!split(splitter, line, lines))
            stop(options.input_name + " line " + std::to_string(number) + ": a quoted field is not closed");
        if (header_wanted) {
            header_wanted = false;
            if (!resolved.field_name.empty())
                resolved.field = field_of_name(splitter, resolved);
            continue;
        }
        const auto index = static_cast<std::size_t>(resolved.field - 1);
        if (index >= splitter.fields.size()) {
            ++st.counts.missing;  // a line without the field
            continue;
        }
        take_text(st, splitter.fields[index], number, out);
    }
    out.flush();
    if (st.messages > max_bad_messages)
        report(std::to_string(st.messages - max_bad_messages) + " more values that are not numbers were skipped");
    return st.counts;
}

}  // namespace groupstat

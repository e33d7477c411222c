#include "data/data_reader.h"

#include <array>
#include <cstring>
#include <istream>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "base/limits.h"
#include "base/shown_text.h"
#include "data/number_text.h"
#include "io/line_reader.h"

namespace groupstat {

namespace {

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
    std::string shown = shown_text(text.substr(0, limits::shown_token));
    if (text.size() > limits::shown_token)
        shown += "...";
    return shown;
}

// Splits one record into fields. With a delimiter of ',' or ';' a field may be quoted as
// RFC 4180 has it; a quoted field may hold line breaks, for which more lines are read.
struct field_splitter {
    char delimiter;
    bool quotes;
    std::vector<std::string> quoted;
    std::vector<std::string_view> fields;
};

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

// The fields between delimiters, as they stand.
void split_at_delimiter(field_splitter& s, std::string_view line)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = line.find(s.delimiter, start);
        s.fields.push_back(line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return;
        start = at + 1;
    }
}

// A record with quotes, read a character at a time.
struct quoted_scan {
    std::string joined;  // the record's lines, joined with their line breaks
    std::size_t k = 0;   // the next character
    std::string field;   // the field's text so far, its quotes undoubled
    bool in_quotes = false;
};

// A quote opens a field only at its start (blanks aside); within quotes a doubled quote
// stands for one, and a lone one closes them.
void take_character(field_splitter& s, quoted_scan& q)
{
    const char c = q.joined[q.k++];
    if (q.in_quotes) {
        if (c == '"' && q.k < q.joined.size() && q.joined[q.k] == '"') {
            q.field += '"';
            ++q.k;
        } else if (c == '"') {
            q.in_quotes = false;
        } else {
            q.field += c;
        }
    } else if (c == '"' && trimmed(q.field).empty()) {
        q.in_quotes = true;
        q.field.clear();
    } else if (c == s.delimiter) {
        s.quoted.push_back(q.field);
        q.field.clear();
    } else {
        q.field += c;
    }
}

// Copies each field's text, reading on while a quote is open; false when one is still
// open at the end of the input.
bool split_quoted(field_splitter& s, std::string_view line, line_reader& lines)
{
    s.quoted.reserve(16);
    quoted_scan q;
    q.joined = line;
    for (;;) {
        if (q.k < q.joined.size()) {
            take_character(s, q);
            continue;
        }
        if (!q.in_quotes)
            break;
        std::string_view more;
        if (!next_line(lines, more))
            return false;
        q.joined += '\n';
        q.joined += more;
        q.field += '\n';
        ++q.k;
    }
    s.quoted.push_back(q.field);
    for (const std::string& f : s.quoted)
        s.fields.emplace_back(f);
    return true;
}

bool split(field_splitter& s, std::string_view line, line_reader& lines)
{
    s.fields.clear();
    s.quoted.clear();
    if (s.delimiter == 0)
        split_at_blanks(s, line);
    else if (!s.quotes || line.find('"') == std::string_view::npos)
        split_at_delimiter(s, line);
    else
        return split_quoted(s, line, lines);
    return true;
}

struct reader_state {
    const reading_options& options;
    const message_sink& note;
    reading_counts counts;
    int messages = 0;
};

void tell(const reader_state& st, const std::string& message)
{
    if (st.note)
        st.note(message);
}

// Observations gathered for the sink, so that it is called once per thousand, and the
// error that stopped the reading, once one has.
class batch {
public:
    explicit batch(const observations_sink& take) : take_(take) {}
    // False once the sink has given an error.
    bool push(const decimal& d, std::uint64_t line)
    {
        held_[count_++] = {d, line};
        return count_ < size || flush();
    }
    bool flush()
    {
        if (count_ == 0)
            return true;
        std::optional<run_error> refused = take_(std::span<const observation>(held_.data(), count_));
        count_ = 0;
        if (!refused)
            return true;
        stop(std::move(*refused));
        return false;
    }
    void stop(run_error error) { stopped_ = std::move(error); }
    const std::optional<run_error>& stopped() const { return stopped_; }

private:
    static constexpr std::size_t size = 1024;  // 32 KB, within the first-level cache
    const observations_sink& take_;
    std::array<observation, size> held_{};
    std::size_t count_ = 0;
    std::optional<run_error> stopped_;
};

std::string where(const reader_state& st, std::uint64_t line)
{
    std::string text = st.options.input_name + " line " + std::to_string(line);
    if (st.options.field != 0 || !st.options.field_name.empty())
        text += " field " + std::to_string(st.options.field);
    return text;
}

// One observation's text: a number, a missing value (counted), or what is not a number,
// which stops the reading or with --skip-bad is counted and mentioned. False once the
// reading has stopped.
bool take_text(reader_state& st, std::string_view text, std::uint64_t line, batch& out)
{
    const std::string_view t = trimmed(text);
    if (is_missing(t)) {
        ++st.counts.missing;
        return true;
    }
    if (const auto d = parse_decimal(t, st.options.decimal_comma))
        return out.push(*d, line);
    // What came before is taken first, as its own faults come first.
    if (!out.flush())
        return false;
    const std::string message = where(st, line) + ": '" + shown_value(t) + "' is not a number";
    if (!st.options.skip_bad) {
        out.stop({message, 1});
        return false;
    }
    ++st.counts.bad;
    if (st.messages++ < limits::skip_messages)
        tell(st, "skipped " + message);
    return true;
}

// Hands over what is held and says how many bad values went unmentioned: the counts, or
// the error that stopped the reading.
outcome<reading_counts> finish_reading(reader_state& st, batch& out)
{
    if (out.stopped() || !out.flush())
        return *out.stopped();
    if (st.messages > limits::skip_messages)
        tell(st,
             std::to_string(st.messages - limits::skip_messages) + " more values that are not numbers were skipped");
    return st.counts;
}

// Blank, tab, vertical tab, form feed, carriage return, or a line end.
bool ends_token(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u == ' ' || (u >= '\t' && u <= '\r');
}

// Where the line from `p` ends: at its line end, or at `end`.
const char* line_end(const char* p, const char* end)
{
    const auto* next = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    return next == nullptr ? end : next;
}

// Digits from `p` on, added to `mantissa`; where they end. Unless `bounded`, a line end
// comes before `end`. Unsigned, so that a long run of digits wraps instead of
// overflowing; such a token is not taken as plain.
template <bool bounded>
[[gnu::always_inline]] inline const char* take_digits(const char* p, const char* end, std::uint64_t& mantissa)
{
    unsigned digit = 0;
    while ((!bounded || p != end) && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9) {
        mantissa = mantissa * 10 + digit;
        ++p;
    }
    return p;
}

// The token at `p` in the plain form (sign, digits, point, digits, at most 15 digits,
// what a double holds exactly) into `d`; false when it is not. `p` moves past what was
// read either way. Always inlined, as the body of the loop over every token.
template <bool bounded>
[[gnu::always_inline]] inline bool read_plain(const char*& p, const char* end, char point, decimal& d)
{
    constexpr long most_digits = 15;
    const bool negative = *p == '-';
    if (negative || *p == '+')
        ++p;
    std::uint64_t mantissa = 0;
    const char* const whole = p;
    p = take_digits<bounded>(p, end, mantissa);
    long digits = p - whole;
    int scale = 0;
    if ((!bounded || p != end) && *p == point) {
        const char* const fraction = ++p;
        p = take_digits<bounded>(p, end, mantissa);
        scale = static_cast<int>(p - fraction);
        digits += scale;
    }
    if (!((bounded && p == end) || ends_token(*p)) || digits <= 0 || digits > most_digits)
        return false;
    d.mantissa = negative ? -static_cast<std::int64_t>(mantissa) : static_cast<std::int64_t>(mantissa);
    d.scale = scale;
    d.exact = true;
    // Both exact in doubles, so the quotient is the correctly rounded value.
    d.value = static_cast<double>(d.mantissa) / powers_of_ten_double[scale];
    return true;
}

// Every whitespace-separated token of whole lines, `line` the number of the first and on
// return of the one after the last ended. A line whose first token starts with # is a
// comment. The plain form is read in the same pass that finds the token's end; anything
// else goes the general way. Unless `bounded`, the text ends with a line end, which stops
// every run of digits. False once the reading has stopped.
// With `strict`, only plain numbers of at most `most_scale` decimals (when that is not
// negative) are taken and anything else returns false at once, so that no message can
// come of it; `st` is then not used.
template <bool bounded, bool strict = false>
bool scan_tokens(reader_state* st, char point, int most_scale, std::string_view text, std::uint64_t& line, batch& out)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    const int most = most_scale < 0 ? std::numeric_limits<int>::max() : most_scale;
    bool line_start = true;
    decimal d;
    while (p != end) {
        if (*p == '\n') {
            ++line;
            line_start = true;
            ++p;
        } else if (is_blank(*p)) {
            ++p;
        } else if (line_start && *p == '#') {
            if (strict)
                return false;
            p = line_end(p, end);
        } else {
            line_start = false;
            const char* const start = p;
            if (read_plain<bounded>(p, end, point, d)) {
                if ((strict && d.scale > most) || !out.push(d, line))
                    return false;
                continue;
            }
            if (strict)
                return false;
            while (p != end && !ends_token(*p))
                ++p;
            if (!take_text(*st, std::string_view(start, static_cast<std::size_t>(p - start)), line, out))
                return false;
        }
    }
    return true;
}

// The header's column of --field NAME, or the error that names the columns there are.
outcome<int> field_of_name(const field_splitter& s, const reading_options& options)
{
    for (std::size_t k = 0; k < s.fields.size(); ++k)
        if (trimmed(s.fields[k]) == options.field_name)
            return static_cast<int>(k) + 1;
    std::string names;
    for (const std::string_view f : s.fields)
        names.append(names.empty() ? "'" : ", '").append(shown_value(trimmed(f))).append("'");
    return run_error{
        options.input_name + " has no column '" + shown_value(options.field_name) + "'; its columns are " + names, 1};
}

// One record's observation: its field, or a missing value where the record ends before
// it. False once the reading has stopped.
bool take_field(reader_state& st, const field_splitter& s, std::uint64_t line, batch& out)
{
    const auto index = static_cast<std::size_t>(st.options.field - 1);
    if (index >= s.fields.size()) {
        ++st.counts.missing;  // a line without the field
        return true;
    }
    return take_text(st, s.fields[index], line, out);
}

// One field of each line, after the header when there is one.
outcome<reading_counts> read_fields(line_reader& lines, const reading_options& options, const reading_sinks& sinks)
{
    // --delimiter or --header without --field means field 1.
    reading_options resolved = options;
    if (resolved.field == 0 && resolved.field_name.empty())
        resolved.field = 1;
    reader_state st{resolved, sinks.note, {}};
    batch out(sinks.take);
    field_splitter splitter{options.delimiter, options.delimiter == ',' || options.delimiter == ';', {}, {}};
    bool header_wanted = options.header;
    std::string_view line;
    while (next_line(lines, line)) {
        if (blank_or_comment(line))
            continue;
        const std::uint64_t number = lines.number;
        if (!split(splitter, line, lines))
            return run_error{options.input_name + " line " + std::to_string(number) + ": a quoted field is not closed",
                             1};
        if (header_wanted) {
            header_wanted = false;
            if (resolved.field_name.empty())
                continue;
            const outcome<int> field = field_of_name(splitter, resolved);
            if (!field.ok())
                return field.error();
            resolved.field = field.value();
        } else if (!take_field(st, splitter, number, out)) {
            return *out.stopped();
        }
    }
    return finish_reading(st, out);
}

// The observations alone, token by token, many lines at a time.
outcome<reading_counts> read_tokens(line_reader& lines, const reading_options& options, const reading_sinks& sinks)
{
    token_session session(options, sinks);
    for (std::string_view text; next_lines(lines, text);)
        if (!session.take(text))
            break;
    return session.finish();
}

}  // namespace

bool reads_tokens(const reading_options& options)
{
    return options.field == 0 && options.field_name.empty() && options.delimiter == 0 && !options.header;
}

struct token_session::state {
    reader_state st;
    batch out;
    char point;
    std::uint64_t line = 1;
};

token_session::token_session(const reading_options& options, const reading_sinks& sinks)
    : state_(new state{{options, sinks.note, {}}, batch(sinks.take), options.decimal_comma ? ',' : '.'})
{
}

token_session::~token_session() = default;

bool token_session::take(std::string_view lines)
{
    state& s = *state_;
    if (!lines.empty() && lines.back() == '\n')
        return scan_tokens<false>(&s.st, s.point, -1, lines, s.line, s.out);
    return scan_tokens<true>(&s.st, s.point, -1, lines, s.line, s.out);
}

void token_session::skip_lines(std::uint64_t count) { state_->line += count; }

outcome<reading_counts> token_session::finish()
{
    state& s = *state_;
    return finish_reading(s.st, s.out);
}

bool take_plain_lines(std::string_view lines, char point, int most_scale, std::uint64_t& line_count,
                      const observations_sink& take)
{
    if (lines.empty() || lines.back() != '\n')
        return false;
    batch out(take);
    std::uint64_t line = 0;
    if (!scan_tokens<false, true>(nullptr, point, most_scale, lines, line, out) || !out.flush())
        return false;
    line_count = line;
    return true;
}

outcome<reading_counts> read_data(std::istream& in, const reading_options& options, const reading_sinks& sinks)
{
    line_reader lines = make_line_reader(in.rdbuf());
    if (reads_tokens(options))
        return read_tokens(lines, options, sinks);
    return read_fields(lines, options, sinks);
}

}  // namespace groupstat

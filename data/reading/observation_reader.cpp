#include "data/reading/observation_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <istream>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "base/format.h"
#include "base/limits.h"
#include "base/shown_text.h"
#include "data/reading/column_choice.h"
#include "data/reading/field_split.h"
#include "data/reading/first_lines.h"
#include "data/reading/number_text.h"
#include "io/line_reader.h"

namespace groupstat {

namespace {

struct reader_state {
    const reading_options& options;
    const message_sink& note;
    reading_counts counts;
    int messages = 0;
    bool hinted = false;  // the hint on the delimiter given with a value skipped
    // The first line that is neither blank nor a comment, where it may name columns: no
    // field of it that is read, or no token, reads as a number; else 0.
    std::uint64_t header_line = 0;
    // With the refusal of a value of that line, the hint on --header, which it gets where
    // the line after it holds a number there.
    std::string hint_on_header{};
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

// Why the value `t` of line `line` is refused: "data.csv:12: field 3: 'abc' is not a
// number", the field where fields are read.
std::string refusal_of_text(const reader_state& st, std::string_view t, std::uint64_t line)
{
    const bool fields = st.options.field != 0 || !st.options.field_name.empty();
    return value_refusal(st.options.input_name, line, fields ? st.options.field : 0, t, st.options.decimal_comma);
}

// A value that is no number: the error that stops the reading, or with --skip-bad a
// count and a message, the hint on the delimiter with the first. `blank_split` is the
// record whose fields were split at blanks, else empty. False once the reading has
// stopped.
bool refuse_text(reader_state& st, std::string_view t, std::uint64_t line, std::string_view blank_split, batch& out)
{
    const std::string message = refusal_of_text(st, t, line);
    const std::string hint = blank_split.empty() ? "" : delimiter_hint(blank_split, st.options.decimal_comma);
    if (!st.options.skip_bad) {
        st.hint_on_header = header_hint(t, line, st.header_line, st.options);
        out.stop({hint.empty() ? message : message + "\n" + hint, 1});
        return false;
    }
    ++st.counts.bad;
    if (st.messages++ >= limits::skip_messages)
        return true;
    tell(st, message + ", skipped");
    if (!hint.empty() && !st.hinted) {
        tell(st, hint);
        st.hinted = true;
    }
    return true;
}

// One observation's text: a number, a missing value (counted), or what is no number.
// False once the reading has stopped.
bool take_text(reader_state& st, std::string_view text, std::uint64_t line, batch& out,
               std::string_view blank_split = {})
{
    const std::string_view t = trimmed(text);
    if (is_missing(t)) {
        ++st.counts.missing;
        return true;
    }
    if (const auto d = parse_decimal(t, st.options.decimal_comma))
        return out.push(*d, line);
    // What came before is taken first, as its own faults come first.
    return out.flush() && refuse_text(st, t, line, blank_split, out);
}

// Hands over what is held and says how many bad values went unmentioned: the counts, or
// the error that stopped the reading.
outcome<reading_counts> finish_reading(reader_state& st, batch& out)
{
    if (out.stopped() || !out.flush())
        return *out.stopped();
    const std::uint64_t more = st.messages > limits::skip_messages ? st.messages - limits::skip_messages : 0;
    for (const std::string& text : closing_counts(more, st.counts.blank_lines, st.counts.comment_lines))
        tell(st, text);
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

// Where a text of whole tokens left off in its line: at its start, or within a comment, for
// a line that comes in pieces.
struct token_place {
    bool line_start = true;
    bool in_comment = false;
};

// Every whitespace-separated token of the text, whole lines or a piece of one that ends
// where no token goes on, `line` the number of the first and on return of the one after
// the last ended; `place` says where the text starts and on return where it left off. A
// line whose first token starts with # is a comment. The plain form is read in the same
// pass that finds the token's end; anything else goes the general way. Unless `bounded`,
// the text ends with a line end, which stops every run of digits. False once the reading
// has stopped.
// With `strict`, only plain numbers of at most `most_scale` decimals (when that is not
// negative) are taken and anything else returns false at once, so that no message can
// come of it; `st` is then not used.
template <bool bounded, bool strict = false>
bool scan_tokens(reader_state* st, char point, int most_scale, std::string_view text, std::uint64_t& line,
                 token_place& place, batch& out)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    const int most = most_scale < 0 ? std::numeric_limits<int>::max() : most_scale;
    bool& line_start = place.line_start;
    if (place.in_comment)
        p = line_end(p, end);
    place.in_comment = p == end && place.in_comment;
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
            place.in_comment = p == end;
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

// The header's column of --field NAME, or the error that names the columns most like it;
// `blank_split` is the header line when its fields were split at blanks.
outcome<int> field_of_name(const field_splitter& s, const reading_options& options, std::uint64_t line,
                           std::string_view blank_split)
{
    for (std::size_t k = 0; k < s.fields.size(); ++k)
        if (trimmed(s.fields[k]) == options.field_name)
            return static_cast<int>(k) + 1;
    std::string message = no_column(options.input_name + ":" + std::to_string(line) + ": no column '" +
                                        shown_value(options.field_name) + "'",
                                    s.fields, options.field_name);
    const std::string hint = blank_split.empty() ? "" : delimiter_hint(blank_split, options.decimal_comma);
    if (!hint.empty())
        message += "\n" + hint;
    return run_error{message, 1};
}

// One field of each line: the options with the field settled, how the records split, and
// what the reading has met so far.
struct field_reading {
    reading_options resolved;
    field_splitter splitter;
    bool header_wanted = false;
    bool leading = true;  // no header or record yet
    std::uint64_t records = 0;
    std::size_t widest = 0;                    // the most fields of a record
    std::string first_line;                    // where the FILE's name gave the delimiter, for field_beyond
    bool first = true;                         // the first line neither blank nor a comment is next
    std::optional<unchosen_columns> unchosen;  // the first line's, till the line after it
};

field_reading start_fields(const reading_options& options)
{
    field_reading fr;
    fr.resolved = options;
    // --delimiter or --header without --field means field 1.
    if (fr.resolved.field == 0 && fr.resolved.field_name.empty())
        fr.resolved.field = 1;
    fr.splitter.delimiter = options.delimiter;
    fr.splitter.quotes = quotes_with(options.delimiter);
    fr.header_wanted = options.header;
    return fr;
}

// A blank line, or a comment before the header or the first record: counted and skipped.
// The first line that is neither decides the delimiter when it is to be found.
bool skipped_line(field_reading& fr, reading_counts& counts, std::string_view line, bool cut)
{
    if (!cut && blank_line(line, fr.splitter.delimiter)) {
        ++counts.blank_lines;
        return true;
    }
    if (!fr.leading)
        return false;
    if (const std::string_view t = trimmed(line); !t.empty() && t.front() == '#') {
        ++counts.comment_lines;
        return true;
    }
    fr.leading = false;
    if (fr.resolved.delimiter_named)
        fr.first_line = line.substr(0, limits::sampled_line);
    if (fr.resolved.find_delimiter && fr.splitter.delimiter == 0) {
        fr.splitter.delimiter = delimiter_of_line(line, fr.resolved.decimal_comma);
        fr.splitter.quotes = quotes_with(fr.splitter.delimiter);
    }
    return false;
}

// The header: its column of --field NAME, if that is how the field is chosen.
std::optional<run_error> take_header(field_reading& fr, std::string_view line, std::uint64_t number)
{
    fr.header_wanted = false;
    if (fr.resolved.field_name.empty())
        return std::nullopt;
    const outcome<int> field =
        field_of_name(fr.splitter, fr.resolved, number, fr.splitter.delimiter == 0 ? line : std::string_view{});
    if (!field.ok())
        return field.error();
    fr.resolved.field = field.value();
    return std::nullopt;
}

// One record's observation: its field, or a missing value where the record ends before
// it. False once the reading has stopped.
bool take_record(reader_state& st, field_reading& fr, std::string_view line, std::uint64_t number, batch& out)
{
    const std::vector<std::string_view>& fields = fr.splitter.fields;
    ++fr.records;
    fr.widest = std::max(fr.widest, fields.size());
    const auto index = static_cast<std::size_t>(fr.resolved.field - 1);
    if (index >= fields.size()) {
        ++st.counts.missing;  // a line without the field
        return true;
    }
    return take_text(st, fields[index], number, out, fr.splitter.delimiter == 0 ? line : std::string_view{});
}

// Records that all end before the field: the field is beyond every line's last.
std::optional<run_error> field_beyond(const field_reading& fr)
{
    if (fr.records == 0 || fr.widest >= static_cast<std::size_t>(fr.resolved.field))
        return std::nullopt;
    return field_beyond_lines(fr.resolved.input_name, fr.resolved.field, fr.widest,
                              fr.resolved.delimiter_named ? fr.resolved.delimiter : 0, fr.first_line,
                              fr.resolved.decimal_comma);
}

// A line split into fields, as read_fields has it: the first that is neither blank nor a
// comment or not, and whether its columns are to be chosen among.
struct split_line {
    std::string_view text;  // empty where the line came cut
    std::uint64_t number = 0;
    bool first = false;
    bool choosing = false;
};

// A line split into fields: the header, a record, or without --field a first line of
// several columns, whose refusal the line after it completes; the error that stops the
// reading, with the hint on --header where the line below a word holds a number.
std::optional<run_error> take_fields(reader_state& st, field_reading& fr, const split_line& l, line_reader& lines,
                                     batch& out)
{
    if (l.first && names_columns(fr.splitter.fields, fr.resolved.decimal_comma))
        st.header_line = l.number;
    if (l.choosing && fr.unchosen)
        return choose_a_column(*fr.unchosen, fr.resolved, &fr.splitter.fields, {});
    if (l.choosing && (fr.unchosen = columns_to_choose(fr.splitter.fields, fr.splitter.delimiter, fr.resolved)))
        return std::nullopt;
    if (fr.header_wanted)
        return take_header(fr, l.text, l.number);
    if (take_record(st, fr, l.text, l.number, out))
        return std::nullopt;
    run_error error = *out.stopped();
    if (!st.hint_on_header.empty() &&
        number_below(lines, fr.splitter, static_cast<std::size_t>(fr.resolved.field), fr.resolved.decimal_comma))
        error.message += "\n" + st.hint_on_header;
    return error;
}

// One field of each line, after the header when there is one.
outcome<reading_counts> read_fields(line_reader& lines, const reading_options& options, const reading_sinks& sinks)
{
    field_reading fr = start_fields(options);
    reader_state st{fr.resolved, sinks.note, {}};
    const auto tell_field = [&] {
        if (sinks.field != nullptr)
            *sinks.field = fr.resolved.field;
    };
    tell_field();
    batch out(sinks.take);
    std::string_view line;
    while (next_line(lines, line)) {
        const bool cut = lines.cut;
        if (skipped_line(fr, st.counts, line, cut)) {
            if (cut)
                skip_rest(lines);
            continue;
        }
        const std::uint64_t number = lines.number;
        const bool first = std::exchange(fr.first, false);
        // Without --field, the first line and the one after it are split whole, to name
        // their columns where there are several.
        const bool choosing =
            fr.resolved.field_unchosen && quotes_with(fr.splitter.delimiter) && (first || fr.unchosen);
        // Past the header, only the fields up to the one read are kept.
        if (!fr.header_wanted && !choosing)
            fr.splitter.kept_fields = static_cast<std::size_t>(fr.resolved.field);
        if (const split_end end = split(fr.splitter, line, lines); end != split_end::whole)
            return run_error{split_failure(fr.splitter, end, options.input_name, number), 1};
        if (cut)
            line = {};  // gone with the rest of the line; only the fields are left
        if (std::optional<run_error> error = take_fields(st, fr, {line, number, first, choosing}, lines, out))
            return *error;
        tell_field();  // once the header has named it
    }
    if (fr.unchosen)
        return choose_a_column(*fr.unchosen, fr.resolved, nullptr, {});
    if (std::optional<run_error> error = field_beyond(fr))
        return *error;
    return finish_reading(st, out);
}

// The observations alone, token by token, many lines at a time.
outcome<reading_counts> read_tokens(line_reader& lines, const reading_options& options, const reading_sinks& sinks)
{
    token_session session(options, sinks);
    for (std::string_view text; next_lines(lines, text);)
        if (!session.take(text, lines.mid_token))
            break;
    return session.finish();
}

}  // namespace

char delimiter_of_name(std::string_view file, bool decimal_comma)
{
    const auto named = [file](std::string_view ending) {
        return file.size() >= ending.size() &&
               std::equal(ending.begin(), ending.end(), file.end() - static_cast<std::ptrdiff_t>(ending.size()),
                          [](char e, char f) { return e == lower(f); });
    };
    if (named(".csv"))
        return decimal_comma ? ';' : ',';
    if (named(".tsv"))
        return '\t';
    return 0;
}

char delimiter_of_line(std::string_view line, bool decimal_comma)
{
    bool tab = false, comma = false, semicolon = false;
    bool in_quotes = false;
    bool field_start = true;  // a quote here opens quotes
    for (std::size_t k = 0; k < line.size(); ++k) {
        const char c = line[k];
        if (in_quotes) {
            if (c == '"' && k + 1 < line.size() && line[k + 1] == '"')
                ++k;
            else if (c == '"')
                in_quotes = false;
            continue;
        }
        tab |= c == '\t';
        comma |= c == ',';
        semicolon |= c == ';';
        in_quotes = c == '"' && field_start;
        if (c == '\t' || c == ',' || c == ';')
            field_start = true;
        else if (!is_blank(c))
            field_start = false;
    }
    return tab ? '\t' : comma && !decimal_comma ? ',' : semicolon ? ';' : '\0';
}

bool reads_tokens(const reading_options& options)
{
    return options.field == 0 && options.field_name.empty() && options.delimiter == 0 && !options.header;
}

namespace {

// A reading of tokens as it goes: where it stands, and what it has met.
struct token_scan {
    reader_state st;
    batch out;
    char point;
    std::uint64_t line = 1;
    token_place place;
};

// The tokens of whole lines, or of a piece of one that ends where no token goes on.
bool scan_text(token_scan& s, std::string_view text)
{
    if (text.empty())
        return true;
    if (text.back() == '\n')
        return scan_tokens<false>(&s.st, s.point, -1, text, s.line, s.place, s.out);
    return scan_tokens<true>(&s.st, s.point, -1, text, s.line, s.place, s.out);
}

// Where `piece` is of a token longer than limits::held_line: the reading stopped, unless
// within a comment, where it is skipped.
bool token_too_long(token_scan& s, std::string_view piece)
{
    if (s.place.in_comment || (s.place.line_start && !piece.empty() && piece.front() == '#'))
        return false;
    if (s.out.flush())
        s.out.stop({s.st.options.input_name + ":" + std::to_string(s.line) + ": a token is longer than " +
                        std::to_string(limits::held_line >> 20) + " MiB",
                    1});
    return true;
}

}  // namespace

struct token_session::state {
    token_scan scan;
    first_lines first;
};

token_session::token_session(const reading_options& options, const reading_sinks& sinks)
    : state_(new state{{{options, sinks.note, {}}, batch(sinks.take), options.decimal_comma ? ',' : '.', 1, {}},
                       first_lines(options)})
{
}

token_session::~token_session() = default;

bool token_session::take(std::string_view lines, bool mid_token)
{
    state& s = *state_;
    if (s.first.read())
        return !(mid_token && token_too_long(s.scan, lines)) && scan_text(s.scan, lines);
    // The first lines are looked at before their tokens are read, and what they hold back
    // is read once they let it go; a piece of a token too long may be the line a refusal
    // waits for.
    const first_lines::release r = s.first.take(lines, s.scan.line);
    if (const std::optional<run_error>& refused = s.first.refusal()) {
        s.scan.out.stop(*refused);
        return false;
    }
    return scan_text(s.scan, r.held) && !(mid_token && token_too_long(s.scan, r.text)) && scan_text(s.scan, r.text);
}

bool token_session::first_lines_read() const { return state_->first.read(); }

void token_session::skip_lines(std::uint64_t count)
{
    state_->scan.line += count;
    state_->scan.place = {};  // after whole lines
}

outcome<reading_counts> token_session::finish()
{
    state& s = *state_;
    if (!s.scan.out.stopped() && !s.first.read()) {
        // What the first lines still held, the input's last line; or their refusal.
        const first_lines::release r = s.first.finish();
        if (const std::optional<run_error>& refused = s.first.refusal())
            return *refused;
        (void)scan_text(s.scan, r.held);
    }
    return finish_reading(s.scan.st, s.scan.out);
}

bool take_plain_lines(std::string_view lines, char point, int most_scale, std::uint64_t& line_count,
                      const observations_sink& take)
{
    if (lines.empty() || lines.back() != '\n')
        return false;
    batch out(take);
    std::uint64_t line = 0;
    token_place place;
    if (!scan_tokens<false, true>(nullptr, point, most_scale, lines, line, place, out) || !out.flush())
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

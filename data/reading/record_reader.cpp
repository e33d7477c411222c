#include "data/reading/record_reader.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <unordered_set>
#include <utility>

#include "base/format.h"
#include "base/limits.h"
#include "base/powers_of_ten.h"
#include "data/reading/column_choice.h"
#include "data/reading/field_split.h"
#include "data/reading/number_text.h"
#include "io/line_reader.h"
#include "stats/table_set.h"

namespace groupstat {

bool operator==(const field_ref& a, const field_ref& b) { return a.number == b.number && a.name == b.name; }

namespace {

struct record_reading {
    record_reading(const reading_options& o, const record_layout& l, resolved_layout& r, const message_sink& n)
        : options(o), layout(l), resolved(r), note(n)
    {
    }
    const reading_options& options;
    const record_layout& layout;
    resolved_layout& resolved;
    const message_sink& note;
    field_splitter splitter;
    bool header_wanted = false;
    bool leading = true;   // no header or record yet
    bool settled = false;  // the fields' numbers are known
    record_counts counts;
    int messages = 0;
    bool delimiter_hinted = false;  // the hint on the delimiter given with a value skipped
    bool first = true;              // the first line neither blank nor a comment is next
    // That line, where it may name columns: no field of it that is read reads as a number;
    // else 0. With the refusal of a value of it, the hint on --header, which it gets where
    // the line after it holds a number in that field.
    std::uint64_t header_line = 0;
    std::string hint_on_header;
    int hinted_field = 0;
    std::optional<unchosen_columns> unchosen;  // the first line's, till the line after it
    std::uint64_t records = 0;
    std::size_t widest = 0;
    std::string first_line;  // where the FILE's name gave the delimiter, for field_beyond
    std::vector<record_value> values;
    std::vector<std::string_view> keys;
};

void tell(const record_reading& r, const std::string& message)
{
    if (r.note)
        r.note(message);
}

std::string where(const record_reading& r, std::uint64_t line, int field)
{
    return r.options.input_name + ":" + std::to_string(line) + ": field " + std::to_string(field);
}

// A field's label as the key columns show it: the header's name, else (no header, or an
// empty name, which a key column could not tell from a missing key) "columnN".
std::string label_of(int number, const std::vector<std::string_view>* header)
{
    if (header != nullptr && static_cast<std::size_t>(number) <= header->size())
        if (const std::string_view name = trimmed((*header)[static_cast<std::size_t>(number - 1)]); !name.empty())
            return std::string(name);
    return "column" + std::to_string(number);
}

// A field's number: by its name in the header, or as given, within the header's columns.
outcome<int> number_of(const record_reading& r, const field_ref& f, const std::vector<std::string_view>* header,
                       std::uint64_t line)
{
    const std::string at = r.options.input_name + ":" + std::to_string(line) + ": ";
    if (f.name.empty()) {
        if (header != nullptr && r.layout.within_header && static_cast<std::size_t>(f.number) > header->size())
            return run_error{at + "field " + std::to_string(f.number) + " is beyond the header's last column; it has " +
                                 plural(header->size(), "column", "columns"),
                             1};
        return f.number;
    }
    for (std::size_t k = 0; k < header->size(); ++k)
        if (trimmed((*header)[k]) == f.name)
            return static_cast<int>(k) + 1;
    return run_error{no_column(at + "no column '" + shown_value(f.name) + "'", *header, f.name), 1};
}

outcome<std::vector<int>> numbers_of(const record_reading& r, const std::vector<field_ref>& refs,
                                     const std::vector<std::string_view>* header, std::uint64_t line)
{
    std::vector<int> numbers;
    std::unordered_set<int> seen;
    for (const field_ref& f : refs) {
        const outcome<int> n = number_of(r, f, header, line);
        if (!n.ok())
            return n.error();
        if (seen.insert(n.value()).second)
            numbers.push_back(n.value());
    }
    return numbers;
}

// The fields' numbers and labels, from the header when there is one.
std::optional<run_error> settle(record_reading& r, const std::vector<std::string_view>* header, std::uint64_t line)
{
    r.settled = true;
    const std::vector<field_ref> values = r.layout.values.empty() ? std::vector<field_ref>{{1, ""}} : r.layout.values;
    const outcome<std::vector<int>> v = numbers_of(r, values, header, line);
    const outcome<std::vector<int>> g = numbers_of(r, r.layout.groups, header, line);
    if (!v.ok() || !g.ok())
        return !v.ok() ? v.error() : g.error();
    resolved_layout& out = r.resolved;
    out = {v.value(), g.value(), 0, {}, {}};
    if (r.layout.count) {
        const outcome<int> c = number_of(r, *r.layout.count, header, line);
        if (!c.ok())
            return c.error();
        out.count = c.value();
        if (std::find(out.values.begin(), out.values.end(), out.count) != out.values.end())
            return run_error{r.options.input_name + ":" + std::to_string(line) + ": the count field " +
                                 std::to_string(out.count) + " is also a value field",
                             1};
    }
    int last = std::max(out.count, *std::max_element(out.values.begin(), out.values.end()));
    for (int n : out.groups)
        last = std::max(last, n);
    r.splitter.kept_fields = static_cast<std::size_t>(last);
    for (int n : out.values)
        out.value_labels.push_back(label_of(n, header));
    for (int n : out.groups)
        out.group_labels.push_back(label_of(n, header));
    return std::nullopt;
}

// A blank line, or a comment before the header or the first record: counted and skipped.
// Of a line that came cut, only a comment is known from its head.
bool skipped_line(record_reading& r, std::string_view line, bool cut)
{
    if (!cut && blank_line(line, r.splitter.delimiter)) {
        ++r.counts.blank_lines;
        return true;
    }
    if (!r.leading)
        return false;
    if (const std::string_view t = trimmed(line); !t.empty() && t.front() == '#') {
        ++r.counts.comment_lines;
        return true;
    }
    r.leading = false;
    if (r.options.delimiter_named)
        r.first_line = line.substr(0, limits::sampled_line);
    if (r.options.find_delimiter && r.splitter.delimiter == 0) {
        r.splitter.delimiter = delimiter_of_line(line, r.options.decimal_comma);
        r.splitter.quotes = quotes_with(r.splitter.delimiter);
    }
    return false;
}

std::string_view field_text(const record_reading& r, int number)
{
    return field_value(r.splitter, static_cast<std::size_t>(number - 1));
}

// A value that is no number: the error, or with --skip-bad a bounded message.
std::optional<run_error> refuse_value(record_reading& r, std::string_view t, std::uint64_t line, int field,
                                      std::string_view blank_split)
{
    const std::string message = value_refusal(r.options.input_name, line, field, t, r.options.decimal_comma);
    const std::string hint = blank_split.empty() ? "" : delimiter_hint(blank_split, r.options.decimal_comma);
    if (!r.options.skip_bad) {
        r.hint_on_header = header_hint(t, line, r.header_line, r.options);
        r.hinted_field = field;
        return run_error{hint.empty() ? message : message + "\n" + hint, 1};
    }
    if (r.messages++ >= limits::skip_messages)
        return std::nullopt;
    tell(r, message + ", skipped");
    // As the reading of one field says it, with the first value skipped.
    if (!hint.empty() && !r.delimiter_hinted) {
        tell(r, hint);
        r.delimiter_hinted = true;
    }
    return std::nullopt;
}

std::optional<run_error> take_values(record_reading& r, std::uint64_t line, std::string_view blank_split)
{
    r.values.assign(r.resolved.values.size(), {});
    for (std::size_t k = 0; k < r.resolved.values.size(); ++k) {
        const std::string_view t = trimmed(field_text(r, r.resolved.values[k]));
        if (is_missing(t))
            continue;
        if (const auto d = parse_decimal(t, r.options.decimal_comma)) {
            r.values[k] = {value_state::number, *d};
            continue;
        }
        r.values[k].state = value_state::bad;
        if (std::optional<run_error> error = refuse_value(r, t, line, r.resolved.values[k], blank_split))
            return error;
    }
    return std::nullopt;
}

// What a count's text is: a whole number from 0 within what a table takes (`weight`), one
// past that, or neither.
enum class count_reading { whole, too_large, not_whole };

count_reading weight_of(std::string_view t, bool decimal_comma, std::uint64_t& weight)
{
    if (is_missing(t))
        return count_reading::not_whole;
    // Digits alone, the common form, exactly however many.
    const std::string_view digits = !t.empty() && t.front() == '+' ? t.substr(1) : t;
    if (!digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::uint64_t w = 0;
        for (const char c : digits)
            if (__builtin_mul_overflow(w, 10, &w) || __builtin_add_overflow(w, static_cast<unsigned>(c - '0'), &w))
                return count_reading::too_large;
        weight = w;
        return w <= limits::weighted_total ? count_reading::whole : count_reading::too_large;
    }
    const auto d = parse_decimal(t, decimal_comma);
    if (!d || d->value < 0)
        return count_reading::not_whole;
    long double w = d->value;
    if (d->exact)
        w = static_cast<long double>(d->mantissa) / power_of_ten(d->scale);
    if (w != std::floor(w))
        return count_reading::not_whole;
    if (w > static_cast<long double>(limits::weighted_total))
        return count_reading::too_large;
    weight = static_cast<std::uint64_t>(w);
    return count_reading::whole;
}

// The record's count: a whole number from 0. False, with `error` set unless the record is
// skipped, where it is none.
bool take_weight(record_reading& r, std::uint64_t line, std::uint64_t& weight, std::optional<run_error>& error)
{
    if (r.resolved.count == 0)
        return true;
    const std::string_view t = trimmed(field_text(r, r.resolved.count));
    const count_reading read = weight_of(t, r.options.decimal_comma, weight);
    if (read == count_reading::whole)
        return true;
    const std::string message =
        where(r, line, r.resolved.count) + ": " +
        (is_missing(t) ? std::string("the count is missing")
                       : "count '" + shown_value(t) + "' " +
                             (read == count_reading::too_large ? "is over 2^62" : "is not a whole number from 0"));
    if (!r.options.skip_bad) {
        error = run_error{message, 1};
        return false;
    }
    ++r.counts.bad_counts;
    if (r.messages++ < limits::skip_messages)
        tell(r, message + ", skipped");
    return false;
}

// The texts of a record's group fields; a missing one (a field the record does not hold, or
// one that reads as missing) is empty, which no key that is there can be.
template <typename TextOf>
void cut_keys(const std::vector<int>& groups, TextOf text_of, std::vector<std::string_view>& keys)
{
    keys.clear();
    for (const int g : groups) {
        const std::string_view t = text_of(g);
        keys.push_back(is_missing(t) ? std::string_view{} : t);
    }
}

std::optional<run_error> take_record(record_reading& r, std::string_view line, std::uint64_t number,
                                     const record_sink& take)
{
    ++r.records;
    r.widest = std::max(r.widest, r.splitter.fields.size());
    std::uint64_t weight = 1;
    std::optional<run_error> error;
    if (!take_weight(r, number, weight, error))
        return error;
    if ((error = take_values(r, number, r.splitter.delimiter == 0 ? line : std::string_view{})))
        return error;
    cut_keys(
        r.resolved.groups, [&r](int g) { return field_text(r, g); }, r.keys);
    return take(record{number, r.values, r.keys, weight});
}

// Fields that no record reaches: beyond every line's last.
std::optional<run_error> field_beyond(const record_reading& r)
{
    if (r.records == 0)
        return std::nullopt;
    std::vector<int> all = r.resolved.values;
    all.insert(all.end(), r.resolved.groups.begin(), r.resolved.groups.end());
    if (r.resolved.count != 0)
        all.push_back(r.resolved.count);
    for (int f : all)
        if (static_cast<std::size_t>(f) > r.widest)
            return field_beyond_lines(r.options.input_name, f, r.widest,
                                      r.options.delimiter_named ? r.options.delimiter : 0, r.first_line,
                                      r.options.decimal_comma);
    return std::nullopt;
}

// The group and count fields, which the example of a column to choose leaves out.
std::vector<field_ref> taken_fields(const record_layout& layout)
{
    std::vector<field_ref> taken = layout.groups;
    if (layout.count)
        taken.push_back(*layout.count);
    return taken;
}

// Of the first line (split whole) or the line after it, where a reading without --field
// is to choose among the first line's columns: the refusal, once the line after completes
// it, with `held` set where the first line waits for it. A line of one column is read on,
// its fields settled where there is no header.
std::optional<run_error> choose_columns(record_reading& r, std::uint64_t number, bool& held)
{
    if (r.unchosen)
        return choose_a_column(*r.unchosen, r.options, &r.splitter.fields, taken_fields(r.layout));
    held = (r.unchosen = columns_to_choose(r.splitter.fields, r.splitter.delimiter, r.options)).has_value();
    if (!held && !r.settled && !r.header_wanted)
        return settle(r, nullptr, number);
    return std::nullopt;
}

void tell_counts(const record_reading& r)
{
    const std::uint64_t more = r.messages > limits::skip_messages ? r.messages - limits::skip_messages : 0;
    for (const std::string& text : closing_counts(more, r.counts.blank_lines, r.counts.comment_lines))
        tell(r, text);
}

}  // namespace

struct record_session::state {
    record_reading r;
    const record_sink& take;
};

record_session::record_session(const reading_options& options, const record_layout& layout, resolved_layout& resolved,
                               const record_sink& take, const message_sink& note)
    : state_(new state{record_reading(options, layout, resolved, note), take})
{
    record_reading& r = state_->r;
    r.splitter.delimiter = options.delimiter;
    r.splitter.quotes = quotes_with(options.delimiter);
    r.header_wanted = options.header;
}

record_session::~record_session() = default;

std::optional<run_error> record_session::take_line(std::string_view line, std::uint64_t number, line_reader& more)
{
    record_reading& r = state_->r;
    const bool cut = more.cut;
    if (skipped_line(r, line, cut)) {
        if (cut)
            skip_rest(more);
        return std::nullopt;
    }
    const bool first = std::exchange(r.first, false);
    // Without --field, the first line and the one after it are split whole, to name their
    // columns where there are several.
    const bool choosing = r.options.field_unchosen && quotes_with(r.splitter.delimiter) && (first || r.unchosen);
    std::optional<run_error> error;
    // Without a header the fields are known before the first record is split.
    if (!choosing && !r.settled && !r.header_wanted && (error = settle(r, nullptr, number)))
        return error;
    if (const split_end end = split(r.splitter, line, more); end != split_end::whole)
        return run_error{split_failure(r.splitter, end, r.options.input_name, number), 1};
    if (first && names_columns(r.splitter.fields, r.options.decimal_comma))
        r.header_line = number;
    bool held = false;
    if (choosing && ((error = choose_columns(r, number, held)) || held))
        return error;
    if (!r.settled)
        error = settle(r, &r.splitter.fields, number);
    if (!error && r.header_wanted)
        r.header_wanted = false;
    else if (!error)
        error = take_record(r, cut ? std::string_view{} : line, number, state_->take);
    if (error && !r.hint_on_header.empty() &&
        number_below(more, r.splitter, static_cast<std::size_t>(r.hinted_field), r.options.decimal_comma))
        error->message += "\n" + r.hint_on_header;
    return error;
}

bool record_session::reading_records() const { return state_->r.settled && !state_->r.header_wanted; }

char record_session::delimiter() const { return state_->r.splitter.delimiter; }

bool record_session::quotes() const { return state_->r.splitter.quotes; }

void record_session::add_plain(const plain_counts& c)
{
    record_reading& r = state_->r;
    r.records += c.records;
    r.widest = std::max(r.widest, c.widest);
    r.counts.blank_lines += c.blank_lines;
}

outcome<record_counts> record_session::finish()
{
    record_reading& r = state_->r;
    if (r.unchosen)
        return choose_a_column(*r.unchosen, r.options, nullptr, taken_fields(r.layout));
    // Without a header the numbers are settled as given; a header never read settles nothing.
    if (!r.settled && !r.options.header)
        if (std::optional<run_error> error = settle(r, nullptr, 0))
            return *error;
    if (std::optional<run_error> error = field_beyond(r))
        return *error;
    tell_counts(r);
    return r.counts;
}

outcome<record_counts> read_records(std::istream& in, const reading_options& options, const record_layout& layout,
                                    resolved_layout& resolved, const record_sink& take, const message_sink& note)
{
    record_session session(options, layout, resolved, take, note);
    line_reader lines = make_line_reader(in.rdbuf());
    for (std::string_view line; next_line(lines, line);)
        if (std::optional<run_error> error = session.take_line(line, lines.number, lines))
            return *error;
    return session.finish();
}

namespace {

// Field `f` (from 1) of the record, trimmed; empty where the record ends before it. Most
// fields have no blank at either end.
std::string_view plain_field(const field_splitter& s, int f)
{
    const auto i = static_cast<std::size_t>(f - 1);
    if (i >= s.fields.size())
        return {};
    const std::string_view t = s.fields[i];
    const auto shows = [](char c) { return static_cast<unsigned char>(c) > ' '; };
    return !t.empty() && shows(t.front()) && shows(t.back()) ? t : trimmed(t);
}

// The record's value fields into `values`, one for each: false where one is neither a
// number nor missing. A plain number is read the quick way, any other the general way.
bool plain_values(const field_splitter& s, const plain_reading& p, std::vector<record_value>& values)
{
    const char point = p.decimal_comma ? ',' : '.';
    for (std::size_t k = 0; k < values.size(); ++k) {
        const std::string_view t = plain_field(s, p.layout.values[k]);
        record_value& v = values[k];
        v.state = value_state::number;
        if (parse_plain(t, point, v.value))
            continue;
        if (is_missing(t)) {
            v = {};
            continue;
        }
        const auto d = parse_decimal(t, p.decimal_comma);
        if (!d)
            return false;
        v.value = *d;
    }
    return true;
}

// The last field the reading reads: a record's fields after it are only counted.
std::size_t fields_read(const resolved_layout& layout)
{
    int last = std::max(layout.count, 1);
    for (const int f : layout.values)
        last = std::max(last, f);
    for (const int f : layout.groups)
        last = std::max(last, f);
    return static_cast<std::size_t>(last);
}

// One line of a plain block into `take`: false where it needs the ordinary way. `values`
// holds one for each value field.
bool take_plain_line(field_splitter& s, const plain_reading& p, std::string_view line, std::uint64_t number,
                     const record_sink& take, plain_counts& counts, std::vector<record_value>& values,
                     std::vector<std::string_view>& keys)
{
    // A line that begins with what shows is no blank line.
    if ((line.empty() || is_blank(line.front())) && blank_line(line, s.delimiter)) {
        ++counts.blank_lines;
        return true;
    }
    ++counts.records;
    counts.widest = std::max(counts.widest, split_kept(s, line, s.kept_fields));
    std::uint64_t weight = 1;
    if (p.layout.count != 0) {
        if (weight_of(plain_field(s, p.layout.count), p.decimal_comma, weight) != count_reading::whole)
            return false;
    }
    if (!plain_values(s, p, values))
        return false;
    cut_keys(
        p.layout.groups, [&s](int g) { return plain_field(s, g); }, keys);
    return !take(record{number, values, keys, weight});
}

}  // namespace

bool take_plain_records(std::string_view text, const plain_reading& p, std::uint64_t first_line,
                        const record_sink& take, plain_counts& counts)
{
    field_splitter s;
    s.delimiter = p.delimiter;
    s.kept_fields = fields_read(p.layout);
    std::vector<record_value> values(p.layout.values.size());
    std::vector<std::string_view> keys;
    std::uint64_t number = first_line;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!take_plain_line(s, p, line, number, take, counts, values, keys))
            return false;
        ++number;
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    counts.lines = number - first_line;
    return true;
}

}  // namespace groupstat

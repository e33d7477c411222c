#include "data/tables/partial_state.h"

#include <charconv>

#include "base/format.h"
#include "base/limits.h"

#include "data/reading/field_split.h"
#include "data/tables/collector_state.h"

namespace groupstat {

namespace {

void append_words(std::string& out, const char* keyword, const std::vector<std::string>& texts)
{
    out += keyword;
    for (const std::string& t : texts)
        out.append(" ").append(word_of(t));
    out += '\n';
}

// The lines of `text`, each without its line end.
std::vector<std::string_view> lines_of(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

struct state_reading {
    const std::vector<std::string_view>& lines;
    std::size_t at = 0;
    const std::string& name;
};

run_error damaged(const state_reading& r, const std::string& what)
{
    return run_error{r.name + ":" + std::to_string(r.at + 1) + ": " + what, 1};
}

// The texts after the keyword `keyword` of the line at hand; false where it is another.
bool texts_of(state_reading& r, std::string_view keyword, std::vector<std::string>& texts)
{
    if (r.at >= r.lines.size())
        return false;
    const std::vector<std::string_view> words = words_of(r.lines[r.at]);
    if (words.front() != keyword)
        return false;
    texts.clear();
    for (std::size_t k = 1; k < words.size(); ++k) {
        const std::optional<std::string> t = text_of_word(words[k]);
        if (!t)
            return false;
        texts.push_back(*t);
    }
    ++r.at;
    return true;
}

std::optional<std::uint64_t> number_of(const std::vector<std::string>& texts)
{
    std::uint64_t v = 0;
    if (texts.size() != 1 || std::from_chars(texts[0].data(), texts[0].data() + texts[0].size(), v).ec != std::errc())
        return std::nullopt;
    return v;
}

std::optional<std::uint64_t> count_before(std::string_view text, std::string_view one, std::string_view many)
{
    const std::size_t blank = text.find(' ');
    std::uint64_t n = 0;
    if (blank == std::string_view::npos ||
        std::from_chars(text.data(), text.data() + blank, n).ptr != text.data() + blank)
        return std::nullopt;
    const std::string_view rest = text.substr(blank + 1);
    if (rest == (n == 1 ? one : many))
        return n;
    return std::nullopt;
}

void write_notes(std::string& out, const reading_notes& n)
{
    out += "reading " + std::to_string(n.more) + " " + std::to_string(n.blank_lines) + " " +
           std::to_string(n.comment_lines) + "\n";
    for (const std::string& t : n.skipped)
        append_words(out, "said", {t});
    for (const std::string& t : n.others)
        append_words(out, "other", {t});
}

bool read_notes(state_reading& r, reading_notes& n)
{
    std::vector<std::string> t;
    if (!texts_of(r, "reading", t) || t.size() != 3)
        return false;
    const std::optional<std::uint64_t> more = number_of({t[0]}), blank = number_of({t[1]}), comment = number_of({t[2]});
    if (!more || !blank || !comment)
        return false;
    n.more = *more;
    n.blank_lines = *blank;
    n.comment_lines = *comment;
    while (texts_of(r, "said", t) && t.size() == 1)
        n.skipped.push_back(t[0]);
    while (texts_of(r, "other", t) && t.size() == 1)
        n.others.push_back(t[0]);
    return true;
}

std::optional<run_error> read_head(state_reading& r, partial_state& s)
{
    std::vector<std::string> t;
    if (!texts_of(r, partial_format, t) || t.size() != 1)
        return damaged(r, "not a state of groupstat --partial");
    if (t[0] != std::to_string(partial_version))
        return run_error{r.name + ":" + std::to_string(r.at) + ": a state of version " + t[0] +
                             "; this groupstat reads version " + std::to_string(partial_version),
                         2};
    std::vector<std::string> input, settled, bad;
    if (!texts_of(r, "shaping", s.shaping) || !texts_of(r, "input", input) || input.size() != 1 ||
        !texts_of(r, "settled", settled) || !texts_of(r, "fields", s.field_labels) ||
        !texts_of(r, "groups", s.group_labels) || !texts_of(r, "bad_counts", bad) || !number_of(bad) ||
        !read_notes(r, s.notes))
        return damaged(r, "the state's head is damaged");
    s.input = input[0];
    s.settled = settled == std::vector<std::string>{"1"};
    s.bad_counts = *number_of(bad);
    return std::nullopt;
}

std::optional<run_error> read_group(state_reading& r, partial_state& s, const class_plan& plan)
{
    gathered_group group;
    if (!texts_of(r, "group", group.keys))
        return damaged(r, "a group was expected");
    if (group.keys.size() != s.group_labels.size())
        return run_error{r.name + ":" + std::to_string(r.at) + ": a group of " + std::to_string(group.keys.size()) +
                             " keys where the state has " + std::to_string(s.group_labels.size()) + " group fields",
                         1};
    for (std::size_t f = 0; f < s.field_labels.size(); ++f) {
        std::vector<std::string> skipped;
        if (!texts_of(r, "skipped", skipped) || skipped.size() != 2)
            return damaged(r, "a field's counts were expected");
        const std::optional<std::uint64_t> missing = number_of({skipped[0]});
        const std::optional<std::uint64_t> bad = number_of({skipped[1]});
        if (!missing || !bad)
            return damaged(r, "a field's counts do not read");
        group.missing.push_back(*missing);
        group.bad.push_back(*bad);
        data_collector c = make_collector(plan);
        if (!read_collector(r.lines, r.at, c))
            return damaged(r, "a collector is damaged");
        group.by_field.push_back(std::move(c));
    }
    s.gathering.groups.push_back(std::move(group));
    return std::nullopt;
}

// One state from `r.at` on, through its end line.
outcome<partial_state> read_state(state_reading& r, const class_plan& plan)
{
    const std::size_t first = r.at;
    partial_state s;
    if (std::optional<run_error> error = read_head(r, s))
        return *error;
    s.gathering = start_gathering(plan, s.field_labels.size());
    while (r.at < r.lines.size() && !r.lines[r.at].starts_with("end "))
        if (std::optional<run_error> error = read_group(r, s, plan))
            return *error;
    std::vector<std::string> end;
    if (!texts_of(r, "end", end) || number_of(end) != r.at - first)
        return damaged(r, "the state ends early: its end line is missing or does not count its lines");
    return s;
}

}  // namespace

void keep_note(reading_notes& n, std::string_view text)
{
    if (text.ends_with(", skipped")) {
        if (n.skipped.size() < static_cast<std::size_t>(limits::skip_messages))
            n.skipped.emplace_back(text);
        else
            ++n.more;
    } else if (const auto more = count_before(text, "more bad values were skipped", "more bad values were skipped")) {
        n.more += *more;
    } else if (const auto blank = count_before(text, "blank line skipped", "blank lines skipped")) {
        n.blank_lines += *blank;
    } else if (const auto comment = count_before(text, "comment line skipped", "comment lines skipped")) {
        n.comment_lines += *comment;
    } else {
        n.others.emplace_back(text);
    }
}

void merge_notes(reading_notes& into, const reading_notes& from)
{
    for (const std::string& t : from.skipped)
        keep_note(into, t);
    into.more += from.more;
    into.blank_lines += from.blank_lines;
    into.comment_lines += from.comment_lines;
    into.others.insert(into.others.end(), from.others.begin(), from.others.end());
}

std::vector<std::string> note_texts(const reading_notes& n)
{
    std::vector<std::string> texts = n.skipped;
    for (std::string& text : closing_counts(n.more, n.blank_lines, n.comment_lines))
        texts.push_back(std::move(text));
    texts.insert(texts.end(), n.others.begin(), n.others.end());
    return texts;
}

std::string state_text(const partial_state& s)
{
    std::string out = std::string(partial_format) + " " + std::to_string(partial_version) + "\n";
    append_words(out, "shaping", s.shaping);
    append_words(out, "input", {s.input});
    append_words(out, "settled", {s.settled ? "1" : "0"});
    append_words(out, "fields", s.field_labels);
    append_words(out, "groups", s.group_labels);
    append_words(out, "bad_counts", {std::to_string(s.bad_counts)});
    write_notes(out, s.notes);
    for (const gathered_group& group : s.gathering.groups) {
        append_words(out, "group", group.keys);
        for (std::size_t f = 0; f < group.by_field.size(); ++f) {
            out += "skipped " + std::to_string(group.missing[f]) + " " + std::to_string(group.bad[f]) + "\n";
            write_collector(out, group.by_field[f]);
        }
    }
    std::size_t lines = 1;  // the end line
    for (const char ch : out)
        lines += ch == '\n' ? 1 : 0;
    return out + "end " + std::to_string(lines) + "\n";
}

outcome<std::vector<partial_state>> read_states(std::string_view text, const std::string& name, const class_plan& plan)
{
    const std::vector<std::string_view> lines = lines_of(text);
    state_reading r{lines, 0, name};
    std::vector<partial_state> states;
    while (r.at < lines.size()) {
        outcome<partial_state> s = read_state(r, plan);
        if (!s.ok())
            return s.error();
        index_groups(s.value().gathering);
        if (s.value().gathering.index.size() != s.value().gathering.groups.size())
            return run_error{name + ": a state names one group twice", 1};
        states.push_back(std::move(s.value()));
    }
    if (states.empty())
        return run_error{name + " holds no state", 1};
    return states;
}

outcome<std::vector<std::string>> shaping_of(std::string_view text, const std::string& name)
{
    const std::vector<std::string_view> lines = lines_of(text.substr(0, text.find('\n', text.find('\n') + 1)));
    state_reading r{lines, 0, name};
    partial_state s;
    std::vector<std::string> t;
    if (!texts_of(r, partial_format, t) || t.size() != 1)
        return damaged(r, "not a state of groupstat --partial");
    if (!texts_of(r, "shaping", s.shaping))
        return damaged(r, "the state's head is damaged");
    return s.shaping;
}

bool merge_state(partial_state& into, partial_state& from)
{
    if (!into.settled && from.settled) {
        into.field_labels = from.field_labels;
        into.group_labels = from.group_labels;
        into.settled = true;
        into.gathering.fields = from.gathering.fields;
    }
    into.bad_counts += from.bad_counts;
    merge_notes(into.notes, from.notes);
    return merge_gathering(into.gathering, from.gathering);
}

}  // namespace groupstat

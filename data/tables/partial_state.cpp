/*
 * Writes a partial_state as checked lines of text, reads such text back and merges one state into
 * another. Writer and reader share one fixed order: the head, then for each group its keys and,
 * per value field, the skipped counts and a collector, then the end line; a change to one side
 * needs the same change to the other. read_states looks at the format first, lets check_lines find
 * the end of the state, and then walks its lines with a state_reading that the helpers move on.
 * Faults carry a line index up to error_of, which words them for the user.
 */
#include "data/tables/partial_state.h"

#include <charconv>

#include "base/format.h"
#include "base/limits.h"

#include "data/reading/field_split.h"
#include "data/tables/collector_state.h"
#include "data/tables/state_lines.h"

namespace groupstat {

namespace {

// Each text goes through word_of so that it stays one word when the line is split at blanks. An
// empty list leaves the keyword alone on its line, which texts_of reads back as no texts.
void append_words(std::string& out, const char* keyword, const std::vector<std::string>& texts)
{
    out += keyword;
    for (const std::string& t : texts)
        out.append(" ").append(word_of(t));
    out += '\n';
}

// Takes only the spelling std::to_string gives, so that a number has one form in a state: "7"
// reads as 7, while "07", "+7", an empty text and a number beyond 64 bits give nothing.
std::optional<std::uint64_t> number_of(const std::string& text)
{
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || std::to_string(v) != text)
        return std::nullopt;
    return v;
}

// The wording must agree with the number: "1 blank line skipped" gives 1 and "3 blank lines
// skipped" gives 3, but "3 blank line skipped" gives nothing and so ends up among the other notes.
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
    // The three counts are known by position alone, so read_notes must take them in this order:
    // more, blank, comment.
    out += "reading " + std::to_string(n.more) + " " + std::to_string(n.blank_lines) + " " +
           std::to_string(n.comment_lines) + "\n";
    for (const std::string& t : n.skipped)
        append_words(out, "said", {t});
    for (const std::string& t : n.others)
        append_words(out, "other", {t});
}

// One state's lines, their checks taken off, as they are read.
struct state_reading {
    // Held by reference, so the vector must outlive the reading.
    const std::vector<std::string_view>& lines;
    // The next line to read. texts_of moves it only once a line has read well, which is why checks
    // made after that name `at - 1` as the faulty line.
    std::size_t at = 0;
    std::size_t end = 0;  // past the state's end line
};

bool keyword_is(const state_reading& r, std::string_view keyword)
{
    // The bound is tested first, so past the end the answer is false and no line is touched.
    // front() counts on words_of giving at least one word for a line.
    return r.at < r.end && words_of(r.lines[r.at]).front() == keyword;
}

// The texts after `keyword` on the line at hand, which is then passed; the fault where it
// is another line or its words do not read.
std::optional<state_fault> texts_of(state_reading& r, std::string_view keyword, std::vector<std::string>& texts)
{
    if (!keyword_is(r, keyword))
        return state_fault{r.at, "expected a '" + std::string(keyword) + "' line"};
    const std::vector<std::string_view> words = words_of(r.lines[r.at]);
    // Cleared here so that callers can use one vector for line after line.
    texts.clear();
    for (std::size_t k = 1; k < words.size(); ++k) {
        const std::optional<std::string> t = text_of_word(words[k]);
        if (!t)
            return state_fault{r.at, "its '" + std::string(keyword) + "' line does not read"};
        texts.push_back(*t);
    }
    ++r.at;
    return std::nullopt;
}

// The one number after `keyword`.
std::optional<state_fault> number_after(state_reading& r, std::string_view keyword, std::uint64_t& v)
{
    std::vector<std::string> t;
    if (std::optional<state_fault> fault = texts_of(r, keyword, t))
        return fault;
    // The size is tested before t[0] is touched, so a line with no word or with several gets the
    // same fault as one that is not a number.
    const std::optional<std::uint64_t> n = t.size() == 1 ? number_of(t[0]) : std::nullopt;
    if (!n)
        return state_fault{r.at - 1, "its '" + std::string(keyword) + "' line holds no number"};
    v = *n;
    return std::nullopt;
}

// Whether keep_note would sort `text` among the others, as it was.
bool other_note(std::string_view text)
{
    // Tries the text on empty notes and sees where it lands. merge_notes copies the others without
    // sorting them, so a text such as "2 blank lines skipped" let in here would never be added to
    // the count of blank lines.
    reading_notes n;
    keep_note(n, text);
    return n.others.size() == 1;
}

std::optional<state_fault> read_notes(state_reading& r, reading_notes& n, const state_shape& shape)
{
    std::vector<std::string> t;
    if (std::optional<state_fault> fault = texts_of(r, "reading", t))
        return fault;
    // Remembered because the 'said' lines move `at` on, while the check of `more` below still has
    // to name the 'reading' line.
    const std::size_t line = r.at - 1;
    const std::optional<std::uint64_t> more = t.size() == 3 ? number_of(t[0]) : std::nullopt;
    const std::optional<std::uint64_t> blank = t.size() == 3 ? number_of(t[1]) : std::nullopt;
    const std::optional<std::uint64_t> comment = t.size() == 3 ? number_of(t[2]) : std::nullopt;
    if (!more || !blank || !comment)
        return state_fault{line, "its 'reading' line does not hold three counts"};
    n.more = *more;
    n.blank_lines = *blank;
    n.comment_lines = *comment;
    while (keyword_is(r, "said")) {
        if (std::optional<state_fault> fault = texts_of(r, "said", t))
            return fault;
        if (!shape.skip_bad)
            return state_fault{r.at - 1, "a note of a value skipped, where no reading skips them"};
        // The same ending by which keep_note sorts a message, so that merge_notes, passing it
        // through keep_note, finds it a skipped value again.
        if (t.size() != 1 || !t[0].ends_with(", skipped"))
            return state_fault{r.at - 1, "a note of a value skipped that does not say so"};
        if (n.skipped.size() >= static_cast<std::size_t>(limits::skip_messages))
            return state_fault{r.at - 1, "more notes of values skipped than a reading gives"};
        n.skipped.push_back(t[0]);
    }
    // keep_note counts a skipped message in `more` only when the list is full, so a count above
    // zero beside a shorter list contradicts itself. It can be tested only after the 'said' lines
    // are read.
    if (n.more > 0 && n.skipped.size() < static_cast<std::size_t>(limits::skip_messages))
        return state_fault{line, "bad values counted beyond those noted, though fewer were noted than a reading notes"};
    while (keyword_is(r, "other")) {
        if (std::optional<state_fault> fault = texts_of(r, "other", t))
            return fault;
        if (t.size() != 1 || !other_note(t[0]))
            return state_fault{r.at - 1, "a note of the reading that reads as a count of what it skipped"};
        n.others.push_back(t[0]);
    }
    return std::nullopt;
}

std::optional<state_fault> read_head(state_reading& r, partial_state& s, const state_shape& shape)
{
    std::vector<std::string> t;
    ++r.at;  // the first line, read already
    if (std::optional<state_fault> fault = texts_of(r, "shaping", s.shaping))
        return fault;
    // Compared before the rest of the head, since the field counts, the skip options and the class
    // plan used from here on all come from `shape` and hold only for a state made with the same
    // options.
    if (s.shaping != shape.shaping)
        return state_fault{r.at - 1,
                           "the state was made with " + joined_words(s.shaping) + "; the first was made with " +
                               joined_words(shape.shaping),
                           2};
    if (std::optional<state_fault> fault = texts_of(r, "input", t))
        return fault;
    if (t.size() != 1)
        return state_fault{r.at - 1, "its 'input' line names no one input"};
    s.input = t[0];
    if (std::optional<state_fault> fault = texts_of(r, "settled", t))
        return fault;
    // Comparing whole lists refuses a wrong number of words as well as a wrong word, so t[0]
    // exists below.
    if (t != std::vector<std::string>{"0"} && t != std::vector<std::string>{"1"})
        return state_fault{r.at - 1, "its 'settled' line is neither 0 nor 1"};
    s.settled = t[0] == "1";
    if (std::optional<state_fault> fault = texts_of(r, "fields", s.field_labels))
        return fault;
    // Fields that named one column by name and by number were made one once the header was
    // read, so a state may hold fewer than its options name, never more, and at least one.
    const std::size_t fields = s.field_labels.size();
    if (s.settled ? fields == 0 || fields > shape.fields : fields != 0)
        return state_fault{r.at - 1, std::to_string(fields) + " value fields, where its options give " +
                                         std::to_string(s.settled ? shape.fields : 0)};
    if (std::optional<state_fault> fault = texts_of(r, "groups", s.group_labels))
        return fault;
    // Group fields must match the options exactly, unlike value fields, where fewer will do; a
    // state that never settled must have none of either.
    if (s.group_labels.size() != (s.settled ? shape.groups : 0))
        return state_fault{r.at - 1, std::to_string(s.group_labels.size()) + " group fields, where its options give " +
                                         std::to_string(s.settled ? shape.groups : 0)};
    if (std::optional<state_fault> fault = number_after(r, "bad_counts", s.bad_counts))
        return fault;
    // A record can be skipped for its count only where counts are read and bad values may be
    // skipped, so both options are needed for a number above zero.
    if (s.bad_counts > 0 && !(shape.counted && shape.skip_bad))
        return state_fault{r.at - 1, "records skipped for their count, where no reading skips them"};
    return read_notes(r, s.notes, shape);
}

std::optional<state_fault> read_group(state_reading& r, partial_state& s, const state_shape& shape)
{
    gathered_group group;
    if (std::optional<state_fault> fault = texts_of(r, "group", group.keys))
        return fault;
    const std::size_t line = r.at - 1;
    // Without settled fields there are no labels to measure the keys against and no field to read
    // a collector for.
    if (!s.settled)
        return state_fault{line, "a group in a state whose fields were not settled"};
    if (group.keys.size() != s.group_labels.size())
        return state_fault{line, "a group of " + std::to_string(group.keys.size()) + " keys where the state has " +
                                     std::to_string(s.group_labels.size()) + " group fields"};
    // New keys must get the next place, which equals the number of groups before the call. With 5
    // groups, a new one gets place 5; a lower place means the keys were there already.
    const std::size_t before = s.gathering.groups.size();
    const std::vector<std::string_view> keys(group.keys.begin(), group.keys.end());
    if (group_index(s.gathering, keys) != before)
        return state_fault{line, "a group the state names twice"};
    for (std::size_t f = 0; f < s.field_labels.size(); ++f) {
        std::vector<std::string> skipped;
        if (std::optional<state_fault> fault = texts_of(r, "skipped", skipped))
            return fault;
        const std::optional<std::uint64_t> missing = skipped.size() == 2 ? number_of(skipped[0]) : std::nullopt;
        const std::optional<std::uint64_t> bad = skipped.size() == 2 ? number_of(skipped[1]) : std::nullopt;
        if (!missing || !bad)
            return state_fault{r.at - 1, "its 'skipped' line does not hold two counts"};
        if (*bad > 0 && !shape.skip_bad)
            return state_fault{r.at - 1, "bad values skipped, where no reading skips them"};
        // missing, bad and by_field grow together, one entry for each value field, and state_text
        // indexes them side by side.
        group.missing.push_back(*missing);
        group.bad.push_back(*bad);
        data_collector c = make_collector(shape.plan);
        if (std::optional<state_fault> fault = read_collector(r.lines, r.at, c))
            return fault;
        // read_collector is not told where the state ends, so running past it is caught here.
        // Stopping exactly at the end passes this test and fails on the next line expected, a
        // 'skipped' or the 'end' line.
        if (r.at > r.end)
            return state_fault{r.end - 1, "the state ends within a table"};
        group.by_field.push_back(std::move(c));
    }
    // group_index has made the last entry for these keys; the filled group takes its place only
    // now, when every field has been read.
    s.gathering.groups.back() = std::move(group);
    return std::nullopt;
}

// The state from `r.at` through its end line, whose lines are checked already.
std::optional<state_fault> read_state(state_reading& r, const state_shape& shape, partial_state& s)
{
    const std::size_t first = r.at;
    if (std::optional<state_fault> fault = read_head(r, s, shape))
        return fault;
    // Has to wait for the head, which says how many value fields this state has.
    s.gathering = start_gathering(shape.plan, s.field_labels.size());
    // Stops with one line left, which must be the end line. Every line before it has to belong to
    // a group.
    while (r.at + 1 < r.end)
        if (std::optional<state_fault> fault = read_group(r, s, shape))
            return fault;
    std::uint64_t lines = 0;
    if (std::optional<state_fault> fault = number_after(r, "end", lines))
        return fault;
    // number_after has passed the end line, so the difference includes that line, as the written
    // count does: a state of 9 lines must say 9.
    if (lines != r.at - first)
        return state_fault{r.at - 1, "its end line counts " + std::to_string(lines) + " lines, where the state has " +
                                         std::to_string(r.at - first)};
    return std::nullopt;
}

// The first line of a state: its format and version, read before its checks, since
// another version may be checked otherwise or not at all.
std::optional<state_fault> format_of(std::string_view line, std::size_t at)
{
    const std::vector<std::string_view> words = words_of(line);
    // The size is tested before words[1] is used. Words after the second are ignored, since the
    // line still bears its check at this point.
    if (words.front() != partial_format || words.size() < 2)
        return state_fault{at, "not a state of groupstat --partial"};
    const std::string version(words[1]);
    if (version == std::to_string(partial_version))
        return std::nullopt;
    // Digits alone are taken for another version, anything else for damage: where this reads
    // version 3, "4" is another version, while "3x" is a damaged line.
    if (!version.empty() && version.find_first_not_of("0123456789") == std::string::npos)
        return state_fault{
            at, "a state of version " + version + "; this groupstat reads version " + std::to_string(partial_version),
            2};
    return state_fault{at, "the state's first line is damaged"};
}

run_error error_of(const std::string& name, const state_fault& fault)
{
    return run_error{name + ":" + std::to_string(fault.line + 1) + ": " + fault.what, fault.status};
}

}  // namespace

void keep_note(reading_notes& n, std::string_view text)
{
    // The comma tells a message on one value from the counts: "2 blank lines skipped" has none
    // before its last word and goes on to the tests below.
    if (text.ends_with(", skipped")) {
        if (n.skipped.size() < static_cast<std::size_t>(limits::skip_messages))
            n.skipped.emplace_back(text);
        else
            ++n.more;
    } else if (const auto more = count_before(text, "more bad values were skipped", "more bad values were skipped")) {
        // Adds to what is there, since messages turned away by the full list may have been counted
        // already.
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
    // Sent through keep_note so that the limit holds for the merged list. With a limit of 3, 2
    // messages in `into` and 3 in `from`, one is kept and two are counted; if `from` had 4 more of
    // its own, `more` ends at 6.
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
    // Made from the summed counts, so merged parts give one message for each kind and not one per
    // part.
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
    // Checked a group at a time, so that the text is held once.
    checked_lines checked;
    append_checked(checked, out);
    for (const gathered_group& group : s.gathering.groups) {
        // The head or the previous group is in `checked` by now, so the buffer is used again for
        // this group alone.
        out.clear();
        append_words(out, "group", group.keys);
        for (std::size_t f = 0; f < group.by_field.size(); ++f) {
            out += "skipped " + std::to_string(group.missing[f]) + " " + std::to_string(group.bad[f]) + "\n";
            write_collector(out, group.by_field[f]);
        }
        append_checked(checked, out);
    }
    // The end line counts itself, hence the 1 added: a head of 8 lines with no notes and no groups
    // is closed by "end 9".
    append_checked(checked, "end " + std::to_string(checked.lines + 1) + "\n");
    // A member is not moved out by a plain return, so the move spares a copy of the whole text.
    return std::move(checked.text);
}

outcome<std::vector<partial_state>> read_states(std::string_view text, const std::string& name,
                                                const state_shape& shape)
{
    text_lines lines = lines_of(text);
    std::vector<partial_state> states;
    for (std::size_t at = 0; at < lines.lines.size();) {
        // Comes before check_lines, so that a state of another version is reported as that and not
        // as damaged.
        if (std::optional<state_fault> fault = format_of(lines.lines[at], at))
            return error_of(name, *fault);
        std::size_t end = 0;
        if (std::optional<state_fault> fault = check_lines(lines, at, end))
            return error_of(name, *fault);
        // Its lines alone, so that no part of it reads on into the next state.
        const std::vector<std::string_view> own(lines.lines.begin() + static_cast<std::ptrdiff_t>(at),
                                                lines.lines.begin() + static_cast<std::ptrdiff_t>(end));
        // `r` refers to `own`, which therefore has to be a named vector that lives until
        // read_state is done.
        state_reading r{own, 0, own.size()};
        partial_state s;
        if (std::optional<state_fault> fault = read_state(r, shape, s)) {
            fault->line += at;
            return error_of(name, *fault);
        }
        states.push_back(std::move(s));
        at = end;
    }
    // Reached only with no lines at all, since any line either belongs to a state or has returned
    // a fault.
    if (states.empty())
        return run_error{name + " holds no state", 1};
    return states;
}

std::string joined_words(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& w : words)
        text += (text.empty() ? "" : " ") + w;
    // The phrase for an empty list lets read_head's message read on: "made with no shaping
    // option".
    return text.empty() ? "no shaping option" : text;
}

outcome<std::vector<std::string>> shaping_of(std::string_view text, const std::string& name)
{
    text_lines lines = lines_of(text);
    if (lines.lines.empty())
        return run_error{name + " holds no state", 1};
    std::size_t end = 0;
    if (std::optional<state_fault> fault = format_of(lines.lines[0], 0))
        return error_of(name, *fault);
    // Checked through the end of the first state before its words are used, so damage is reported
    // here and not as strange options. Later states are left to read_states.
    if (std::optional<state_fault> fault = check_lines(lines, 0, end))
        return error_of(name, *fault);
    // Starts at 1 because format_of has dealt with the first line.
    state_reading r{lines.lines, 1, end};
    std::vector<std::string> shaping;
    if (std::optional<state_fault> fault = texts_of(r, "shaping", shaping))
        return error_of(name, *fault);
    return shaping;
}

bool merge_state(partial_state& into, partial_state& from)
{
    // An unsettled `into` has no fields, so it takes labels and field count from the first settled
    // part, and must do so before the gatherings are merged. Where both are settled, the labels of
    // `into` stand.
    if (!into.settled && from.settled) {
        into.field_labels = from.field_labels;
        into.group_labels = from.group_labels;
        into.settled = true;
        into.gathering.fields = from.gathering.fields;
    }
    into.bad_counts += from.bad_counts;
    merge_notes(into.notes, from.notes);
    // Comes last, so when it gives false the counts and notes of `from` are already in `into`,
    // which is then no longer the state it was. `from` is passed as changeable; do not count on
    // its gathering afterwards.
    return merge_gathering(into.gathering, from.gathering);
}

}  // namespace groupstat

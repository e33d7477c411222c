#include "data/reading/first_lines.h"

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

#include "base/limits.h"
#include "data/reading/field_split.h"
#include "data/reading/number_text.h"
#include "io/line_reader.h"

namespace groupstat {

namespace {

// A line is judged by its first bytes, as many as a header may take.
constexpr std::size_t judged_bytes = limits::held_line;

// One line as the reader of fields splits it, at `delimiter` (0: at blanks, as tokens
// are); of a quote still open at its end, what it holds so far.
void split_alone(field_splitter& s, std::string_view line, char delimiter)
{
    s.delimiter = delimiter;
    s.quotes = quotes_with(delimiter);
    std::stringbuf none;
    line_reader more = make_line_reader(&none);
    (void)split(s, line, more);
}

}  // namespace

void first_lines::judge(std::string_view line, std::uint64_t number)
{
    found_ = true;
    const char delimiter = options_.field_unchosen ? delimiter_for_tokens(line, options_) : '\0';
    if (quotes_with(delimiter)) {
        field_splitter columns;
        split_alone(columns, line, delimiter);
        unchosen_ = columns_to_choose(columns.fields, delimiter, options_);
    }
    field_splitter tokens;
    split_alone(tokens, line, '\0');
    if (unchosen_ || options_.skip_bad || !names_columns(tokens.fields, options_.decimal_comma))
        return;
    const auto word =
        std::find_if(tokens.fields.begin(), tokens.fields.end(), [](std::string_view t) { return !is_missing(t); });
    if (word == tokens.fields.end())
        return;
    hint_ = header_hint(*word, number, number, options_);
    if (!hint_.empty())
        refused_ = run_error{value_refusal(options_.input_name, number, 0, *word, options_.decimal_comma), 1};
}

std::string_view first_lines::so_far(std::string_view piece, bool continues, bool whole)
{
    if (!continues)
        head_.assign(piece);
    else
        head_.append(piece);
    std::string_view l = head_;
    if (whole && !l.empty() && l.back() == '\r')
        l.remove_suffix(1);
    return l;
}

template <typename Judge>
bool first_lines::walk(std::string_view text, std::size_t& at, std::uint64_t& line, std::size_t& open_start,
                       Judge judge_line)
{
    open_start = std::string_view::npos;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const bool whole = end != std::string_view::npos;
        const std::size_t start = at;
        const std::string_view piece = text.substr(at, whole ? end - at : std::string_view::npos);
        at = whole ? end + 1 : text.size();
        const bool continues = std::exchange(open_, !whole);
        if (!continues)
            head_line_ = line;
        line += whole ? 1 : 0;
        if (continues && open_judged_) {  // the rest of a line already judged
            open_judged_ = !whole;
            continue;
        }
        const std::size_t held = continues ? head_.size() : 0;  // of pieces this text does not hold
        const std::string_view l = so_far(piece, continues, whole);
        const std::string_view judged = l.substr(0, judged_bytes);
        const std::string_view t = trimmed(judged);
        const bool comment = !t.empty() && t.front() == '#';
        // A line not yet ended, blank so far or not yet known for a comment: held.
        open_judged_ = !whole;
        if (!whole && !comment && l.size() < judged_bytes) {
            open_judged_ = false;
            open_start = start;
            return false;
        }
        const bool judged_now = !t.empty() && !comment && judge_line(judged, head_line_);
        // Of a line that began in an earlier text, the pieces held are to be read now.
        head_.resize(held);
        if (continues)
            released_ = std::exchange(head_, std::string{});
        if (judged_now)
            return true;
    }
    return false;
}

first_lines::release first_lines::take(std::string_view text, std::uint64_t line)
{
    release r;
    std::size_t at = 0;
    std::size_t open_start = std::string_view::npos;
    released_.clear();
    if (!found_) {
        const bool judged = walk(text, at, line, open_start, [this](std::string_view l, std::uint64_t number) {
            judge(l, number);
            return true;
        });
        if (!judged || !waits()) {
            // The lines before what is held, or all of them, are read now.
            r.held = std::move(released_);
            r.text = text.substr(0, open_start == std::string_view::npos ? text.size() : open_start);
            return r;
        }
    }
    (void)walk(text, at, line, open_start, [this](std::string_view l, std::uint64_t) {
        conclude(&l);
        return true;
    });
    return r;
}

first_lines::release first_lines::finish()
{
    release r;
    if (ready_)
        return r;
    if (open_ && !open_judged_) {
        // The input's last line, held while it might have gone on.
        const std::string_view l = std::string_view(head_).substr(0, judged_bytes);
        const std::string_view t = trimmed(l);
        if (!t.empty() && t.front() != '#')
            found_ ? conclude(&l) : judge(l, head_line_);
        if (!waits())
            r.held = std::exchange(head_, std::string{});
        open_ = false;
    }
    if (waits() && !ready_)
        conclude(nullptr);
    return r;
}

void first_lines::conclude(const std::string_view* next)
{
    if (ready_)
        return;
    field_splitter s;
    if (unchosen_) {
        if (next != nullptr)
            split_alone(s, *next, unchosen_->delimiter);
        ready_ = choose_a_column(*unchosen_, options_, next != nullptr ? &s.fields : nullptr, {});
        return;
    }
    ready_ = refused_;
    if (next == nullptr)
        return;
    split_alone(s, *next, '\0');
    if (!names_columns(s.fields, options_.decimal_comma))
        ready_->message += "\n" + hint_;
}

}  // namespace groupstat

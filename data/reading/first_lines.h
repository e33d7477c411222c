// The first lines a reading of tokens looks at before it reads them: the first that is
// neither blank nor a comment, judged by its first limits::held_line bytes however the
// input comes in pieces, and where that one is refused, the line after it. A first line is
// refused where, without --field, it splits into several columns at a comma, a semicolon
// or a tab, or where, without --skip-bad, it holds words alone: the first of them is what
// the tokens would stop at, and the hint on --header is added where the line after holds
// a number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/outcome.h"
#include "data/reading/column_choice.h"
#include "data/reading/observation_reader.h"

namespace groupstat {

class first_lines {
public:
    explicit first_lines(const reading_options& options) : options_(options) {}

    // What the tokens are to be read from next, in order: text held back before, then a head
    // of the text just taken (all of it, or none).
    struct release {
        std::string held;
        std::string_view text;
    };

    // The next text of the input, whole lines or a piece of one, the line it starts in
    // numbered `line`. Held back: the first line until it has ended or its first
    // limits::held_line bytes are in (unless it shows itself a comment first), and once it
    // is refused, everything.
    release take(std::string_view text, std::uint64_t line);
    // At the end of the input: what is still held, judged as the whole of its line.
    release finish();
    // Whether the first lines are behind the reading, which goes on with its tokens alone.
    bool read() const { return found_ && !waits(); }
    // The refusal, once what it waits for (the line after the first) has come, or the
    // input has ended.
    const std::optional<run_error>& refusal() const { return ready_; }

private:
    bool waits() const { return unchosen_ || refused_; }
    // The first line (its first held_line bytes) that is neither blank nor a comment.
    void judge(std::string_view line, std::uint64_t number);
    // The refusal of the first line, with what the line after it (none: null) makes of it.
    void conclude(const std::string_view* next);
    // The line `piece` is of, so far: the head held before with it where it `continues`
    // one, its CR left out where it is `whole`; held in head_.
    std::string_view so_far(std::string_view piece, bool continues, bool whole);
    // The lines of `text` from `at` (numbered from `line`), each whole or the piece of one
    // that it has: those neither blank nor a comment to `judge_line` until it returns true
    // (then true, `at` past that line), each by its first held_line bytes. False once the
    // text is used up, where it ends in a line not yet judged from `open_start`, its bytes
    // so far in head_. The head of a line held before is handed to released_ once judged.
    template <typename Judge>
    bool walk(std::string_view text, std::size_t& at, std::uint64_t& line, std::size_t& open_start, Judge judge_line);

    const reading_options& options_;
    bool found_ = false;                        // the first line is judged
    std::optional<unchosen_columns> unchosen_;  // its columns, till the line after it
    std::optional<run_error> refused_;          // its word's refusal, till the line after it
    std::string hint_;                          // the hint on --header for that word
    std::optional<run_error> ready_;
    std::string head_;          // the bytes so far of a line not yet ended nor judged
    std::string released_;      // a head judged by the last take, to be read
    bool open_ = false;         // the last text ended within a line
    bool open_judged_ = false;  // ... which was judged (or its first held_line bytes)
    std::uint64_t head_line_ = 0;
};

}  // namespace groupstat

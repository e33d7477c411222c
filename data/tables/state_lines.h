// The lines of a partial state and the check each ends with: the CRC-32 of the state from
// its first byte up to that check, so that a byte changed, a line moved or lost, or a state
// cut short is found at the line where the state first differs from what was written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace groupstat {

// Damage found in a state: the index of the line it is on (from 0, in the text read), what
// it is, and the status it ends the run with.
struct state_fault {
    std::size_t line = 0;
    std::string what;
    int status = 1;
};

// The lines of a text, each without its line end; `ended` tells whether the last had one.
struct text_lines {
    std::vector<std::string_view> lines;
    bool ended = true;
};
text_lines lines_of(std::string_view text);

// `body`, lines each ending with a line end, with every line's check added before its end.
std::string checked_text(std::string_view body);

// The same a piece at a time, each of whole lines, checked on from those before it.
struct checked_lines {
    std::string text;       // the lines so far, checked
    std::size_t lines = 0;  // how many
    unsigned long crc = 0;  // the check of the last, to go on from; 0 before the first
    bool started = false;
};
void append_checked(checked_lines& out, std::string_view body);

// Checks the lines of the state from `first` on through its end line (the first line whose
// keyword is `end`), taking each line's check off it; `end` gets the index past that line.
std::optional<state_fault> check_lines(text_lines& text, std::size_t first, std::size_t& end);

}  // namespace groupstat

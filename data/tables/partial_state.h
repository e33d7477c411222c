// The state behind a run's tables, written instead of them (--partial) and read back to
// merge with others (--merge): a versioned text of lines, its first naming the format, its
// last the count of lines, each line ending with a check (state_lines.h), and every field
// checked on reading against what a run could have written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/outcome.h"
#include "data/tables/table_gathering.h"

namespace groupstat {

inline constexpr const char* partial_format = "groupstat-partial";
inline constexpr int partial_version = 3;

// What the reading of a part said, so that a merge can say it as one reading would: the
// messages on values skipped (the first few), how many more there were, and the counts of
// blank and comment lines skipped; other notes as they were.
struct reading_notes {
    std::vector<std::string> skipped;
    std::uint64_t more = 0;
    std::uint64_t blank_lines = 0, comment_lines = 0;
    std::vector<std::string> others;
};

// A message of the reading, sorted into the notes.
void keep_note(reading_notes& n, std::string_view text);

// The notes of parts one after another, as one reading would have said them.
void merge_notes(reading_notes& into, const reading_notes& from);

// The messages the notes stand for, in the order one reading gives them.
std::vector<std::string> note_texts(const reading_notes& n);

struct partial_state {
    std::vector<std::string> shaping;  // the options that shape the tables, as words
    std::string input;                 // the part's name, as its messages named it
    bool settled = false;              // whether its fields were settled (it read a record)
    std::vector<std::string> field_labels, group_labels;
    std::uint64_t bad_counts = 0;  // records skipped for their count
    reading_notes notes;
    table_gathering gathering;
};

std::string state_text(const partial_state& s);

// What the shaping options of a merge say its states hold: the plan of their classes, how
// many value and group fields (once a record settled them), and whether a record could be
// skipped for its count and a value for not being a number.
struct state_shape {
    const std::vector<std::string>& shaping;  // the first state's, which every other must repeat
    const class_plan& plan;
    std::size_t fields = 1;
    std::size_t groups = 0;
    bool counted = false;   // --count
    bool skip_bad = false;  // --skip-bad
};

// Every state that `text` holds, one after another, each read with the shape `shape`;
// `name` names the input in messages: FILE:LINE, the line where the state is damaged, cut
// short or holds what no run could have written (status 1), or of another version or other
// shaping options (status 2).
outcome<std::vector<partial_state>> read_states(std::string_view text, const std::string& name,
                                                const state_shape& shape);

// Shaping words as a message shows them.
std::string joined_words(const std::vector<std::string>& words);

// The shaping options of the first state of `text`, read before its plan is known.
outcome<std::vector<std::string>> shaping_of(std::string_view text, const std::string& name);

// `from`, which came after `into` in the input, merged into it: its groups' collectors into
// those with the same keys, its new groups after. False where a table's count would pass
// what a table takes.
bool merge_state(partial_state& into, partial_state& from);

}  // namespace groupstat

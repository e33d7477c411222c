// A collector as lines of text and back: everything its table and figures are made from,
// exactly (integers as digits, reals as hexadecimal floating point), so that collectors
// written on many machines can be read and merged as one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/collecting/collector.h"
#include "data/tables/state_lines.h"

namespace groupstat {

// A text as one word: bytes other than printable ASCII, and '%', as %XX; and back, from a
// word written so alone.
std::string word_of(std::string_view text);
std::optional<std::string> text_of_word(std::string_view word);

// A double in hexadecimal floating point as printf's %a writes it, into `out`, which has
// room for hex_double_room characters; how many it wrote.
inline constexpr std::size_t hex_double_room = 32;
std::size_t hex_double(double v, char* out);

// The words of a line split at single blanks.
std::vector<std::string_view> words_of(std::string_view line);

// Appends the collector's lines, each ending with a line end.
void write_collector(std::string& out, const data_collector& c);

// Reads a collector from `lines` at `at` on, moving `at` past its lines; the plan is the
// caller's. The fault where the lines are no collector's, or hold what collecting could
// not have left.
std::optional<state_fault> read_collector(const std::vector<std::string_view>& lines, std::size_t& at,
                                          data_collector& c);

}  // namespace groupstat

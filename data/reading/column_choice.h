// Choosing the column a reading without --field reads: the refusal of a first line of
// several columns split at a comma, a semicolon or a tab, which names them and asks for
// -f, and the hint on --header for a word refused on the first line. Every reader of the
// data modes gives them through these, so the messages are one whichever way it reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/outcome.h"
#include "data/reading/field_split.h"
#include "data/reading/observation_reader.h"
#include "data/reading/record_reader.h"
#include "io/line_reader.h"

namespace groupstat {

// The columns of a first line that a reading without --field cannot choose among, held
// until the line after it, whose values choose the example of -f the refusal gives.
struct unchosen_columns {
    char delimiter = 0;
    bool named = false;              // the line names the columns (--header, or no number in it)
    std::vector<std::string> names;  // each field of the line, trimmed
};

// Of the first line's `fields`, split at `delimiter`: the columns to choose among where
// `options` read without --field (field_unchosen) and the delimiter is a comma, a
// semicolon or a tab that splits the line into several; none otherwise.
std::optional<unchosen_columns> columns_to_choose(const std::vector<std::string_view>& fields, char delimiter,
                                                  const reading_options& options);

// The delimiter a reading of tokens checks its first line against: the one the FILE's name
// gives, else the one the line shows.
char delimiter_for_tokens(std::string_view line, const reading_options& options);

// The refusal (status 1): "INPUT has 3 columns split at commas (a, b, c);" then "choose
// one with -f, e.g. -f b", each line within 80 columns where the input's name allows. The
// example is the first column whose value on the line after (`next`, none where there is
// no such line) is a number, of those the group and count fields (`taken`) leave.
run_error choose_a_column(const unchosen_columns& columns, const reading_options& options,
                          const std::vector<std::string_view>* next, const std::vector<field_ref>& taken);

// Whether the next line of `lines` that is not blank, split by `s` as the reading splits
// its records, holds a number in field `field` (from 1): what the hint on --header asks of
// the line below a word. A line that does not split, or a read that fails, holds none.
bool number_below(line_reader& lines, field_splitter& s, std::size_t field, bool decimal_comma);

// Whether a line's fields (or tokens) may name columns: none of them reads as a number.
bool names_columns(const std::vector<std::string_view>& fields, bool decimal_comma);

// The hint given with a value refused on line `line`, without --header, where that is the
// first line the reading read (neither blank nor a comment) and it names columns
// (`header_line`, else 0), and the value reads as a word rather than as a number gone
// wrong: "if line 1 names the columns, add --header"; "" otherwise.
std::string header_hint(std::string_view value, std::uint64_t line, std::uint64_t header_line,
                        const reading_options& options);

}  // namespace groupstat

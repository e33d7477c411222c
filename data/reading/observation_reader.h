// Reads the observations of the data modes: tokens or one field of each line, numbers
// with decimals, missing values skipped and counted, and what is not a number refused
// with the line (and field) that held it.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/decimal.h"
#include "base/outcome.h"

namespace groupstat {

struct reading_options {
    // As messages name it, before ":LINE:": the file's name as shown, or standard input.
    std::string input_name = "standard input";
    int field = 0;                 // from 1; 0 takes every whitespace-separated token
    std::string field_name{};      // with `header`: the first column of this name
    char delimiter = 0;            // 0: runs of blanks and tabs, unless `find_delimiter`
    bool find_delimiter = false;   // with no delimiter: the first line that is no comment decides
    bool delimiter_named = false;  // the delimiter is the one the FILE's name gives, not -d's
    bool header = false;           // the first line names the columns
    bool decimal_comma = false;
    bool skip_bad = false;  // skip what is not a number, with bounded messages
    // No --field chose the column: a first line that splits into several at a comma, a
    // semicolon or a tab is refused, naming them (data/reading/column_choice.h).
    bool field_unchosen = false;
    char named_delimiter = 0;  // what the FILE's name gives, which a reading of tokens checks that line at
};

// The delimiter a file's name gives the fields: a comma for NAME.csv (a semicolon with
// `decimal_comma`), a tab for NAME.tsv, in any case; 0 for any other name.
char delimiter_of_name(std::string_view file, bool decimal_comma);

// The delimiter a line shows: a tab outside quotes, else a comma outside quotes (never
// with `decimal_comma`), else a semicolon; 0 (blanks) when it holds none of them.
char delimiter_of_line(std::string_view line, bool decimal_comma);

// Whether the observations are the input's whitespace-separated tokens alone, rather than
// one field of each line (which any of the field, the delimiter or the header asks for).
bool reads_tokens(const reading_options& options);

struct reading_counts {
    std::uint64_t missing = 0;
    std::uint64_t bad = 0;            // skipped with --skip-bad
    std::uint64_t blank_lines = 0;    // between the records of one field of each line
    std::uint64_t comment_lines = 0;  // before the first record or the header, likewise
};

// Takes the observations a batch at a time, in input order; an error it gives ends the
// reading, which then gives that error.
using observations_sink = std::function<std::optional<run_error>(std::span<const observation>)>;

// Takes a message for the user that does not stop the reading (a value skipped), at the
// moment it is to be written.
using message_sink = std::function<void(std::string_view)>;

// Where the reading hands what it finds; without `note` its messages are dropped.
struct reading_sinks {
    observations_sink take;
    message_sink note;
    // Where set, given the number of the field read as soon as it is known (0 for the
    // observations alone), so that messages about its values can name it.
    int* field = nullptr;
};

// Hands every observation to `sinks.take` with its line, in input order. What is not a
// number ends the reading with an error (status 1), unless `skip_bad`; what was read
// before it is handed over first. Reading one field of each line, the blank and comment
// lines skipped are told to `sinks.note` at the end. A failed read of `in` is no error of
// the reading: what the input throws (std::ios_base::failure) goes through.
outcome<reading_counts> read_data(std::istream& in, const reading_options& options, const reading_sinks& sinks);

// The observations alone (no fields), read a piece at a time: whole lines in input
// order, by every rule of read_data.
class token_session {
public:
    token_session(const reading_options& options, const reading_sinks& sinks);
    ~token_session();
    token_session(const token_session&) = delete;
    token_session& operator=(const token_session&) = delete;
    // False once the reading has stopped with an error, which finish gives; nothing more
    // is to be given then. `mid_token`: the text is a piece of a token longer than
    // limits::held_line, as next_lines gives it, which stops the reading unless a comment.
    [[nodiscard]] bool take(std::string_view lines, bool mid_token = false);
    // Whether the lines the reading looks at before its tokens are behind it: the first
    // that is neither blank nor a comment, and where that is refused, the line after it
    // the refusal waits for. Lines read elsewhere (skip_lines) may come only after them.
    [[nodiscard]] bool first_lines_read() const;
    // Lines read elsewhere, so that messages keep their line numbers.
    void skip_lines(std::uint64_t count);
    // Hands over what is held, says how many bad values went unmentioned, and gives the
    // counts, or the error that stopped the reading.
    outcome<reading_counts> finish();

private:
    struct state;
    std::unique_ptr<state> state_;
};

// Whole lines that hold nothing but plain numbers (sign, digits, point, digits) of at most
// `most_scale` decimals (any when negative), read the fast way: false as soon as they
// hold anything else (a comment, a missing value, another form), or when `take` gives an
// error, so that no message can come of them; whatever went to `take` before then is to
// be thrown away. Counts the lines in `line_count`.
bool take_plain_lines(std::string_view lines, char point, int most_scale, std::uint64_t& line_count,
                      const observations_sink& take);

}  // namespace groupstat

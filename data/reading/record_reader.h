// Reads records of several fields: each record's values of the value fields, the texts of
// its group fields and how many times it counts, for a run that makes many tables.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/decimal.h"
#include "base/outcome.h"
#include "data/reading/observation_reader.h"
#include "io/line_reader.h"

namespace groupstat {

// A field of each record: its number from 1, or the header's name for it.
struct field_ref {
    int number = 0;
    std::string name;
};

bool operator==(const field_ref& a, const field_ref& b);

// What a record holds in one value field.
enum class value_state { number, missing, bad };

struct record_value {
    value_state state = value_state::missing;
    decimal value;
};

// One record, as the reading hands it over: its line, one value per value field, one text
// per group field (empty where it holds none) and its count.
struct record {
    std::uint64_t line = 0;
    std::span<const record_value> values;
    std::span<const std::string_view> keys;
    std::uint64_t weight = 1;
};

// Takes each record; an error it gives ends the reading.
using record_sink = std::function<std::optional<run_error>(const record&)>;

struct record_layout {
    std::vector<field_ref> values;
    std::vector<field_ref> groups;
    std::optional<field_ref> count;
    // Whether a field number beyond the header's last column is refused; the run of one
    // field reads it from the records, whose fields may be split otherwise than the header's.
    bool within_header = true;
};

// What the header (or, without one, the field numbers) says the fields are: their numbers
// and labels, the labels as the key columns name them.
struct resolved_layout {
    std::vector<int> values, groups;
    int count = 0;  // 0: each record counts once
    std::vector<std::string> value_labels, group_labels;
};

struct record_counts {
    std::uint64_t bad_counts = 0;  // records skipped for their count with --skip-bad
    std::uint64_t blank_lines = 0;
    std::uint64_t comment_lines = 0;
};

// What a block read the fast way met, beside its records.
struct plain_counts {
    std::uint64_t lines = 0;
    std::uint64_t records = 0;
    std::size_t widest = 0;
    std::uint64_t blank_lines = 0;
};

// The records one at a time, for a reading that takes some of its lines the fast way
// elsewhere (take_plain_records) and the rest here, in input order.
class record_session {
public:
    record_session(const reading_options& options, const record_layout& layout, resolved_layout& resolved,
                   const record_sink& take, const message_sink& note);
    ~record_session();
    record_session(const record_session&) = delete;
    record_session& operator=(const record_session&) = delete;
    // One line (without its end) numbered `number`; `more` gives the lines a quoted field
    // goes on into. The error ends the reading.
    std::optional<run_error> take_line(std::string_view line, std::uint64_t number, line_reader& more);
    // Once the header (if any) is read and the fields settled, lines are records alone.
    bool reading_records() const;
    char delimiter() const;
    bool quotes() const;
    // What a block read the fast way counted.
    void add_plain(const plain_counts& counts);
    outcome<record_counts> finish();

private:
    struct state;
    std::unique_ptr<state> state_;
};

// How a block of records is read the fast way.
struct plain_reading {
    char delimiter = 0;
    bool decimal_comma = false;
    const resolved_layout& layout;
};

// Whole lines of records without quotes, the first numbered `first_line`, each into
// `take`: false as soon as one needs a message (a value that is no number, a count that is
// none) or `take` gives an error, so that the block is to be read the ordinary way.
bool take_plain_records(std::string_view text, const plain_reading& p, std::uint64_t first_line,
                        const record_sink& take, plain_counts& counts);

// Reads every record of `in`, the fields as `options` splits them (its field and field_name
// are not used), handing each to `take`; `resolved` is set once the header (or the first
// record) has been read. A value that is no number is an error, or with skip_bad a record
// value of state bad and a bounded message to `note`.
outcome<record_counts> read_records(std::istream& in, const reading_options& options, const record_layout& layout,
                                    resolved_layout& resolved, const record_sink& take, const message_sink& note);

}  // namespace groupstat

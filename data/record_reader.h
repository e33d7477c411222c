// Reads records of several fields: each record's values of the value fields, the texts of
// its group fields and how many times it counts, for a run that makes many tables.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/decimal.h"
#include "base/outcome.h"
#include "data/data_reader.h"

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
// per group field (missing_key where it holds none) and its count.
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

// Reads every record of `in`, the fields as `options` splits them (its field and field_name
// are not used), handing each to `take`; `resolved` is set once the header (or the first
// record) has been read. A value that is no number is an error, or with skip_bad a record
// value of state bad and a bounded message to `note`.
outcome<record_counts> read_records(std::istream& in, const reading_options& options, const record_layout& layout,
                                    resolved_layout& resolved, const record_sink& take, const message_sink& note);

}  // namespace groupstat

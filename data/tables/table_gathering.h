// Gathering the records of a run that makes many tables: a collector per field and group
// as the records stream by, then the tables, the groups of a field in classes they share.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/outcome.h"
#include "data/collecting/collector.h"
#include "data/reading/record_reader.h"
#include "data/tables/group_lookup.h"
#include "stats/table_set.h"

namespace groupstat {

struct routed_block;

struct gathered_group {
    std::vector<std::string> keys;
    std::vector<data_collector> by_field;
    std::vector<std::uint64_t> missing, bad;  // per field
};

struct table_gathering {
    class_plan plan;
    std::size_t fields = 0;
    // A group's keys, joined, to its place.
    group_lookup index;
    std::vector<gathered_group> groups;
    std::string joined;  // the keys of the record at hand, joined, in a buffer kept for every record
    // Where set (a helper's block), the values that count once of the first held_groups
    // groups are held, per group and field, and collected a batch at a time, as the run
    // of one field collects them; flush_gathering collects what is held.
    bool batching = false;
    struct held_values {
        std::array<observation, 64> values;
        std::size_t size = 0;
    };
    std::vector<held_values> held;  // group * fields + field
    // Where set (a block of a reading split by keys), records are routed there rather than
    // gathered here.
    routed_block* routes = nullptr;
};

// The keys as one text, in `buffer` where there is more than one.
std::string_view joined_keys(std::string& buffer, std::span<const std::string_view> keys);

table_gathering start_gathering(const class_plan& plan, std::size_t fields);

// One record's values into the collectors of the group its keys name; false, nothing
// taken, where its count would take a table past limits::weighted_total observations.
bool gather(table_gathering& g, std::span<const std::string_view> keys, const record& r);

// What a batching gathering holds, collected into its collectors.
void flush_gathering(table_gathering& g);

// What `from` gathered from the records after those of `into`, merged into it: its groups'
// collectors into those of the same keys, its new groups after. False, with nothing merged,
// where a table's count would pass what a table takes (limits::weighted_total).
bool merge_gathering(table_gathering& into, table_gathering& from);

// The place of the group `keys` names, made when it is new.
std::size_t group_index(table_gathering& g, std::span<const std::string_view> keys);

// The index of the groups from their keys, as gathering them would have made it.
void index_groups(table_gathering& g);

// What a collector of the first field gathered, into the group `keys` names.
void add_collected(table_gathering& g, std::span<const std::string_view> keys, data_collector& c, std::uint64_t missing,
                   std::uint64_t bad);

// Values of the first field that the reading skipped, told to the group `keys` names.
void add_skipped(table_gathering& g, std::span<const std::string_view> keys, std::uint64_t missing, std::uint64_t bad);

// A table with no observation, left out of the set and told in the notes.
struct empty_table {
    std::vector<std::string> keys;  // the field's label first
    std::uint64_t missing = 0, bad = 0;
};

struct gathered_tables {
    table_set set;  // key_names and classes_made are left to the caller
    std::vector<empty_table> empty;
};

// The tables, field by field, each with its figures: the groups sorted (numerically by a
// key whose every text is a number, else by bytes; missing keys last) where `sort_groups`,
// else in the order first met; in the classes of the whole field unless `own_classes`. The
// error is that of classes that do not fit.
outcome<gathered_tables> finish_gathering(table_gathering& g, const std::vector<std::string>& field_labels,
                                          bool sort_groups, bool own_classes);

}  // namespace groupstat

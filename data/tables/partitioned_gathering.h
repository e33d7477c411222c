// A gathering split by its keys' hash into parts, each gathered by a thread of its own: a
// block's records routed to the parts, each part gathering its own in input order, so that
// every group takes its values in the order one reader would; the parts folded back with
// the groups in the order first met.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/reading/record_reader.h"
#include "data/tables/table_gathering.h"

namespace groupstat {

// The records of one block that belong to one part.
struct routed_part {
    std::string keys;                     // every record's keys, one after another
    std::vector<std::uint32_t> key_ends;  // where each key ends in `keys`
    std::vector<std::uint32_t> places;    // each record's place in its block
    std::vector<record_value> values;     // each record's values, field after field
};

// A block's records, each routed to the part its keys belong to.
struct routed_block {
    std::vector<routed_part> parts;
    std::size_t keys_per_record = 0;
    std::uint32_t records = 0;
};

routed_block start_routing(std::size_t parts);

// A record that counts once, routed into `b`.
void route_record(routed_block& b, std::span<const std::string_view> keys, const record& r);

// One part's gathering, and where each of its groups was first met: the block's number
// (0 before the parts began) << 32 | the record's place in it.
struct gathering_part {
    table_gathering g;
    std::vector<std::uint64_t> first;
};

// The groups of `whole` handed to `parts` parts by their keys, each first met in block 0 at
// its place; `whole` is left without groups.
std::vector<gathering_part> split_gathering(table_gathering& whole, std::size_t parts);

// The records routed to part `p` in block number `block` (from 1), gathered into `part`.
void gather_routed(gathering_part& part, const routed_block& b, std::size_t p, std::uint64_t block);

// The groups of the parts back in `whole`, in the order they were first met.
void fold_gathering(table_gathering& whole, std::vector<gathering_part>& parts);

}  // namespace groupstat

/*
 * Hands the groups of one gathering out to parts and joins them again. split_gathering moves the
 * groups out, route_record sorts each block's records by part, gather_routed replays a part's
 * share of a block, and fold_gathering puts the groups back. Splitting and routing both choose the
 * part through part_of_keys, so they must use the same number of parts, or a group's records would
 * miss the part that holds it.
 */
#include "data/tables/partitioned_gathering.h"

#include <algorithm>
#include <tuple>

#include "data/tables/group_lookup.h"

namespace groupstat {

namespace {

// The part of the keys whose joined bytes hash to `hash`: from the hash's high half, as
// the low half places a group in its part's lookup.
std::size_t part_of(std::uint64_t hash, std::size_t parts)
{
    // Scales the high 32 bits to 0 up to parts - 1 without a division: with 3 parts, a high half
    // of 0x80000000 gives 1.
    return static_cast<std::size_t>(((hash >> 32) * parts) >> 32);
}

std::size_t part_of_keys(std::span<const std::string_view> keys, std::size_t parts, std::string& buffer)
{
    return part_of(key_hash(joined_keys(buffer, keys)), parts);
}

}  // namespace

routed_block start_routing(std::size_t parts)
{
    routed_block b;
    b.parts.resize(parts);
    return b;
}

void route_record(routed_block& b, std::span<const std::string_view> keys, const record& r)
{
    thread_local std::string buffer;
    routed_part& part = b.parts[part_of_keys(keys, b.parts.size(), buffer)];
    b.keys_per_record = keys.size();
    for (const std::string_view k : keys) {
        part.keys.append(k);
        part.key_ends.push_back(static_cast<std::uint32_t>(part.keys.size()));
    }
    part.places.push_back(b.records++);
    // No count is stored per record, so each must bring exactly one value per field: gather_routed
    // finds them at i * fields.
    part.values.insert(part.values.end(), r.values.begin(), r.values.end());
}

std::vector<gathering_part> split_gathering(table_gathering& whole, std::size_t parts)
{
    // Held values are addressed by their group's place, so they must be collected before the
    // groups move.
    flush_gathering(whole);
    std::vector<gathering_part> out(parts);
    for (gathering_part& p : out) {
        p.g = start_gathering(whole.plan, whole.fields);
        p.g.batching = true;
    }
    std::string buffer;
    for (std::size_t k = 0; k < whole.groups.size(); ++k) {
        const std::vector<std::string_view> keys(whole.groups[k].keys.begin(), whole.groups[k].keys.end());
        gathering_part& p = out[part_of_keys(keys, parts, buffer)];
        p.g.groups.push_back(std::move(whole.groups[k]));
        p.first.push_back(k);
    }
    // The groups were pushed without a lookup, so the index is built before gather looks for keys
    // in it.
    for (gathering_part& p : out)
        index_groups(p.g);
    whole.groups.clear();
    whole.held.clear();
    index_groups(whole);
    return out;
}

void gather_routed(gathering_part& part, const routed_block& b, std::size_t p, std::uint64_t block)
{
    const routed_part& records = b.parts[p];
    const std::size_t fields = part.g.fields;
    std::vector<std::string_view> keys(b.keys_per_record);
    std::size_t key = 0;
    for (std::size_t i = 0; i < records.places.size(); ++i) {
        for (std::string_view& k : keys) {
            // Key ends run on across records: with ends 2 and 3, the second key is the one byte
            // from 2.
            const std::uint32_t begin = key == 0 ? 0 : records.key_ends[key - 1];
            k = std::string_view(records.keys).substr(begin, records.key_ends[key] - begin);
            ++key;
        }
        record r;
        r.values = std::span<const record_value>(records.values.data() + i * fields, fields);
        r.keys = keys;
        const std::size_t before = part.g.groups.size();
        (void)gather(part.g, keys, r);  // a record counts once: no table comes near what one takes
        // A new group goes to the end of the groups, so one push here keeps `first` in step with
        // them.
        if (part.g.groups.size() > before)
            part.first.push_back(block << 32 | records.places[i]);
    }
}

void fold_gathering(table_gathering& whole, std::vector<gathering_part>& parts)
{
    std::vector<std::tuple<std::uint64_t, std::size_t, std::size_t>> order;  // first met, part, place
    for (std::size_t p = 0; p < parts.size(); ++p) {
        flush_gathering(parts[p].g);
        for (std::size_t k = 0; k < parts[p].g.groups.size(); ++k)
            order.emplace_back(parts[p].first[k], p, k);
    }
    std::sort(order.begin(), order.end());
    // Groups added to `whole` since the split would be lost here.
    whole.groups.clear();
    whole.groups.reserve(order.size());
    for (const auto& [first, p, k] : order)
        whole.groups.push_back(std::move(parts[p].g.groups[k]));
    parts.clear();
    index_groups(whole);
}

}  // namespace groupstat

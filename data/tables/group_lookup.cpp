/*
 * Gives each distinct key a dense place, 0, 1, 2 and so on in order of arrival, by open addressing
 * with linear probing. The low bits of a hash pick the first slot and its high half is kept there
 * as a tag. Callers pass the hash in, and it must come from key_hash, since grow computes it again
 * from the interned bytes.
 */
#include "data/tables/group_lookup.h"

#include <cstring>

namespace groupstat {

namespace {

constexpr std::uint64_t mix_factor = 0x9E3779B97F4A7C15U;

std::uint64_t mix(std::uint64_t h)
{
    // Multiplying carries bits only upward, so the shifts bring the high half down to the bits
    // that pick a slot.
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93U;
    h ^= h >> 32;
    return h;
}

std::string_view key_at(const group_lookup& l, std::size_t k)
{
    return std::string_view(l.bytes).substr(l.starts[k], l.starts[k + 1] - l.starts[k]);
}

// The slot where the group of `bytes` is, or the empty slot where it would go.
std::size_t probe(const group_lookup& l, std::string_view bytes, std::uint64_t hash)
{
    // The slot count is a power of two, so the mask wraps like a modulo. The loop ends only
    // because a slot is empty.
    const std::size_t mask = l.slots.size() - 1;
    const std::uint64_t tag = hash & 0xFFFFFFFF00000000U;
    for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
        const std::uint64_t s = l.slots[at];
        if (s == 0)
            return at;
        if ((s & 0xFFFFFFFF00000000U) == tag && key_at(l, (s & 0xFFFFFFFFU) - 1) == bytes)
            return at;
    }
}

// Twice the slots, every group placed again by its interned bytes.
void grow(group_lookup& l)
{
    const std::size_t groups = l.starts.size() - 1;
    // 64 slots take 32 groups; the 33rd makes 2 * 33 = 66 and doubles them.
    l.slots.assign(l.slots.empty() ? 64 : l.slots.size() * 2, 0);
    const std::size_t mask = l.slots.size() - 1;
    for (std::size_t k = 0; k < groups; ++k) {
        const std::uint64_t hash = key_hash(key_at(l, k));
        std::size_t at = static_cast<std::size_t>(hash) & mask;
        while (l.slots[at] != 0)
            at = (at + 1) & mask;
        l.slots[at] = (hash & 0xFFFFFFFF00000000U) | (k + 1);
    }
}

}  // namespace

std::uint64_t key_hash(std::string_view bytes)
{
    // The length sets apart keys that differ only by trailing zero bytes, which the padded last
    // chunk would hide.
    std::uint64_t h = bytes.size() * mix_factor;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 8; left -= 8, p += 8) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, p, 8);
        h = (h ^ chunk) * mix_factor;
        h ^= h >> 29;
    }
    if (left > 0) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, p, left);
        h = (h ^ chunk) * mix_factor;
    }
    return mix(h);
}

std::size_t find_or_add(group_lookup& l, std::string_view bytes, std::uint64_t hash, bool& added)
{
    const std::size_t groups = l.starts.size() - 1;
    // At most half the slots full, so that a probe ends soon.
    if (2 * (groups + 1) > l.slots.size())
        grow(l);
    // Probed after growing, which moves the slots.
    const std::size_t at = probe(l, bytes, hash);
    added = l.slots[at] == 0;
    if (!added)
        return (l.slots[at] & 0xFFFFFFFFU) - 1;
    l.slots[at] = (hash & 0xFFFFFFFF00000000U) | (groups + 1);
    l.bytes.append(bytes);
    l.starts.push_back(l.bytes.size());
    return groups;
}

std::size_t find_group(const group_lookup& l, std::string_view bytes, std::uint64_t hash)
{
    if (l.slots.empty())
        return no_group;
    const std::uint64_t s = l.slots[probe(l, bytes, hash)];
    return s == 0 ? no_group : (s & 0xFFFFFFFFU) - 1;
}

}  // namespace groupstat

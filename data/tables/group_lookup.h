// The groups of a gathering found by their keys' bytes: a flat open-addressing table of
// 8-byte slots (a part of the bytes' hash beside the group's place), each key's bytes
// interned once, so that a lookup touches one slot and, to confirm, the key's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace groupstat {

struct group_lookup {
    std::vector<std::uint64_t> slots;      // hash's high half << 32 | (place + 1); 0 is empty
    std::string bytes;                     // every group's key bytes, one after another
    std::vector<std::uint64_t> starts{0};  // group k's bytes from starts[k] to starts[k + 1]
};

std::uint64_t key_hash(std::string_view bytes);

// The place of the group whose key is `bytes` (of hash `hash`), or, with `added` set, the
// next place, its bytes interned.
std::size_t find_or_add(group_lookup& l, std::string_view bytes, std::uint64_t hash, bool& added);

// The place of the group whose key is `bytes`, or `none`.
inline constexpr std::size_t no_group = ~std::size_t{0};
std::size_t find_group(const group_lookup& l, std::string_view bytes, std::uint64_t hash);

}  // namespace groupstat

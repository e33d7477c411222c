// A value's place in order by a 64-bit key, 12 bits at a time: each pass over the values
// counts those that share the bits found so far by their next 12, until few are left to
// order among themselves; in small room (32 KB of counts, as many of those few). The keys
// are the units themselves where every block holds units of one scale, as their doubles
// come in the same order; else the doubles' bits.
#include "data/collecting/value_order.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace groupstat {

namespace {

constexpr int digit_bits = 12;
constexpr std::size_t digits = std::size_t{1} << digit_bits;
constexpr std::uint64_t few = 4096;  // values ordered among themselves
constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;

// Where the keys come from: units of one scale, or the doubles.
struct key_source {
    bool units = false;
    int scale = 0;
};

key_source source_of(const compact_values& v)
{
    key_source how{!v.blocks.empty(), v.blocks.empty() ? 0 : v.blocks.front().scale};
    for (const kept_block& b : v.blocks)
        how.units = how.units && !b.wide && b.scale == how.scale;
    return how;
}

std::uint64_t key_of_units(std::int64_t units) { return static_cast<std::uint64_t>(units) ^ sign_bit; }

// Keys in the order of the doubles: negatives reversed below the positives.
std::uint64_t key_of(double d)
{
    const auto bits = std::bit_cast<std::uint64_t>(d);
    return (bits & sign_bit) != 0 ? ~bits : bits | sign_bit;
}

double value_of(const key_source& how, std::uint64_t key)
{
    if (how.units)
        return static_cast<double>(static_cast<std::int64_t>(key ^ sign_bit)) / powers_of_ten_double[how.scale];
    return std::bit_cast<double>((key & sign_bit) != 0 ? key & ~sign_bit : ~key);
}

template <class Fn>
void for_each_key(const compact_values& v, const key_source& how, Fn&& fn)
{
    if (!how.units) {
        for_each_value(v, [&](double d) { fn(key_of(d)); });
        return;
    }
    for (const kept_block& b : v.blocks)
        for (const std::int32_t o : b.offsets)
            fn(key_of_units(b.base + o));
}

// The values sought so far: those whose keys start with the `fixed` bits of `prefix`, of
// which there are `among`; the one sought is the rank-th of them.
struct search {
    key_source how;
    std::uint64_t prefix = 0;
    int fixed = 0;
    std::uint64_t rank = 0;
    std::uint64_t among = 0;
};

// The search from the bits all keys share, which the blocks' extremes give for units.
search start(const compact_values& v, std::uint64_t k)
{
    search s{source_of(v), 0, 0, k, v.size()};
    if (!s.how.units)
        return s;
    std::uint64_t low = ~std::uint64_t{0};
    std::uint64_t high = 0;
    for (const kept_block& b : v.blocks) {
        low = std::min(low, key_of_units(b.base + b.low));
        high = std::max(high, key_of_units(b.base + b.high));
    }
    s.fixed = std::countl_zero(low ^ high);
    s.prefix = s.fixed == 0 ? 0 : low >> (64 - s.fixed);
    return s;
}

bool within(const search& s, std::uint64_t key) { return s.fixed == 0 || key >> (64 - s.fixed) == s.prefix; }

// The greatest key that starts with the search's bits.
std::uint64_t last_within(const search& s)
{
    const std::uint64_t low = s.fixed == 64 ? 0 : ~std::uint64_t{0} >> s.fixed;
    return s.fixed == 0 ? ~std::uint64_t{0} : (s.prefix << (64 - s.fixed)) | low;
}

// Up to twelve more bits of the key sought.
void narrow(const compact_values& v, search& s, std::vector<std::uint64_t>& counts)
{
    std::fill(counts.begin(), counts.end(), 0);
    const int bits = std::min(digit_bits, 64 - s.fixed);
    const int shift = 64 - s.fixed - bits;
    const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
    for_each_key(v, s.how, [&](std::uint64_t key) {
        if (within(s, key))
            ++counts[(key >> shift) & mask];
    });
    std::uint64_t below = 0;
    std::size_t digit = 0;
    while (below + counts[digit] <= s.rank)
        below += counts[digit++];
    s.rank -= below;
    s.among = counts[digit];
    s.prefix = (s.prefix << bits) | digit;
    s.fixed += bits;
}

// The one sought and the one after it, from a last pass: the few left put in order, and
// the least key past them for the one after the last of them.
order_pair among_few(const compact_values& v, const search& s, std::uint64_t k)
{
    std::vector<std::uint64_t> left;
    std::uint64_t past = ~std::uint64_t{0};
    const std::uint64_t last = last_within(s);
    for_each_key(v, s.how, [&](std::uint64_t key) {
        if (key > last)
            past = std::min(past, key);
        else if (s.fixed < 64 && within(s, key))
            left.push_back(key);
    });
    std::uint64_t at = s.prefix;  // all 64 bits found: every one left is that value
    std::uint64_t next = at;
    if (s.fixed < 64) {
        const auto place = left.begin() + static_cast<std::ptrdiff_t>(s.rank);
        std::nth_element(left.begin(), place, left.end());
        at = *place;
        next = s.rank + 1 < s.among ? *std::min_element(place + 1, left.end()) : at;
    }
    if (s.rank + 1 == s.among && k + 1 < v.size())
        next = past;
    return {value_of(s.how, at), value_of(s.how, next)};
}

}  // namespace

order_pair kth_smallest(const compact_values& v, std::uint64_t k)
{
    search s = start(v, k);
    std::vector<std::uint64_t> counts(digits);
    while (s.fixed < 64 && s.among > few)
        narrow(v, s, counts);
    return among_few(v, s, k);
}

}  // namespace groupstat

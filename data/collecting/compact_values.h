// The observations a count or a rule keeps, in input order and in little room: in blocks of
// units of a decimal scale, 32-bit offsets from a base, each giving back the very double
// it was read as; a block that cannot hold them so keeps its values as doubles.
#pragma once

#include <cstdint>
#include <vector>

#include "base/decimal.h"
#include "base/powers_of_ten.h"

namespace groupstat {

// Up to block_values values: `base + offsets[i]` units of 10^-scale, or `doubles` when wide.
// Units stay below 2^53 and the scale at most 18, so each gives back its double exactly.
struct kept_block {
    static constexpr std::size_t block_values = 4096;
    std::int64_t base = 0;
    int scale = 0;
    bool wide = false;
    std::int32_t low = 0;  // the least and greatest offset, for a rescale
    std::int32_t high = 0;
    std::vector<std::int32_t> offsets;
    std::vector<double> doubles;
};

// The values in order, as a sequence of doubles for those that read or write them whole.
struct compact_values {
    std::vector<kept_block> blocks;
    std::uint64_t count = 0;
    int scale = 0;  // the finest scale so far, at which new blocks start

    struct iterator {
        const compact_values* of = nullptr;
        std::size_t block = 0;
        std::size_t at = 0;
        double operator*() const;
        iterator& operator++();
        bool operator==(const iterator& other) const { return block == other.block && at == other.at; }
    };
    iterator begin() const { return {this, 0, 0}; }
    iterator end() const { return {this, blocks.size(), 0}; }
    std::uint64_t size() const { return count; }
    bool empty() const { return count == 0; }
    // The values from first to last, as doubles.
    template <class It>
    void assign(It first, It last);
    // `copies` more of v at the end (the only place values go): as the last one is kept
    // where v is that value.
    void insert(iterator at_end, std::uint64_t copies, double v);
};

// One observation, compact where its decimal allows.
void keep_decimal(compact_values& v, const decimal& x);

// `copies` observations of `units` of 10^-scale (below 2^53, scale at most 18).
void keep_units(compact_values& v, std::int64_t units, int scale, std::uint64_t copies);

// One observation kept as its double.
void keep_double(compact_values& v, double x);

// The blocks of `from` after those of `into`; `from` left empty.
void append_values(compact_values& into, compact_values& from);

// The value of a compact block's offset.
inline double block_value(const kept_block& b, std::int32_t offset)
{
    return static_cast<double>(b.base + offset) / powers_of_ten_double[b.scale];
}

// Calls fn with each value in order.
template <class Fn>
void for_each_value(const compact_values& v, Fn&& fn)
{
    for (const kept_block& b : v.blocks) {
        if (b.wide) {
            for (const double d : b.doubles)
                fn(d);
            continue;
        }
        const std::int64_t base = b.base;
        const double over = powers_of_ten_double[b.scale];
        for (const std::int32_t o : b.offsets)
            fn(static_cast<double>(base + o) / over);
    }
}

template <class It>
void compact_values::assign(It first, It last)
{
    blocks.clear();
    count = 0;
    scale = 0;
    for (; first != last; ++first)
        keep_double(*this, *first);
}

}  // namespace groupstat

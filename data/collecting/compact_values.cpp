#include "data/collecting/compact_values.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace groupstat {

namespace {

constexpr std::size_t block_values = kept_block::block_values;
constexpr std::int64_t exact_units = std::int64_t{1} << 53;  // units a double holds exactly

bool exact(std::int64_t units) { return units > -exact_units && units < exact_units; }

bool fits32(std::int64_t offset)
{
    return offset >= std::numeric_limits<std::int32_t>::min() && offset <= std::numeric_limits<std::int32_t>::max();
}

std::size_t size_of(const kept_block& b) { return b.wide ? b.doubles.size() : b.offsets.size(); }

// The same double bit for bit: -0 is not 0 here, as the screen shows them apart.
bool same_double(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The last block where it has room; else a new one at the finest scale so far.
kept_block& open_block(compact_values& v)
{
    if (v.blocks.empty() || size_of(v.blocks.back()) >= block_values) {
        kept_block b;
        b.scale = v.scale;
        b.offsets.reserve(block_values);
        v.blocks.push_back(std::move(b));
    }
    return v.blocks.back();
}

// The block's values as doubles from now on.
void widen(kept_block& b)
{
    std::vector<double> doubles;
    doubles.reserve(block_values);
    for (const std::int32_t o : b.offsets)
        doubles.push_back(block_value(b, o));
    b.doubles = std::move(doubles);
    b.offsets = {};
    b.wide = true;
}

// The block's units at a finer scale; false, unchanged, where they would not fit.
bool rescale(kept_block& b, int scale)
{
    const std::int64_t factor = powers_of_ten64[scale - b.scale];
    std::int64_t base = 0;
    std::int64_t low = 0;
    std::int64_t high = 0;
    if (__builtin_mul_overflow(b.base, factor, &base) || !exact(base) ||
        __builtin_mul_overflow(std::int64_t{b.low}, factor, &low) ||
        __builtin_mul_overflow(std::int64_t{b.high}, factor, &high) || !fits32(low) || !fits32(high) ||
        !exact(base + low) || !exact(base + high))
        return false;
    for (std::int32_t& o : b.offsets)
        o = static_cast<std::int32_t>(o * factor);
    b.base = base;
    b.low = static_cast<std::int32_t>(low);
    b.high = static_cast<std::int32_t>(high);
    b.scale = scale;
    return true;
}

// Units of 10^-scale into a compact block; false where it cannot hold them so.
bool put_units(kept_block& b, std::int64_t units, int scale)
{
    if (b.wide || (scale > b.scale && !rescale(b, scale)))
        return false;
    if (scale < b.scale && __builtin_mul_overflow(units, powers_of_ten64[b.scale - scale], &units))
        return false;
    if (!exact(units))
        return false;
    if (b.offsets.empty()) {
        b.base = units;
        b.low = 0;
        b.high = 0;
    }
    const std::int64_t offset = units - b.base;
    if (!fits32(offset))
        return false;
    const auto o = static_cast<std::int32_t>(offset);
    b.offsets.push_back(o);
    b.low = std::min(b.low, o);
    b.high = std::max(b.high, o);
    return true;
}

void put_double(kept_block& b, double x)
{
    if (!b.wide)
        widen(b);
    b.doubles.push_back(x);
}

}  // namespace

double compact_values::iterator::operator*() const
{
    const kept_block& b = of->blocks[block];
    return b.wide ? b.doubles[at] : block_value(b, b.offsets[at]);
}

compact_values::iterator& compact_values::iterator::operator++()
{
    if (++at == size_of(of->blocks[block])) {
        ++block;
        at = 0;
    }
    return *this;
}

void compact_values::insert(iterator /*at_end*/, std::uint64_t copies, double v)
{
    if (!blocks.empty() && !blocks.back().wide) {
        const kept_block& last = blocks.back();
        const std::int64_t units = last.base + last.offsets.back();
        if (same_double(block_value(last, last.offsets.back()), v)) {
            keep_units(*this, units, last.scale, copies);
            return;
        }
    }
    for (std::uint64_t k = 0; k < copies; ++k)
        keep_double(*this, v);
}

void keep_decimal(compact_values& v, const decimal& x)
{
    // Below 2^53 units and 10^22 the quotient rounds once, as the text did; checked still.
    if (x.exact && x.scale <= most_exact_scale && exact(x.mantissa) &&
        same_double(static_cast<double>(x.mantissa) / powers_of_ten_double[x.scale], x.value))
        keep_units(v, x.mantissa, x.scale, 1);
    else
        keep_double(v, x.value);
}

void keep_units(compact_values& v, std::int64_t units, int scale, std::uint64_t copies)
{
    for (std::uint64_t k = 0; k < copies; ++k) {
        kept_block& b = open_block(v);
        if (put_units(b, units, scale))
            v.scale = std::max(v.scale, scale);
        else
            put_double(b, static_cast<double>(units) / powers_of_ten_double[scale]);
        ++v.count;
    }
}

void keep_double(compact_values& v, double x)
{
    put_double(open_block(v), x);
    ++v.count;
}

void append_values(compact_values& into, compact_values& from)
{
    if (from.blocks.empty())
        return;
    // Only the last block takes more: the rest give back their spare room.
    if (!into.blocks.empty()) {
        into.blocks.back().offsets.shrink_to_fit();
        into.blocks.back().doubles.shrink_to_fit();
    }
    for (kept_block& b : from.blocks) {
        if (&b != &from.blocks.back()) {
            b.offsets.shrink_to_fit();
            b.doubles.shrink_to_fit();
        }
        into.blocks.push_back(std::move(b));
    }
    into.count += from.count;
    into.scale = std::max(into.scale, from.scale);
    from = {};
}

}  // namespace groupstat

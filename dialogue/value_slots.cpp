/*
 * Keeps one bit per int16 value and, once place_of is called, a table of list places, both reached
 * through the value shifted to an unsigned index. The marks alone can rebuild a class's list in
 * descending order; the table finds a repeated value's place without a search. It is built from
 * the global record, so the lists there must already hold the values filed so far.
 */
#include "dialogue/value_slots.h"

#include <bit>
#include <cstddef>

#include "dialogue/record.h"

namespace groupstat {

namespace {

std::size_t index_of(int value)
{
    // Maps -32768 to 0 and 32767 to 65535, so index / 64 stays within the 1024 words of seen.
    const int index = value + 32768;
    return static_cast<std::size_t>(index);
}

std::uint64_t bit_of(std::size_t index) { return std::uint64_t{1} << (index % 64); }

}  // namespace

bool seen_before(value_slots& slots, int16 value)
{
    const std::size_t index = index_of(value);
    std::uint64_t& word = slots.seen[index / 64];
    const bool seen = (word & bit_of(index)) != 0;
    word |= bit_of(index);
    return seen;
}

int16& place_of(value_slots& slots, int16 value)
{
    // An empty table means none was made yet; afterwards a newly listed value must have its place
    // written through the returned reference.
    if (slots.place.empty()) {
        slots.place.assign(65536, 0);
        for (int i = 0; i < x.nbaze; ++i)
            for (int j = 0; j < x.baze[i].ndata; ++j)
                slots.place[index_of(x.baze[i].data[j])] = static_cast<int16>(j + 1);
    }
    return slots.place[index_of(value)];
}

void order_from_marks(value_slots& slots, baze_type& b)
{
    const std::size_t low = index_of(b.from);
    const std::size_t high = index_of(b.to);
    int n = 0;
    // The test comes before the decrement, so word 0 is visited and the unsigned counter ends the
    // loop without wrapping.
    for (std::size_t w = high / 64 + 1; w-- > low / 64;) {
        // The word's bits inside the range.
        const std::uint64_t below_high = w == high / 64 ? ~std::uint64_t{0} >> (63 - high % 64) : ~std::uint64_t{0};
        const std::uint64_t from_low = w == low / 64 ? ~std::uint64_t{0} << (low % 64) : ~std::uint64_t{0};
        std::uint64_t marks = slots.seen[w] & below_high & from_low;
        slots.seen[w] &= ~marks;
        for (; marks != 0 && n < b.ndata; ++n) {
            const int top = 63 - std::countl_zero(marks);
            marks &= ~(std::uint64_t{1} << top);
            // For 0 to 5 the range is bits 0 to 5 of word 512; bit 5 gives 32768 + 5 - 32768 = 5,
            // listed first.
            b.data[n] = static_cast<int16>(static_cast<int>(w * 64) + top - 32768);
            b.freq[n] = 1;
        }
    }
}

void clear_seen(value_slots& slots, const baze_type& b)
{
    for (int j = 0; j < b.ndata; ++j) {
        const std::size_t index = index_of(b.data[j]);
        slots.seen[index / 64] &= ~bit_of(index);
    }
}

}  // namespace groupstat

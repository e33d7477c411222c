#include "dialogue/class_columns.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "dialogue/arith.h"

namespace groupstat {

namespace {

// Each value and its count packed in one key, the value (made unsigned) above, so
// ordering the keys orders by value; values within a class are distinct.
std::uint32_t key(int value, int16 freq)
{
    return static_cast<std::uint32_t>(value + 32768) << 16 | static_cast<std::uint16_t>(freq);
}

// Once a value was seen twice, a class holding a good share of its range is ordered in
// place, from the top of the range down: each of its values has its count put in its
// place, negated to mark it (no other place is negative), then the lists are written over
// in order and the marks cleared.
bool ordered_from_range(std::vector<int16>& place, baze_type& b)
{
    const int range = int32{b.to} - b.from + 1;
    if (b.ndata < 2 || range > 4 * b.ndata)
        return false;
    int16* const slot_of = place.data() + 32768;
    for (int j = 0; j < b.ndata; ++j)
        slot_of[b.data[j]] = static_cast<int16>(-b.freq[j]);
    int n = 0;
    for (int v = b.to; n < b.ndata; --v)
        if (slot_of[v] < 0) {
            b.data[n] = static_cast<int16>(v);
            b.freq[n++] = static_cast<int16>(-slot_of[v]);
            slot_of[v] = 0;
        }
    return true;
}

// Reading a class's marks takes a step for each 64 values of its range, sorting it a few
// for each value it holds, times their logarithm.
bool marks_pay(const baze_type& b)
{
    const int range = int32{b.to} - b.from + 1;
    return b.ndata >= 2 && range <= 256 * b.ndata;
}

// Any other class: its values and counts sorted together as keys.
void ordered_by_sorting(baze_type& b)
{
    std::vector<std::uint32_t> keys(static_cast<std::size_t>(b.ndata));
    for (int j = 0; j < b.ndata; ++j)
        keys[j] = key(b.data[j], b.freq[j]);
    std::sort(keys.begin(), keys.end(), std::greater<>());
    for (int j = 0; j < b.ndata; ++j) {
        b.data[j] = static_cast<int16>(static_cast<int>(keys[j] >> 16) - 32768);
        b.freq[j] = static_cast<int16>(keys[j] & 0xffff);
    }
}

}  // namespace

void sort_data(value_slots& slots)
{
    for (int i = 0; i < x.nbaze; ++i) {
        baze_type& b = x.baze[i];
        if (slots.place.empty() && marks_pay(b)) {
            order_from_marks(slots, b);
            continue;
        }
        if (!slots.place.empty() && ordered_from_range(slots.place, b))
            continue;
        ordered_by_sorting(b);
        if (slots.place.empty())
            clear_seen(slots, b);
    }
}

void compute_xi(int16 i)
{
    baze_type& b = x.baze[i];
    b.xi = static_cast<int16>((int32{b.from} + b.to) / 2);
}

void compute_fi(int16 i)
{
    baze_type& b = x.baze[i];
    int32 fi = 0;
    for (int j = 0; j < b.ndata; ++j)
        fi += b.freq[j];
    b.fi = static_cast<int16>(fi);
}

void compute_gi(int16 i)
{
    baze_type& b = x.baze[i];
    b.gi = static_cast<int16>(i == 0 ? b.fi : b.fi + x.baze[i - 1].gi);
}

void compute_si(int16 i)
{
    baze_type& b = x.baze[i];
    b.si = static_cast<float>(divide(b.fi, x.alldata));
}

}  // namespace groupstat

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

// A class holding a good share of its range: its keys are read off from the top of the
// range, where data_slot says which values belong to it, already in order.
bool keys_from_range(const std::vector<int16>& data_slot, const baze_type& b, std::uint32_t* keys)
{
    const int range = int32{b.to} - b.from + 1;
    if (b.ndata < 2 || range > 4 * b.ndata)
        return false;
    int n = 0;
    for (int v = b.to; v >= b.from; --v) {
        const int offset = v + 32768;
        const int slot = data_slot[static_cast<std::size_t>(offset)];
        // A value filed in an earlier, overlapping class has its slot there.
        if (slot != 0 && slot <= b.ndata && b.data[slot - 1] == v)
            keys[n++] = key(v, b.freq[slot - 1]);
    }
    return n == b.ndata;
}

}  // namespace

void sort_data(const std::vector<int16>& data_slot)
{
    static std::uint32_t keys[max_data];
    for (int i = 0; i < x.nbaze; ++i) {
        baze_type& b = x.baze[i];
        if (!keys_from_range(data_slot, b, keys)) {
            for (int j = 0; j < b.ndata; ++j)
                keys[j] = key(b.data[j], b.freq[j]);
            std::sort(keys, keys + b.ndata, std::greater<>());
        }
        for (int j = 0; j < b.ndata; ++j) {
            b.data[j] = static_cast<int16>(static_cast<int>(keys[j] >> 16) - 32768);
            b.freq[j] = static_cast<int16>(keys[j] & 0xffff);
        }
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

/*
 * Adds an observation to the first class that holds it, raising the count of a value already
 * listed or appending a new one.
 */
#include "entry/insert.h"

#include "console/console.h"

namespace groupstat {

void insert(int16 data)
{
    for (int i = 0; i < x.nbaze; ++i) {
        baze_type& b = x.baze[i];
        if (data < b.from || data > b.to)
            continue;
        int16& slot = data_slot[data + 32768];
        if (slot != 0) {
            ++b.freq[slot - 1];
            return;
        }
        b.data[b.ndata] = data;
        b.freq[b.ndata] = 1;
        ++b.ndata;
        // Stored after the increment, so it is place + 1: the first value gets 1, and 0 still
        // means not listed.
        slot = b.ndata;
        return;
    }
    cprintf("No Baze Found for %d\n", data);
}

}  // namespace groupstat

#include "dialogue/record.h"

#include <algorithm>
#include <cstring>

namespace groupstat {

tesu_type x;
int16 data_slot[65536];
unfiled_type unfiled;

void reset_record()
{
    // Every value in data_slot was listed in some class, and nothing past ndata is written.
    for (baze_type& b : x.baze) {
        const int used = std::clamp<int>(b.ndata, 0, max_data);
        for (int j = 0; j < used; ++j)
            data_slot[b.data[j] + 32768] = 0;
        std::fill_n(b.data, used, 0);
        std::fill_n(b.freq, used, 0);
        b.ndata = b.from = b.to = b.xi = b.fi = b.gi = 0;
        b.si = 0;
    }
    x.nbaze = x.alldata = x.smallest_data = x.biggest_data = 0;
    x.sum = x.r = 0;
    x.xbar = x.mod = x.d = x.s2 = x.s = x.cu = 0;
    unfiled = {};
}

}  // namespace groupstat

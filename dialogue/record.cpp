#include "dialogue/record.h"

#include <algorithm>

namespace groupstat {

tesu_type x;

void reset_record()
{
    // Nothing past ndata is written.
    for (baze_type& b : x.baze) {
        const int used = std::clamp<int>(b.ndata, 0, max_data);
        std::fill_n(b.data, used, 0);
        std::fill_n(b.freq, used, 0);
        b.ndata = b.from = b.to = b.xi = b.fi = b.gi = 0;
        b.si = 0;
    }
    x.nbaze = x.alldata = x.smallest_data = x.biggest_data = 0;
    x.sum = x.r = 0;
    x.xbar = x.mod = x.d = x.s2 = x.s = x.cu = 0;
}

}  // namespace groupstat

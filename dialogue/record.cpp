#include "dialogue/record.h"

#include <algorithm>
#include <span>

namespace groupstat {

tesu_type x;

void reset_record()
{
    // Only the first nbaze classes are written, and nothing past ndata: the pages of the
    // others are not even read, so a run maps only the pages it uses.
    const int classes = std::clamp<int>(x.nbaze, 0, max_baze);
    for (baze_type& b : std::span(x.baze, static_cast<std::size_t>(classes))) {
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

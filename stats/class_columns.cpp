/*
 * Sorts the classes' values and fills the derived columns of the shared record x. compute_fi must
 * run before compute_gi and compute_si, which read fi; compute_gi must go upwards from class 0, as
 * it adds to the gi of the class before.
 */
#include "stats/class_columns.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "console/arith.h"

namespace groupstat {

void sort_data()
{
    // Pairing keeps each count beside its value while the sort puts the largest first.
    static std::pair<int16, int16> pairs[max_data];
    for (int i = 0; i < x.nbaze; ++i) {
        baze_type& b = x.baze[i];
        for (int j = 0; j < b.ndata; ++j)
            pairs[j] = {b.data[j], b.freq[j]};
        // Values within a class are distinct, so comparing the pairs orders by value.
        std::sort(pairs, pairs + b.ndata, std::greater<>());
        for (int j = 0; j < b.ndata; ++j) {
            b.data[j] = pairs[j].first;
            b.freq[j] = pairs[j].second;
        }
    }
}

void compute_xi(int16 i)
{
    baze_type& b = x.baze[i];
    // Integer division drops the half towards zero: 1 to 4 gives 2, -4 to -1 gives -2.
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

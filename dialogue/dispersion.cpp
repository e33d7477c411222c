// Every expression is evaluated left to right in long double (extended precision) and
// rounded to float only where it is stored, so the printed digits come out exactly.
#include "dialogue/dispersion.h"

#include "dialogue/arith.h"
#include "dialogue/record.h"

namespace groupstat {

using ext = long double;

void compute_r() { x.r = int32{x.biggest_data} - x.smallest_data; }

void compute_xbar() { x.xbar = static_cast<float>(divide(x.sum, x.alldata)); }

float abs1(float x) { return x >= 0 ? x : -x; }

void compute_d()
{
    x.d = 0;
    for (int i = 0; i < x.nbaze; ++i) {
        const baze_type& b = x.baze[i];
        ext w = divide(b.fi, x.alldata);
        float v = abs1(static_cast<float>(static_cast<ext>(b.xi) - x.xbar));
        x.d = static_cast<float>(v * w + x.d);
    }
}

void compute_s2(console* domain_errors)
{
    float sum1 = 0;
    float sum2 = 0;
    float n = x.alldata;
    for (int i = 0; i < x.nbaze; ++i) {
        float xi = x.baze[i].xi;
        float fi = x.baze[i].fi;
        sum1 = static_cast<float>(divide(ext{fi} * xi, ext{n} - 1) * xi + sum1);
        sum2 = static_cast<float>(
            divide(divide(fi, sqrt(n, domain_errors)) * xi, sqrt(static_cast<double>(ext{n} - 1), domain_errors)) +
            sum2);
    }
    float s2 = static_cast<float>(ext{sum1} - ext{sum2} * sum2);
    // Single-precision cancellation can leave a nil spread slightly below zero.
    x.s2 = s2 < 0 ? 0 : s2;
}

void compute_s(console* domain_errors) { x.s = static_cast<float>(sqrt(x.s2, domain_errors)); }

void compute_cu() { x.cu = static_cast<float>(divide(x.s, x.xbar)); }

}  // namespace groupstat

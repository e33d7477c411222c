// What a collector holds that a table is made of, as one text, for tests that compare
// the fast ways of collecting with one value at a time.
#pragma once

#include <sstream>
#include <string>

#include "data/collecting/collector.h"

namespace groupstat {

// Everything a collector holds that a table is made of.
inline std::string held(const data_collector& c)
{
    std::ostringstream out;
    out.precision(17);
    mpz_class p, q;
    sum_ratio(c.sum, p, q);
    out << "n " << c.n << " sum " << static_cast<double>(sum_value(c.sum)) << " at " << c.sum.scale << " exactly "
        << p.get_str() << "/" << q.get_str() << " units alone " << c.sum.units_alone << " from " << c.smallest.value
        << " to " << c.biggest.value << " decimals " << c.max_scale << " outside " << c.outside << " units "
        << static_cast<long long>(c.sum.units >> 64) << "," << static_cast<unsigned long long>(c.sum.units)
        << " extremes " << c.smallest.mantissa << "e-" << c.smallest.scale << " " << c.biggest.mantissa << "e-"
        << c.biggest.scale << " first " << c.first_k << ":";
    for (const double v : c.outside_noted)
        out << " " << v;
    for (std::size_t j = 0; j < c.counts.size(); ++j) {
        out << " [" << c.counts[j];
        if (j < c.largest.size())
            for (const double v : c.largest[j])
                out << " " << v;
        out << "]";
    }
    return out.str();
}

}  // namespace groupstat

// A class's stored values and their counts, as vectors for comparison in tests.
#pragma once

#include <vector>

#include "dialogue/record.h"

inline std::vector<groupstat::int16> class_values(int i)
{
    const groupstat::baze_type& b = groupstat::x.baze[i];
    return {b.data, b.data + b.ndata};
}

inline std::vector<groupstat::int16> class_counts(int i)
{
    const groupstat::baze_type& b = groupstat::x.baze[i];
    return {b.freq, b.freq + b.ndata};
}

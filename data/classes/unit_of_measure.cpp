/*
 * Settles how many decimals the table's unit has and turns values into numbers of that unit.
 */
#include "data/classes/unit_of_measure.h"

#include <algorithm>
#include <cmath>

namespace groupstat {

int table_decimals(const data_collector& c)
{
    int decimals = c.max_scale;
    if (c.plan.kind == plan_kind::width)
        decimals = std::max(decimals, c.plan.width.scale);
    for (const decimal& b : c.plan.breaks)
        decimals = std::max(decimals, b.scale);
    // A unit given replaces what the data called for, finer or coarser; 0 counts as given.
    if (c.plan.unit_decimals >= 0)
        decimals = c.plan.unit_decimals;
    return std::min(decimals, most_exact_scale);
}

long double units_of(const decimal& x, int decimals)
{
    // Mantissa 125 at scale 2 is 1250 units of 3 decimals.
    if (x.exact)
        return static_cast<long double>(x.mantissa) * power_of_ten(decimals - x.scale);
    return std::round(static_cast<long double>(x.value) * power_of_ten(decimals));
}

}  // namespace groupstat

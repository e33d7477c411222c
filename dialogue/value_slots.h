// Where each value the dialogue filed stands in its class's list. Most runs see each value
// once: a bit per value says which were seen, and the table of places is made only when a
// value comes again, so a run of distinct values never touches its 128 KB.
#pragma once

#include <cstdint>
#include <vector>

#include "stats/dialogue_table.h"

namespace groupstat {

struct value_slots {
    std::vector<std::uint64_t> seen = std::vector<std::uint64_t>(65536 / 64);
    // Place + 1 of each value in its class's list, 0 while unseen; empty until a value
    // is seen twice, and from then on kept with every value filed.
    std::vector<int16> place;
};

// Whether the value was filed before; marks it filed.
bool seen_before(value_slots& slots, int16 value);

// The value's place + 1 in its class's list, for a value filed before. The first call
// makes the table of places from the record's lists.
int16& place_of(value_slots& slots, int16 value);

// While no value was seen twice: orders b's values, largest first, from the marks in its
// range, and clears them. When the classes are taken in order, each clearing its marks,
// the marks left in a class's range are its own values: a value is filed in the first
// class that holds it.
void order_from_marks(value_slots& slots, baze_type& b);

// Clears the marks of b's values.
void clear_seen(value_slots& slots, const baze_type& b);

}  // namespace groupstat

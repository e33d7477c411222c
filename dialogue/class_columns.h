// The per-class columns of the frequency table: listing order, Xi, fi, gi and Si.
#pragma once

#include "dialogue/record.h"
#include "dialogue/value_slots.h"

namespace groupstat {

// Orders every class's values, largest first, each count moving with its value; `slots`
// tells where each value stands in its class's list, and is used up: the marks, or the
// places of a class ordered from them, are cleared.
void sort_data(value_slots& slots);

void compute_xi(int16 i);  // midpoint, truncated toward zero
void compute_fi(int16 i);  // observations filed in the class
void compute_gi(int16 i);  // cumulative frequency; needs the gi of class i-1
void compute_si(int16 i);  // relative frequency fi / n

}  // namespace groupstat

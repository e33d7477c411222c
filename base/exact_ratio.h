// The double or long double nearest a ratio of whole numbers, rounded once, ties to even:
// the one rounding of each figure the data modes compute exactly.
#pragma once

#include <gmpxx.h>

#include "base/powers_of_ten.h"

namespace groupstat {

// The double nearest p / q, for q > 0; its sign where that is zero, infinity past the
// largest double.
double nearest_double(int128 p, int128 q);
double nearest_double(const mpz_class& p, const mpz_class& q);

// The long double nearest p / q, for q > 0: for what is computed further in extended
// precision.
long double nearest_long_double(const mpz_class& p, const mpz_class& q);

// x exactly.
mpz_class exact_whole(int128 x);

// x exactly, for x a whole number.
mpz_class exact_whole(long double x);

// Finite x exactly as p / q, q a power of two.
void exact_ratio_of(long double x, mpz_class& p, mpz_class& q);

}  // namespace groupstat

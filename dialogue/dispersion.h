// Range, mean and the measures of spread. Each stores the record field of its name.
#pragma once

namespace groupstat {

struct console;

void compute_r();
void compute_xbar();
float abs1(float x);
void compute_d();  // needs xbar
// compute_s2 and compute_s write the square root's domain errors on `domain_errors`.
void compute_s2(console* domain_errors);
void compute_s(console* domain_errors);  // needs s2
void compute_cu();                       // needs s and xbar

}  // namespace groupstat

// Range, mean and the measures of spread. Each stores the record field of its name.
#pragma once

namespace groupstat {

void compute_r();
void compute_xbar();
float abs1(float x);
void compute_d();  // needs xbar
void compute_s2();
void compute_s();   // needs s2
void compute_cu();  // needs s and xbar

}  // namespace groupstat

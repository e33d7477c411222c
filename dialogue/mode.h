#pragma once

namespace groupstat {

// The grouped mode, interpolated inside the modal class from its neighbours' frequencies.
void compute_mod();

}  // namespace groupstat

// Notes on standard error after the result, for what the user would otherwise never learn.
#pragma once

#include <cstdint>
#include <vector>

namespace groupstat {

// Observations that lay in no class: how many, and the first values.
void note_unfiled();

// What the 80x25 screen could not show whole, from the record and from what the screen
// model saw while the table was written.
void note_screen_losses(const std::vector<std::uint64_t>& fi);

}  // namespace groupstat

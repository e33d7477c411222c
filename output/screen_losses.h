// The note on what the 80x25 columns screen could not show whole.
#pragma once

#include <cstdint>
#include <vector>

namespace groupstat {

struct console;

// From the classes' frequencies and from what the screen model saw while the table was
// written.
void note_screen_losses(console& con, const std::vector<std::uint64_t>& fi);

}  // namespace groupstat

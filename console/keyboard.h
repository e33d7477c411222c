#pragma once

namespace groupstat {

struct console;

// At a terminal, waits for one key from the controlling terminal without echo; keys typed
// before the wait do not count. Without a terminal it returns at once. The terminal's
// settings are restored on the way out, also when a signal ends or stops the program.
void getch(console& con);

}  // namespace groupstat

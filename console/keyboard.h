// Keys from the controlling terminal: the key a run waits for at its end, the keys that
// move through pages, and how many bytes a key's sequence takes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace groupstat {

struct console;

// At a terminal, waits for one key from the controlling terminal without echo; keys typed
// before the wait do not count. Without a terminal it returns at once. The terminal's
// settings are restored on the way out, also when a signal ends or stops the program.
void getch(console& con);

// What a screen that takes several keys gives their reading: how to draw itself again after
// a stop or a resize, what puts the cursor on a fresh line below it as it is now, and what
// to do with each key (false ends the reading).
struct key_handlers {
    std::function<void()> redraw;
    std::function<std::string()> leave;
    std::function<bool(std::string_view key)> take;
};

// At a terminal, reads keys from the controlling terminal without echo until `take` ends
// it or the terminal goes; each key is the bytes one press sends, an escape sequence whole.
// Keys typed before the call do not count. Signals are handled as at getch.
void read_keys(console& con, const key_handlers& keys);

// How many of the bytes read make the first key: one for a plain byte, all of an escape
// sequence, none while what has come may still be the start of one.
std::size_t key_length(std::string_view bytes);

}  // namespace groupstat

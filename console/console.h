// The program's console: the screen model, mirrored to the terminal when standard output
// is one, and the streams a run reads and writes.
#pragma once

#include <iosfwd>
#include <string_view>

#include "console/format.h"
#include "console/screen.h"

namespace groupstat {

// Thrown to end a run early with an exit status, after its message has been written.
struct run_stopped {
    int status;
};

// Starts a run's console: a blank screen model and the streams to use. With `terminal`
// set, dialogue text goes to `out` as it is written and the result screen is drawn there.
void console_open(std::ostream& out, std::ostream& err, bool terminal);
bool console_is_terminal();
const screen_type& console_screen();

void clrscr();
void gotoxy(int col, int row);

// Writes text at the cursor.
void cputs(std::string_view text);

template <class... Args>
void cprintf(std::string_view fmt, Args... args)
{
    cputs(format(fmt, args...));
}

// Makes everything written so far visible before the program waits for input.
void console_flush();

// Ends the live dialogue: from here on output only composes the screen model, which
// show_screen then presents whole.
void end_dialogue();

// Presents the finished screen: drawn at the terminal with the cursor where the model has
// it, or written to standard output as 25 plain lines.
void show_screen();

// At the terminal, puts the shell's cursor on a fresh line below the screen.
void leave_screen();

// Raw text for standard error, unchanged.
void write_error(std::string_view text);

// A one-line message for the user on standard error, prefixed with the program's name.
void report(std::string_view message);

// Whether everything given to standard output so far was written.
bool output_ok();

}  // namespace groupstat

// The program's console: the screen model, mirrored to the terminal when standard output
// is one, and the streams a run reads and writes.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "base/format.h"
#include "console/screen.h"

namespace groupstat {

// Thrown to end a run early with an exit status, after its message has been written.
struct run_stopped {
    int status;
};

// Which of the program's standard streams are terminals.
struct terminals {
    bool in = false;
    bool out = false;
    bool err = false;
};

// Starts a run's console: a blank screen model and the streams to use. With standard
// output a terminal, dialogue text goes to `out` as it is written and the result screen is
// drawn there. With only the input and standard error at a terminal, the dialogue is
// shown on `err`, so a user whose output is redirected still sees what is asked.
void console_open(std::ostream& out, std::ostream& err, terminals t);
bool console_is_terminal();
bool console_input_is_terminal();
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

// Told by the input when the terminal has echoed what the user typed, so the console knows
// whether its cursor is at the start of a line.
void console_echoed(bool ended_line);

// Where the dialogue is shown live, moves to a fresh line unless already at one.
void console_fresh_line();

// Ends the live dialogue: from here on output only composes the screen model, which
// show_screen then presents whole.
void end_dialogue();

// Presents the finished screen: drawn at the terminal with the cursor where the model has
// it, or written to standard output as 25 plain lines. A terminal smaller than the screen
// gets the plain lines too, so none is lost, and a line on standard error saying so.
void show_screen();

// What puts the shell's cursor on a fresh line below the screen last shown.
std::string leave_sequence();

// At the terminal, puts the shell's cursor on a fresh line below the screen.
void leave_screen();

// Text for standard output, unchanged.
void write_output(std::string_view text);

// Hands what was given to standard output to the system.
void output_flush();

// Raw text for standard error, unchanged.
void write_error(std::string_view text);

// A one-line message for the user on standard error, prefixed with the program's name.
// Where the dialogue is shown live it starts on a line of its own.
void report(std::string_view message);

// A message that may be longer than a line: broken at blanks into lines of at most 80
// columns, each prefixed with the program's name, the later ones indented. A word longer
// than a line (a file name, say) stays whole.
void report_wrapped(std::string_view message);

// Whether everything given to standard output so far was written.
bool output_ok();

}  // namespace groupstat

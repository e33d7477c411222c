// The program's console: the screen model, mirrored to the terminal when standard output
// is one, and the streams a run reads and writes.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "base/format.h"
#include "console/screen.h"

namespace groupstat {

// Which of the program's standard streams are terminals.
struct terminals {
    bool in = false;
    bool out = false;
    bool err = false;
};

// A run's console: the screen model, the streams, and what is shown live. Every console
// operation takes the console it works on.
struct console {
    screen_type screen{};
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
    terminals tty;
    std::ostream* live = nullptr;  // where dialogue text is shown as it is written, if anywhere
    bool at_line_start = true;     // of what `live` shows
    bool small_terminal = false;   // the last screen shown was written as plain lines
    bool dumb = false;             // a terminal without cursor addressing (TERM dumb or unset)
};

// Starts a run's console: a blank screen model and the streams to use. With standard
// output a terminal, dialogue text goes to `out` as it is written and the result screen is
// drawn there. With only the input and standard error at a terminal, the dialogue is
// shown on `err`, so a user whose output is redirected still sees what is asked.
void console_open(console& con, std::ostream& out, std::ostream& err, terminals t);
// Whether standard output is a terminal that can place the cursor: the screen is drawn
// and a key awaited only there; TERM=dumb or no TERM gets the plain 25 lines.
bool console_draws(const console& con);
bool console_input_is_terminal(const console& con);

void clrscr(console& con);
void gotoxy(console& con, int col, int row);

// Writes text at the cursor.
void cputs(console& con, std::string_view text);

// Writes pieces laid end to end, as a cputs of each in turn would (see screen_write_pieces).
void cputs_pieces(console& con, std::string_view text, std::span<const unsigned char> lengths);

template <class... Args>
void cprintf(console& con, std::string_view fmt, Args... args)
{
    cputs(con, format(fmt, args...));
}

// Makes everything written so far visible before the program waits for input.
void console_flush(console& con);

// Told by the input when the terminal has echoed what the user typed, so the console knows
// whether its cursor is at the start of a line.
void console_echoed(console& con, bool ended_line);

// Where the dialogue is shown live, moves to a fresh line unless already at one.
void console_fresh_line(console& con);

// Ends the live dialogue: from here on output only composes the screen model, which
// show_screen then presents whole.
void end_dialogue(console& con);

// Presents the finished screen: drawn at the terminal with the cursor where the model has
// it, or written to standard output as 25 plain lines. A terminal smaller than the screen
// gets the plain lines too, so none is lost, and a line on standard error saying so.
void show_screen(console& con);

// Whether standard output's terminal is known to have fewer columns or rows than asked;
// a size that cannot be read counts as large enough.
bool terminal_smaller_than(int cols, int rows);

// Says on standard error that what needs `rows` rows of 80 columns was written as plain
// lines instead.
void report_plain_lines(console& con, int rows);

// What puts the shell's cursor on a fresh line below the screen last shown.
std::string leave_sequence(const console& con);

// At the terminal, puts the shell's cursor on a fresh line below the screen.
void leave_screen(console& con);

// Text for standard output, unchanged.
void write_output(console& con, std::string_view text);

// Hands what was given to standard output to the system.
void output_flush(console& con);

// Raw text for standard error, unchanged.
void write_error(console& con, std::string_view text);

// A one-line message for the user on standard error, prefixed with the program's name.
// Where the dialogue is shown live it starts on a line of its own.
void report(console& con, std::string_view message);

// A message that may be longer than a line, as wrapped_message lays it out.
void report_wrapped(console& con, std::string_view message);

// Whether everything given to standard output so far was written.
bool output_ok(const console& con);

}  // namespace groupstat

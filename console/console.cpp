/*
 * Keeps a model of the screen in con.screen and, while a live stream is set, sends the same text
 * there as it is written. console_open comes first, since it sets the streams the output functions
 * dereference. After end_dialogue, writes reach the model alone, and show_screen puts it out
 * whole, drawn or as plain lines. at_line_start follows the live cursor so that a report can begin
 * on a fresh line.
 */
#include "console/console.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sys/ioctl.h>
#include <unistd.h>

namespace groupstat {

namespace {

const char* const clear_sequence = "\x1b[H\x1b[2J";

// The terminal takes the row first: column 5, row 3 gives "3;5H" after the escape.
std::string move_sequence(int col, int row) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H"; }

void show_live(console& con, std::string_view text)
{
    // The test for empty text also guards back() below, which needs a character.
    if (con.live == nullptr || text.empty())
        return;
    *con.live << text;
    con.at_line_start = text.back() == '\n';
}

void on_file_size(int) {}

// A write past `ulimit -f` to standard output fails (EFBIG) and is reported as any failed
// write is, instead of the signal ending the program. Caught, not ignored: the key wait
// still ends the program on it, and a signal ignored by whoever runs the program stays so.
void file_size_as_write_error()
{
    struct sigaction current {};
    if (sigaction(SIGXFSZ, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
        return;
    struct sigaction caught {};
    caught.sa_handler = on_file_size;
    sigemptyset(&caught.sa_mask);
    sigaction(SIGXFSZ, &caught, nullptr);
}

}  // namespace

bool terminal_smaller_than(int cols, int rows)
{
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
        return false;  // size unknown: assume the screen fits
    return size.ws_col < cols || size.ws_row < rows;
}

void report_plain_lines(console& con, int rows)
{
    report(con,
           "the table needs a terminal of " + std::to_string(screen_cols) + "x" + std::to_string(rows) + " or more;");
    report(con, "it is shown above as plain lines");
}

void console_open(console& con, std::ostream& out, std::ostream& err, terminals t)
{
    screen_clear(con.screen);
    file_size_as_write_error();
    con.out = &out;
    con.err = &err;
    con.tty = t;
    con.live = nullptr;
    // With standard output redirected, the dialogue moves to standard error if a person is at both
    // other ends. Otherwise live stays null and only the model is written.
    if (t.out)
        con.live = &out;
    else if (t.in && t.err)
        con.live = &err;
    con.at_line_start = true;
    con.small_terminal = false;
    const char* term = std::getenv("TERM");
    con.dumb = t.out && (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0);
}

bool console_draws(const console& con) { return con.tty.out && !con.dumb; }

bool console_input_is_terminal(const console& con) { return con.tty.in; }

void clrscr(console& con)
{
    screen_clear(con.screen);
    // A dialogue on standard error is not cleared: its earlier lines stay in view and only the
    // model is emptied.
    if (con.live == con.out && con.live != nullptr && !con.dumb) {
        *con.out << clear_sequence;
        con.at_line_start = true;
    }
}

void gotoxy(console& con, int col, int row) { screen_move(con.screen, col, row); }

void cputs(console& con, std::string_view text)
{
    screen_write(con.screen, text);
    show_live(con, text);
}

void cputs_pieces(console& con, std::string_view text, std::span<const unsigned char> lengths)
{
    screen_write_pieces(con.screen, text, lengths);
    show_live(con, text);
}

void console_flush(console& con)
{
    if (con.live != nullptr)
        con.live->flush();
}

// Typed text echoed by the terminal moves the cursor without passing show_live, so the caller has
// to say where it ended.
void console_echoed(console& con, bool ended_line) { con.at_line_start = ended_line; }

void console_fresh_line(console& con)
{
    // Goes straight to show_live, so the model's cursor does not move with this line feed.
    if (con.live != nullptr && !con.at_line_start)
        show_live(con, "\n");
}

void end_dialogue(console& con)
{
    // Must come before live is dropped, as console_flush does nothing once it is null.
    console_flush(con);
    con.live = nullptr;
}

void show_screen(console& con)
{
    std::ostream& out = *con.out;
    const screen_type& s = con.screen;
    if (!console_draws(con)) {
        out << screen_text(s);  // flushed, and checked, when the run ends
        return;
    }
    // Measured at each drawing, as a window can be resized, and kept so that leave_sequence knows
    // whether the rows were placed or written as plain lines.
    con.small_terminal = terminal_smaller_than(screen_cols, screen_rows);
    out << clear_sequence;
    if (con.small_terminal) {
        out << screen_text(s);
        out.flush();
        report_plain_lines(con, screen_rows);
        return;
    }
    // Every row is placed explicitly, so a wider terminal cannot change where text wraps.
    for (int row = 1; row <= screen_rows; ++row) {
        // Empty rows need no output, as the clear has left them blank.
        std::string text = screen_row(s, row);
        if (!text.empty())
            out << move_sequence(1, row) << text;
    }
    out << move_sequence(s.col, s.row);
    out.flush();
}

std::string leave_sequence(const console& con)
{
    if (!console_draws(con) || con.small_terminal)
        return "";  // plain lines already end on a fresh line
    // The line feed from row 25 puts what follows below the picture; a terminal of exactly 25 rows
    // scrolls up by one.
    return move_sequence(1, screen_rows) + "\r\n";
}

void leave_screen(console& con)
{
    if (!console_draws(con))
        return;
    *con.out << leave_sequence(con);
    con.out->flush();
}

void write_output(console& con, std::string_view text) { *con.out << text; }

void output_flush(console& con) { con.out->flush(); }

void write_error(console& con, std::string_view text)
{
    // Earlier text is flushed first so that a terminal shows it before the error. Output going to
    // a file stays buffered, as order does not matter there.
    console_flush(con);
    if (con.tty.out)
        con.out->flush();
    *con.err << text;
    con.err->flush();
}

void report(console& con, std::string_view message)
{
    console_fresh_line(con);
    write_error(con, "groupstat: " + std::string(message) + "\n");
}

void report_wrapped(console& con, std::string_view message)
{
    console_fresh_line(con);
    write_error(con, wrapped_message(message));
}

// A failed write leaves the stream failed, so one late check covers those before it. Text still
// buffered is covered only after output_flush.
bool output_ok(const console& con) { return static_cast<bool>(*con.out); }

}  // namespace groupstat

#include "console/console.h"

#include <algorithm>
#include <ostream>
#include <sys/ioctl.h>
#include <unistd.h>

namespace groupstat {

namespace {

struct console_state {
    screen_type screen;
    std::ostream* out;
    std::ostream* err;
    terminals tty;
    std::ostream* live;   // where dialogue text is shown as it is written, if anywhere
    bool at_line_start;   // of what `live` shows
    bool small_terminal;  // the last screen shown was written as plain lines
};

console_state console;

const char* const clear_sequence = "\x1b[H\x1b[2J";

std::string move_sequence(int col, int row) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H"; }

bool terminal_too_small()
{
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
        return false;  // size unknown: assume the screen fits
    return size.ws_col < screen_cols || size.ws_row < screen_rows;
}

void show_live(std::string_view text)
{
    if (console.live == nullptr || text.empty())
        return;
    *console.live << text;
    console.at_line_start = text.back() == '\n';
}

}  // namespace

void console_open(std::ostream& out, std::ostream& err, terminals t)
{
    screen_clear(console.screen);
    console.out = &out;
    console.err = &err;
    console.tty = t;
    console.live = nullptr;
    if (t.out)
        console.live = &out;
    else if (t.in && t.err)
        console.live = &err;
    console.at_line_start = true;
    console.small_terminal = false;
}

bool console_is_terminal() { return console.tty.out; }

bool console_input_is_terminal() { return console.tty.in; }

const screen_type& console_screen() { return console.screen; }

void clrscr()
{
    screen_clear(console.screen);
    if (console.live == console.out && console.live != nullptr) {
        *console.out << clear_sequence;
        console.at_line_start = true;
    }
}

void gotoxy(int col, int row) { screen_move(console.screen, col, row); }

void cputs(std::string_view text)
{
    screen_write(console.screen, text);
    show_live(text);
}

void console_flush()
{
    if (console.live != nullptr)
        console.live->flush();
}

void console_echoed(bool ended_line) { console.at_line_start = ended_line; }

void console_fresh_line()
{
    if (console.live != nullptr && !console.at_line_start)
        show_live("\n");
}

void end_dialogue()
{
    console_flush();
    console.live = nullptr;
}

void show_screen()
{
    std::ostream& out = *console.out;
    const screen_type& s = console.screen;
    if (!console.tty.out) {
        out << screen_text(s);  // flushed, and checked, when the run ends
        return;
    }
    console.small_terminal = terminal_too_small();
    out << clear_sequence;
    if (console.small_terminal) {
        out << screen_text(s);
        out.flush();
        report("the table needs a terminal of 80x25 or more;");
        report("it is shown above as plain lines");
        return;
    }
    // Every row is placed explicitly, so a wider terminal cannot change where text wraps.
    for (int row = 1; row <= screen_rows; ++row) {
        std::string text = screen_row(s, row);
        if (!text.empty())
            out << move_sequence(1, row) << text;
    }
    out << move_sequence(s.col, s.row);
    out.flush();
}

std::string leave_sequence()
{
    if (!console.tty.out || console.small_terminal)
        return "";  // plain lines already end on a fresh line
    return move_sequence(1, screen_rows) + "\r\n";
}

void leave_screen()
{
    if (!console.tty.out)
        return;
    *console.out << leave_sequence();
    console.out->flush();
}

void write_output(std::string_view text) { *console.out << text; }

void output_flush() { console.out->flush(); }

void write_error(std::string_view text)
{
    console_flush();
    if (console.tty.out)
        console.out->flush();
    *console.err << text;
    console.err->flush();
}

void report(std::string_view message)
{
    console_fresh_line();
    write_error("groupstat: " + std::string(message) + "\n");
}

void report_wrapped(std::string_view message)
{
    const std::string_view first = "groupstat: ";
    const std::string_view later = "groupstat:   ";
    std::string text;
    std::string line(first);
    bool line_empty = true;
    std::size_t at = 0;
    while (at < message.size()) {
        const std::size_t end = std::min(message.find(' ', at), message.size());
        const std::string_view word = message.substr(at, end - at);
        at = end + 1;
        if (word.empty())
            continue;
        if (!line_empty && line.size() + 1 + word.size() > static_cast<std::size_t>(screen_cols)) {
            text += line + "\n";
            line = later;
            line_empty = true;
        }
        if (!line_empty)
            line += ' ';
        line += word;
        line_empty = false;
    }
    text += line + "\n";
    console_fresh_line();
    write_error(text);
}

bool output_ok() { return static_cast<bool>(*console.out); }

}  // namespace groupstat

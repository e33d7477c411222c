#include "console/console.h"

#include <ostream>
#include <string>

namespace groupstat {

namespace {

struct console_state {
    screen_type screen;
    std::ostream* out;
    std::ostream* err;
    bool terminal;
    bool live;  // dialogue text is mirrored to the terminal as it is written
};

console_state console;

const char* const clear_sequence = "\x1b[H\x1b[2J";

std::string move_sequence(int col, int row)
{
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

}  // namespace

void console_open(std::ostream& out, std::ostream& err, bool terminal)
{
    screen_clear(console.screen);
    console.out = &out;
    console.err = &err;
    console.terminal = terminal;
    console.live = terminal;
}

bool console_is_terminal()
{
    return console.terminal;
}

const screen_type& console_screen()
{
    return console.screen;
}

void clrscr()
{
    screen_clear(console.screen);
    if (console.live)
        *console.out << clear_sequence;
}

void gotoxy(int col, int row)
{
    screen_move(console.screen, col, row);
}

void cputs(std::string_view text)
{
    screen_write(console.screen, text);
    if (console.live)
        *console.out << text;
}

void console_flush()
{
    if (console.terminal)
        console.out->flush();
}

void end_dialogue()
{
    console.live = false;
}

void show_screen()
{
    std::ostream& out = *console.out;
    const screen_type& s = console.screen;
    if (!console.terminal) {
        out << screen_text(s);
        out.flush();
        return;
    }
    // Every row is placed explicitly, so a wider terminal cannot change where text wraps.
    out << clear_sequence;
    for (int row = 1; row <= screen_rows; ++row) {
        std::string text = screen_row(s, row);
        if (!text.empty())
            out << move_sequence(1, row) << text;
    }
    out << move_sequence(s.col, s.row);
    out.flush();
}

void leave_screen()
{
    if (!console.terminal)
        return;
    *console.out << move_sequence(1, screen_rows) << "\r\n";
    console.out->flush();
}

void write_error(std::string_view text)
{
    if (console.terminal)
        console.out->flush();
    *console.err << text;
    console.err->flush();
}

void report(std::string_view message)
{
    write_error("groupstat: " + std::string(message) + "\n");
}

bool output_ok()
{
    return static_cast<bool>(*console.out);
}

}  // namespace groupstat

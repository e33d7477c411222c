/*
 * Builds a full-screen frame as one string of escape sequences, each row cut to the given width,
 * and sends it in one write; nothing is kept between calls.
 */
#include "console/frame.h"

#include <ostream>
#include <sys/ioctl.h>
#include <unistd.h>

namespace groupstat {

namespace {

std::string move_sequence(int col, int row) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H"; }

}  // namespace

terminal_size size_of_terminal()
{
    winsize size{};
    // A size of zero counts as unreadable, so the defaults of terminal_size stand in.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
        return {};
    return {size.ws_col, size.ws_row};
}

std::string cut_to_columns(std::string_view text, int cols)
{
    int seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xc0) == 0x80)
            continue;  // a continuation byte belongs to the character before it
        // Cuts only where the next character starts: with cols 2, "aéb" stops at byte 3, keeping
        // both bytes of é.
        if (seen++ == cols)
            return std::string(text.substr(0, i));
    }
    return std::string(text);
}

void show_frame(console& con, const std::vector<std::string>& rows, int cols)
{
    std::string text = "\x1b[H\x1b[2J";
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (!rows[r].empty())
            text += move_sequence(1, static_cast<int>(r) + 1) + cut_to_columns(rows[r], cols);
    *con.out << text;
    con.out->flush();
}

// The line feed scrolls the terminal when `rows` is its bottom row.
std::string frame_leave_text(int rows) { return move_sequence(1, rows) + "\r\n"; }

}  // namespace groupstat

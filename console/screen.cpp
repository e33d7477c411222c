#include "console/screen.h"

#include <cstring>

namespace groupstat {

namespace {

void next_row(screen_type& s)
{
    s.col = 1;
    if (s.row < screen_rows) {
        ++s.row;
        return;
    }
    ++s.scrolled;
    std::memmove(s.cell[0], s.cell[1], sizeof s.cell - sizeof s.cell[0]);
    std::memset(s.cell[screen_rows - 1], ' ', screen_cols);
}

}  // namespace

void screen_clear(screen_type& s)
{
    std::memset(s.cell, ' ', sizeof s.cell);
    s.col = 1;
    s.row = 1;
    s.wrapped = 0;
    s.scrolled = 0;
    s.overwritten = 0;
}

void screen_move(screen_type& s, int col, int row)
{
    if (col < 1 || col > screen_cols || row < 1 || row > screen_rows)
        return;
    s.col = col;
    s.row = row;
}

void screen_write(screen_type& s, std::string_view text)
{
    bool wrapped = false;  // this write reached column 80 and went on to the next row
    for (char c : text) {
        if (c == '\n') {
            next_row(s);
            wrapped = false;
            continue;
        }
        if (wrapped) {
            ++s.wrapped;
            wrapped = false;
        }
        char& cell = s.cell[s.row - 1][s.col - 1];
        if (cell != ' ' && c != ' ')
            ++s.overwritten;
        cell = c;
        if (s.col < screen_cols) {
            ++s.col;
        } else {
            next_row(s);
            wrapped = true;
        }
    }
}

std::string screen_row(const screen_type& s, int row)
{
    std::string line(s.cell[row - 1], screen_cols);
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

std::string screen_text(const screen_type& s)
{
    std::string text;
    for (int row = 1; row <= screen_rows; ++row)
        text += screen_row(s, row) + '\n';
    return text;
}

}  // namespace groupstat

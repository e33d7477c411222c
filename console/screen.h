// The 80x25 text screen as a grid of characters and a cursor. It is the one source of
// truth for what the result screen shows, whether it is then drawn or printed.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/limits.h"

namespace groupstat {

inline constexpr int screen_cols = limits::screen_cols;
inline constexpr int screen_rows = limits::screen_rows;

struct screen_type {
    // Rows kept as a ring, so scrolling moves the top rather than the text: row r (1-based)
    // is cell[(top + r - 1) % screen_rows].
    char cell[screen_rows][screen_cols];
    // How many columns of each stored row, from the left, may hold text: cells past them
    // are blank, so text written there cannot cover any.
    int written[screen_rows];
    int top;
    int col;  // 1-based
    int row;  // 1-based
    // What was lost since the last clear: text continued past column 80, rows scrolled off
    // the top, non-blank cells written over.
    int wrapped;
    int scrolled;
    int overwritten;
};

// Blanks the whole grid, puts the cursor at (1, 1) and zeroes the loss counts.
void screen_clear(screen_type& s);

// Moves the cursor; a position outside the grid leaves it where it was.
void screen_move(screen_type& s, int col, int row);

// Writes at the cursor. "\n" goes to column 1 of the next row; a character written in
// column 80 moves the cursor to column 1 of the next row at once; moving past row 25
// scrolls the grid up one row, leaving the cursor in column 1 of row 25.
void screen_write(screen_type& s, std::string_view text);

// Writes pieces laid end to end in `text`, `lengths` giving each one's length, exactly as
// a screen_write of each in turn would; no piece may hold a line break. Thousands of short
// values written at the cursor go in a row at a time instead of a call each.
void screen_write_pieces(screen_type& s, std::string_view text, std::span<const unsigned char> lengths);

// Whether a cursor move to (col, row) lands: a place outside the grid leaves the cursor.
bool screen_has(int col, int row);

// Cells '\1' to '\10' hold bar blocks of one to eight eighths; a row's text shows them as
// the UTF-8 characters U+258F .. U+2588.
inline constexpr char first_bar_cell = '\1';

// One row's text (row 1..25) with trailing blanks removed.
std::string screen_row(const screen_type& s, int row);

// The whole grid as 25 lines, each trimmed and ended by "\n".
std::string screen_text(const screen_type& s);

}  // namespace groupstat

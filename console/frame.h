// A screen of rows drawn at the terminal whatever its size, for the screens that take keys:
// the terminal's size, the rows drawn whole, and where the shell's cursor goes after them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace groupstat {

struct terminal_size {
    int cols = screen_cols;
    int rows = screen_rows;
};

// Standard output's terminal's size; 80x25 where it cannot be read.
terminal_size size_of_terminal();

// The first `cols` columns of a row of text, one column a UTF-8 character.
std::string cut_to_columns(std::string_view text, int cols);

// Clears the terminal and draws the rows from row 1, each placed explicitly and cut at
// `cols` columns, the cursor left at the end of the last.
void show_frame(console& con, const std::vector<std::string>& rows, int cols);

// What puts the shell's cursor on a fresh line below a frame of `rows` rows.
std::string frame_leave_text(int rows);

}  // namespace groupstat

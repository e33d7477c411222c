#include "console/screen.h"

#include <algorithm>
#include <cstring>

namespace groupstat {

namespace {

// top and row - 1 are both below screen_rows: one subtraction wraps their sum.
int ring_index(const screen_type& s, int row)
{
    const int index = s.top + row - 1;
    return index < screen_rows ? index : index - screen_rows;
}

char* row_cells(screen_type& s, int row) { return s.cell[ring_index(s, row)]; }

const char* row_cells(const screen_type& s, int row) { return s.cell[ring_index(s, row)]; }

void next_row(screen_type& s)
{
    s.col = 1;
    if (s.row < screen_rows) {
        ++s.row;
        return;
    }
    ++s.scrolled;
    s.top = s.top + 1 < screen_rows ? s.top + 1 : 0;
    std::memset(row_cells(s, screen_rows), ' ', screen_cols);
    s.written[ring_index(s, screen_rows)] = 0;
}

}  // namespace

void screen_clear(screen_type& s)
{
    std::memset(s.cell, ' ', sizeof s.cell);
    std::fill_n(s.written, screen_rows, 0);
    s.top = 0;
    s.col = 1;
    s.row = 1;
    s.wrapped = 0;
    s.scrolled = 0;
    s.overwritten = 0;
}

bool screen_has(int col, int row) { return col >= 1 && col <= screen_cols && row >= 1 && row <= screen_rows; }

void screen_move(screen_type& s, int col, int row)
{
    if (!screen_has(col, row))
        return;
    s.col = col;
    s.row = row;
}

namespace {

// Text that reaches column 80 or holds line breaks, a character at a time.
[[gnu::noinline]] void write_wrapping(screen_type& s, std::string_view text)
{
    int ring = ring_index(s, s.row);
    bool wrapped = false;  // this write reached column 80 and went on to the next row
    for (char c : text) {
        if (c == '\n') {
            next_row(s);
            ring = ring_index(s, s.row);
            wrapped = false;
            continue;
        }
        if (wrapped) {
            ++s.wrapped;
            wrapped = false;
        }
        char& cell = s.cell[ring][s.col - 1];
        if (cell != ' ' && c != ' ')
            ++s.overwritten;
        cell = c;
        s.written[ring] = std::max(s.written[ring], s.col);
        if (s.col < screen_cols) {
            ++s.col;
        } else {
            next_row(s);
            ring = ring_index(s, s.row);
            wrapped = true;
        }
    }
}

}  // namespace

void screen_write(screen_type& s, std::string_view text)
{
    // The common case, text without a line break that stays inside the row, goes straight in.
    if (text.size() < static_cast<std::size_t>(screen_cols) - static_cast<std::size_t>(s.col) + 1) {
        const int ring = ring_index(s, s.row);
        char* cell = s.cell[ring] + s.col - 1;
        std::size_t k = 0;
        if (s.col > s.written[ring]) {
            // Past the row's text: only blanks to write over.
            for (; k < text.size() && text[k] != '\n'; ++k)
                cell[k] = text[k];
        } else {
            int overwritten = 0;
            for (; k < text.size() && text[k] != '\n'; ++k) {
                overwritten += cell[k] != ' ' && text[k] != ' ';
                cell[k] = text[k];
            }
            s.overwritten += overwritten;
        }
        s.col += static_cast<int>(k);
        s.written[ring] = std::max(s.written[ring], s.col - 1);
        if (k == text.size())
            return;
        text.remove_prefix(k);
    }
    write_wrapping(s, text);
}

namespace {

// Text without line breaks that fits in the cursor's row from the cursor on, copied in
// whole; the cursor is left just past it, in column 81 when it reached column 80.
void put_in_row(screen_type& s, std::string_view text)
{
    const int ring = ring_index(s, s.row);
    char* const cell = s.cell[ring] + s.col - 1;
    if (s.col <= s.written[ring]) {
        int overwritten = 0;
        for (std::size_t k = 0; k < text.size(); ++k)
            overwritten += cell[k] != ' ' && text[k] != ' ';
        s.overwritten += overwritten;
    }
    std::memcpy(cell, text.data(), text.size());
    s.col += static_cast<int>(text.size());
    s.written[ring] = std::max(s.written[ring], s.col - 1);
}

}  // namespace

void screen_write_pieces(screen_type& s, std::string_view text, std::span<const unsigned char> lengths)
{
    std::size_t done = 0;
    std::size_t piece_end = 0;  // where the piece holding the last character written ends
    std::size_t piece = 0;
    while (done < text.size()) {
        const int room = screen_cols - s.col + 1;
        const std::size_t taken = std::min(static_cast<std::size_t>(room), text.size() - done);
        put_in_row(s, text.substr(done, taken));
        done += taken;
        if (s.col <= screen_cols)
            break;
        next_row(s);  // column 80 was written: the cursor goes on at once
        while (piece_end < done && piece < lengths.size())
            piece_end += lengths[piece++];
        if (piece_end > done)
            ++s.wrapped;  // a piece ran on past column 80, as one write of it would tell
    }
}

std::string screen_row(const screen_type& s, int row)
{
    std::string line(row_cells(s, row), screen_cols);
    line.erase(line.find_last_not_of(' ') + 1);
    if (line.find_first_of("\1\2\3\4\5\6\7\10") == std::string::npos)
        return line;
    std::string shown;
    for (char c : line) {
        const int eighths = c - first_bar_cell + 1;
        if (eighths < 1 || eighths > 8) {
            shown += c;
            continue;
        }
        // U+2590 - eighths: U+2588 is the full block, U+258F one eighth.
        shown += "\xe2\x96";
        shown += static_cast<char>(0x90 - eighths);
    }
    return shown;
}

std::string screen_text(const screen_type& s)
{
    std::string text;
    for (int row = 1; row <= screen_rows; ++row)
        text += screen_row(s, row) + '\n';
    return text;
}

}  // namespace groupstat

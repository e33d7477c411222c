// The input of the data modes as lines: a large block at a time, line ends LF or CRLF, a
// UTF-8 byte-order mark at the start dropped.
#pragma once

#include <cstdint>
#include <streambuf>
#include <string_view>
#include <vector>

namespace groupstat {

struct line_reader {
    std::streambuf* source;
    std::vector<char> buffer;  // bytes read and not yet handed out: begin..end
    std::size_t begin = 0;
    std::size_t end = 0;
    bool ended = false;
    bool started = false;
    std::uint64_t number = 0;  // of the last line handed out, from 1
};

line_reader make_line_reader(std::streambuf* source);

// The next line without its end, valid until the next call; false at the end of input.
bool next_line(line_reader& in, std::string_view& line);

// The most bytes of one line handed out at once: a longer one comes in pieces, so that the
// memory taken stays within a few of them however long the line.
inline constexpr std::size_t line_piece = std::size_t{1} << 22;

// Every whole line at hand at once, line ends included (the last line of the input may
// have none), valid until the next call; false at the end of input. The caller counts
// the lines in `number`.
// At most `most` bytes (and line_piece): a line longer than that comes in pieces that end
// just after a blank, tab or carriage return, where no token goes on, or, in a token
// longer than that, where the token ends.
bool next_lines(line_reader& in, std::string_view& lines, std::size_t most = static_cast<std::size_t>(-1));

}  // namespace groupstat

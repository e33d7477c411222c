// The input of the data modes as lines: a large block at a time, line ends LF or CRLF, or
// CR alone where the input's first line ends so (as old Mac programs wrote), a UTF-8
// byte-order mark at the start dropped.
#pragma once

#include <cstdint>
#include <streambuf>
#include <string_view>
#include <vector>

#include "base/byte_buffer.h"

namespace groupstat {

struct line_reader {
    std::streambuf* source;
    byte_buffer buffer;  // bytes read and not yet handed out: begin..end
    std::size_t begin = 0;
    std::size_t end = 0;
    bool ended = false;
    bool started = false;
    bool cut = false;        // the last line came as its head: the rest is still to come
    bool mid_token = false;  // the last text of next_lines ends within a token past limits::held_line
    // How lines end, as the first line end shows: until then neither is known; with CR
    // alone each CR is read as LF.
    bool ends_known = false;
    bool cr_ends = false;
    std::uint64_t number = 0;  // of the last line handed out, from 1
};

line_reader make_line_reader(std::streambuf* source);

// A reader of what another reader's lines left, or of text it handed out: its lines end
// as that reader's do (LF, as the text is handed out).
line_reader make_rest_reader(std::streambuf* source);

// The next line without its end, valid until the next call; false at the end of input.
// Of a line longer than limits::held_line, its first that many bytes, with `cut` set: the
// rest comes through next_piece, so memory stays bounded however long the line.
bool next_line(line_reader& in, std::string_view& line);

// The rest of a line that came cut, up to line_piece bytes at a time, valid until the next
// call; `ended` once its end (or the input's) is passed, its CR LF or LF left out.
void next_piece(line_reader& in, std::string_view& piece, bool& ended);

// Passes over the rest of a line that came cut.
void skip_rest(line_reader& in);

// The most bytes of one line handed out at once: a longer one comes in pieces, so that the
// memory taken stays within a few of them however long the line.
inline constexpr std::size_t line_piece = std::size_t{1} << 22;

// Every whole line at hand at once, line ends included (the last line of the input may
// have none), valid until the next call; false at the end of input. The caller counts
// the lines in `number`.
// At most `most` bytes (and line_piece): a line longer than that comes in pieces that end
// just after a blank, tab or carriage return, where no token goes on, or, in a token
// longer than that, where the token ends. A token longer than limits::held_line comes
// limits::held_line bytes at a time with `mid_token` set, so memory stays bounded.
bool next_lines(line_reader& in, std::string_view& lines, std::size_t most = static_cast<std::size_t>(-1));

// Every whole line at hand within `most` bytes, line ends included, valid until the next
// call; false, with nothing taken, at the end of input, or where the next line does not
// end within `most` bytes (or at all, being the last).
bool next_whole_lines(line_reader& in, std::string_view& lines, std::size_t most);

}  // namespace groupstat

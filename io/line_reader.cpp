#include "io/line_reader.h"

#include <algorithm>
#include <cstring>

#include "base/limits.h"

namespace groupstat {

namespace {

// The first line end of what is held decides how lines end: a CR with anything but LF
// after it makes every CR a line end, read from now on as LF.
void settle_line_ends(line_reader& in, std::size_t from)
{
    char* const data = in.buffer.data();
    if (!in.ends_known) {
        from = in.begin;
        std::size_t k = from;
        while (k < in.end && data[k] != '\n' && data[k] != '\r')
            ++k;
        if (k == in.end || (data[k] == '\r' && k + 1 == in.end))
            return;  // no line end yet, or a CR whose next byte is still to come
        in.ends_known = true;
        in.cr_ends = data[k] == '\r' && data[k + 1] != '\n';
    }
    if (in.cr_ends)
        std::replace(data + from, data + in.end, '\r', '\n');
}

// Moves what is left to the front and reads more; false when nothing more came.
bool fill(line_reader& in)
{
    if (in.ended)
        return false;
    if (in.begin > 0) {
        std::memmove(in.buffer.data(), in.buffer.data() + in.begin, in.end - in.begin);
        in.end -= in.begin;
        in.begin = 0;
    }
    if (in.buffer.size() - in.end < limits::read_block / 2)
        in.buffer.resize(in.buffer.size() * 2);
    const std::streamsize got =
        in.source->sgetn(in.buffer.data() + in.end, static_cast<std::streamsize>(in.buffer.size() - in.end));
    if (got <= 0) {
        in.ended = true;
        return false;
    }
    in.end += static_cast<std::size_t>(got);
    settle_line_ends(in, in.end - static_cast<std::size_t>(got));
    return true;
}

// Drops a byte-order mark at the start of the input.
void start(line_reader& in)
{
    if (in.started)
        return;
    in.started = true;
    // Short reads are joined until three bytes are at hand; an input shorter than that is left as
    // it is.
    while (in.end - in.begin < 3 && fill(in)) {
    }
    if (in.end - in.begin >= 3 && std::memcmp(in.buffer.data() + in.begin, "\xef\xbb\xbf", 3) == 0)
        in.begin += 3;
}

bool ends_token(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u == ' ' || (u >= '\t' && u <= '\r');
}

// Where a piece of the line that starts at `from` may end, within `most` bytes of it:
// just past its last blank there, else past the first after that within
// limits::held_line; 0 where the bytes at hand show none.
std::size_t piece_end(const line_reader& in, std::size_t from, std::size_t most)
{
    const char* const data = in.buffer.data();
    const std::size_t within = std::min(in.end, from + most);
    for (std::size_t k = within; k > from; --k)
        if (ends_token(data[k - 1]))
            return k;
    for (std::size_t k = within; k < std::min(in.end, from + limits::held_line + 1); ++k)
        if (ends_token(data[k]))
            return k + 1;
    return 0;
}

}  // namespace

line_reader make_line_reader(std::streambuf* source)
{
    line_reader in{source, byte_buffer(limits::read_block)};
    return in;
}

line_reader make_rest_reader(std::streambuf* source)
{
    line_reader in = make_line_reader(source);
    in.ends_known = true;
    return in;
}

bool next_lines(line_reader& in, std::string_view& lines, std::size_t most)
{
    start(in);
    in.mid_token = false;
    most = std::min(most, line_piece);
    std::size_t searched = in.begin;  // bytes before this hold no line end
    for (;;) {
        const char* const data = in.buffer.data();
        const std::size_t within = std::min(in.end - searched, most - std::min(most, searched - in.begin));
        const auto* last = static_cast<const char*>(memrchr(data + searched, '\n', within));
        if (last != nullptr) {
            const auto length = static_cast<std::size_t>(last - (data + in.begin)) + 1;
            lines = std::string_view(data + in.begin, length);
            in.begin += length;
            return true;
        }
        const std::size_t pending = in.end - in.begin;
        const std::size_t cut = pending >= most ? piece_end(in, in.begin, most) : 0;
        if (cut > 0) {
            lines = std::string_view(data + in.begin, cut - in.begin);
            in.begin = cut;
            return true;
        }
        // No blank in all that is held: one token, from a token's start, past the cap.
        if (pending > limits::held_line) {
            lines = std::string_view(data + in.begin, limits::held_line);
            in.begin += limits::held_line;
            in.mid_token = true;
            return true;
        }
        if (!fill(in)) {
            if (pending == 0)
                return false;
            lines = std::string_view(in.buffer.data() + in.begin, pending);
            in.begin = in.end;
            return true;
        }
        searched = in.begin + pending;
    }
}

bool next_line(line_reader& in, std::string_view& line)
{
    start(in);
    in.cut = false;
    std::size_t searched = in.begin;
    for (;;) {
        const char* start = in.buffer.data() + searched;
        const auto* found = static_cast<const char*>(std::memchr(start, '\n', in.end - searched));
        if (found != nullptr) {
            const std::size_t at = static_cast<std::size_t>(found - in.buffer.data());
            std::size_t length = at - in.begin;
            if (length > 0 && in.buffer[at - 1] == '\r')
                --length;
            line = std::string_view(in.buffer.data() + in.begin, length);
            in.begin = at + 1;
            ++in.number;
            return true;
        }
        const std::size_t pending = in.end - in.begin;
        // The line is counted here, at its head; its later pieces leave `number` alone.
        if (pending >= limits::held_line) {
            line = std::string_view(in.buffer.data() + in.begin, limits::held_line);
            in.begin += limits::held_line;
            in.cut = true;
            ++in.number;
            return true;
        }
        if (!fill(in)) {
            if (pending == 0)
                return false;
            std::size_t length = pending;
            if (in.buffer[in.begin + length - 1] == '\r')
                --length;
            line = std::string_view(in.buffer.data() + in.begin, length);
            in.begin = in.end;
            ++in.number;
            return true;
        }
        searched = in.begin + pending;
    }
}

void next_piece(line_reader& in, std::string_view& piece, bool& ended)
{
    ended = false;
    // A lone CR needs the byte after it to show whether it belongs to the line's end.
    if (in.end - in.begin < 2)
        fill(in);
    const std::size_t within = std::min(in.end - in.begin, line_piece);
    const char* const from = in.buffer.data() + in.begin;
    const auto* found = static_cast<const char*>(std::memchr(from, '\n', within));
    if (found != nullptr || in.end == in.begin) {
        std::size_t length = found != nullptr ? static_cast<std::size_t>(found - from) : 0;
        in.begin += found != nullptr ? length + 1 : 0;
        if (length > 0 && from[length - 1] == '\r')
            --length;
        piece = std::string_view(from, length);
        ended = true;
        return;
    }
    // A CR last is kept back: it may be the start of the line's end.
    std::size_t length = within;
    // From "xyz\r" this gives "xyz"; the next call then sees "\r\n" and ends with an empty piece.
    // A single CR is given out as text, since it can only be the input's last byte, and holding it
    // back would keep skip_rest looping forever.
    if (length > 1 && from[length - 1] == '\r')
        --length;
    piece = std::string_view(from, length);
    in.begin += length;
}

void skip_rest(line_reader& in)
{
    std::string_view piece;
    for (bool ended = false; !ended;)
        next_piece(in, piece, ended);
}

bool next_whole_lines(line_reader& in, std::string_view& lines, std::size_t most)
{
    start(in);
    for (;;) {
        const std::size_t pending = in.end - in.begin;
        const char* const from = in.buffer.data() + in.begin;
        const auto* last = static_cast<const char*>(memrchr(from, '\n', std::min(pending, most)));
        if (last != nullptr) {
            const auto length = static_cast<std::size_t>(last - from) + 1;
            lines = std::string_view(from, length);
            in.begin += length;
            return true;
        }
        // Pending bytes stay in place on false, so next_line or next_lines can still take them.
        if (pending >= most || !fill(in))
            return false;
    }
}

}  // namespace groupstat

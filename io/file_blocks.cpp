#include "io/file_blocks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ios>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "base/limits.h"
#include "io/decompress.h"

namespace groupstat {

namespace {

// The stream's word that keeps its file descriptor, plus one so that 0 keeps none.
int fd_word()
{
    static const int index = std::ios_base::xalloc();
    return index;
}

// Reads up to `most` bytes at `offset`, fewer only where the file ends; -1 with errno set
// where a read fails.
std::int64_t read_at(int fd, char* into, std::size_t most, std::uint64_t offset)
{
    std::size_t got = 0;
    while (got < most) {
        const ssize_t n = pread(fd, into + got, most - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(got);
}

// Whether the file's first bytes from `at` are those of a compressed format, or could yet be.
bool compressed(int fd, std::uint64_t at = 0)
{
    char start[8];
    const std::int64_t got = read_at(fd, start, sizeof start, at);
    if (got < 0)
        return true;
    const sniffed s = sniff_compression({start, static_cast<std::size_t>(got)});
    return s.format != compression::none || s.more_needed;
}

// Whether the file holds `held` at `offset`: the bytes read and not yet handed out are
// where the offset says, which a compressed input's would not be.
bool holds(int fd, std::uint64_t offset, std::string_view held)
{
    std::string bytes(held.size(), '\0');
    const std::int64_t got = read_at(fd, bytes.data(), bytes.size(), offset);
    return got == static_cast<std::int64_t>(held.size()) && bytes == held;
}

// Bytes read past a block's end to find the end of its last line, at first.
constexpr std::size_t look_ahead = 4096;

}  // namespace

void keep_input_fd(std::istream& in, int fd) { in.iword(fd_word()) = fd + 1; }

int kept_input_fd(std::istream& in) { return static_cast<int>(in.iword(fd_word())) - 1; }

std::optional<file_blocks> rest_of_file(std::istream& in, const line_reader& lines, std::size_t block)
{
    const int fd = kept_input_fd(in);
    struct stat st {};
    // Blocks are read straight from the file, as lines that end in LF.
    if (!lines.ends_known || lines.cr_ends)
        return std::nullopt;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || compressed(fd))
        return std::nullopt;
    const off_t at = lseek(fd, 0, SEEK_CUR);
    const std::streamsize buffered = in.rdbuf()->in_avail();
    const std::string_view pending(lines.buffer.data() + lines.begin, lines.end - lines.begin);
    if (at < 0 || buffered < 0 || static_cast<std::uint64_t>(at) < buffered + pending.size())
        return std::nullopt;
    const std::uint64_t begin = static_cast<std::uint64_t>(at) - static_cast<std::uint64_t>(buffered) - pending.size();
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (begin > size || !holds(fd, begin, pending))
        return std::nullopt;
    return file_blocks{fd, begin, size, block};
}

std::optional<file_origin> origin_of(std::istream& in)
{
    const int fd = kept_input_fd(in);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || in.rdbuf()->in_avail() != 0)
        return std::nullopt;
    const off_t at = lseek(fd, 0, SEEK_CUR);
    const std::optional<file_stamp> stamp = stamp_of(fd);
    if (at < 0 || !stamp || compressed(fd, static_cast<std::uint64_t>(at)))
        return std::nullopt;
    return file_origin{fd, static_cast<std::uint64_t>(at), *stamp};
}

std::uint64_t block_count(const file_blocks& f) { return (f.end - f.begin + f.block - 1) / f.block; }

std::size_t block_room(const file_blocks& f) { return f.block + 1 + look_ahead; }

namespace {

// Bytes of a block in its buffer, read from file offset `at`: `have` of them, and whether
// the file ended there.
struct held_bytes {
    std::uint64_t at = 0;
    std::size_t have = 0;
    bool ended = false;
};

// Reads on into `buffer` past the bytes held, twice as many as before, up to `most`.
bool read_on(const file_blocks& f, std::string& buffer, held_bytes& h, std::size_t most, file_block& b)
{
    const std::size_t asked = std::min(most, h.have * 2) - h.have;
    if (buffer.size() < h.have + asked)
        buffer.resize(h.have + asked);
    const std::int64_t got = read_at(f.fd, buffer.data() + h.have, asked, h.at + h.have);
    if (got < 0) {
        b.state = block_read::failed;
        b.error = errno;
        return false;
    }
    h.have += static_cast<std::size_t>(got);
    h.ended = static_cast<std::size_t>(got) < asked;
    return true;
}

// The end of the line that holds the buffer's byte `from`, reading on as need be: the
// offset in the buffer just past its line end, or past the file's end; 0 where there is
// none within `most` bytes or a read failed (then said in `b`).
std::size_t line_end(const file_blocks& f, std::string& buffer, held_bytes& h, std::size_t from, std::size_t most,
                     file_block& b)
{
    for (;;) {
        const void* found = std::memchr(buffer.data() + from, '\n', h.have - from);
        if (found != nullptr)
            return static_cast<std::size_t>(static_cast<const char*>(found) - buffer.data()) + 1;
        if (h.ended)
            return h.have;
        if (h.have >= most)
            return 0;
        from = h.have;
        if (!read_on(f, buffer, h, most, b))
            return 0;
    }
}

// A block without text: empty at `at`, or not read whole.
file_block no_text(block_read state, int error = 0, std::uint64_t at = 0)
{
    file_block b;
    b.state = state;
    b.error = error;
    b.begin = b.end = at;
    return b;
}

}  // namespace

file_block read_file_block(const file_blocks& f, std::uint64_t k, std::string& buffer)
{
    file_block b;
    const std::uint64_t first = f.begin + k * f.block;
    const std::uint64_t last = std::min(first + f.block, f.end);  // just past its bytes
    const std::uint64_t from = k == 0 ? first : first - 1;  // the byte before says whether a line starts at `first`
    const auto own = static_cast<std::size_t>(last - from);
    if (buffer.size() < own + look_ahead)
        buffer.resize(own + look_ahead);
    const std::int64_t got = read_at(f.fd, buffer.data(), own + look_ahead, from);
    if (got < 0)
        return no_text(block_read::failed, errno);
    held_bytes h{from, static_cast<std::size_t>(got), static_cast<std::size_t>(got) < own + look_ahead};
    if (h.have < own)
        return no_text(block_read::shrank);
    std::size_t start = 0;
    if (k > 0) {
        const void* found = std::memchr(buffer.data(), '\n', own - 1);
        if (found == nullptr)
            return no_text(block_read::whole, 0, first);
        start = static_cast<std::size_t>(static_cast<const char*>(found) - buffer.data()) + 1;
    }
    const std::size_t end = line_end(f, buffer, h, own - 1, own + line_piece, b);
    if (b.state != block_read::whole)
        return b;
    if (end == 0)
        return no_text(block_read::long_line, 0, from + start);
    return file_block{block_read::whole, 0, from + start, from + end,
                      std::string_view(buffer.data() + start, end - start)};
}

file_rest::file_rest(int fd, std::uint64_t offset) : fd_(fd), offset_(offset), block_(std::size_t{1} << 16) {}

file_rest::int_type file_rest::underflow()
{
    const std::int64_t got = read_at(fd_, block_.data(), block_.size(), offset_);
    if (got < 0)
        throw std::ios_base::failure("read", std::error_code(errno, std::system_category()));
    if (got == 0)
        return traits_type::eof();
    offset_ += static_cast<std::uint64_t>(got);
    setg(block_.data(), block_.data(), block_.data() + got);
    return traits_type::to_int_type(block_[0]);
}

}  // namespace groupstat

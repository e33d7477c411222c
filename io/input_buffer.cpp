#include "io/input_buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <ios>
#include <span>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace groupstat {

namespace {

// What one read gives, up to `most` bytes; 0 at the end of input.
std::size_t read_some(int fd, char* into, std::size_t most)
{
    ssize_t n;
    do
        n = read(fd, into, most);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        throw std::ios_base::failure("read", std::error_code(errno, std::system_category()));
    return static_cast<std::size_t>(n);
}

// Reads the next compressed bytes when those at hand are all decoded.
void refill(packed_input& in, int fd)
{
    if (in.begin < in.end || in.read_all)
        return;
    in.begin = 0;
    in.end = read_some(fd, in.bytes.data(), in.bytes.size());
    in.read_all = in.end == 0;
}

// The most a pipe is widened to: a writer may run this far ahead of the reader.
constexpr long pipe_bytes = 1L << 20;

// Lets a pipe hold up to pipe_bytes, within what the system allows, so that its writer
// blocks less often and each read takes more. Left as it is where that is refused.
void widen_pipe(int fd)
{
#ifdef F_SETPIPE_SZ
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode))
        return;
    long allowed = pipe_bytes;
    std::ifstream("/proc/sys/fs/pipe-max-size") >> allowed;
    const long wanted = std::min(allowed, pipe_bytes);
    if (fcntl(fd, F_GETPIPE_SZ) < wanted)
        (void)fcntl(fd, F_SETPIPE_SZ, static_cast<int>(wanted));
#else
    (void)fd;
#endif
}

}  // namespace

input_buffer::input_buffer(int fd) : fd_(fd), terminal_(isatty(fd) == 1), sniff_(!terminal_)
{
    if (!terminal_)
        widen_pipe(fd);
}

// Whether the next `wanted` bytes may be read straight into the caller's memory: plain
// input past its first block, not at a terminal, and a read of at least a block.
bool input_buffer::reads_straight(std::streamsize wanted) const
{
    return !ended_ && !sniff_ && !terminal_ && !packed_.decoder &&
           wanted >= static_cast<std::streamsize>(sizeof block_);
}

// Up to `most` bytes, fewer only at the end of the input: those at hand first, then
// large reads straight into `into` where the input allows, else a block at a time.
std::streamsize input_buffer::xsgetn(char* into, std::streamsize most)
{
    std::streamsize got = 0;
    while (got < most) {
        if (const std::streamsize held = egptr() - gptr(); held > 0) {
            const std::streamsize take = std::min(held, most - got);
            std::memcpy(into + got, gptr(), static_cast<std::size_t>(take));
            gbump(static_cast<int>(take));
            got += take;
        } else if (reads_straight(most - got)) {
            const std::size_t n = read_some(fd_, into + got, static_cast<std::size_t>(most - got));
            ended_ = n == 0;
            if (ended_)
                break;
            got += static_cast<std::streamsize>(n);
        } else if (traits_type::eq_int_type(underflow(), traits_type::eof())) {
            break;
        }
    }
    return got;
}

input_buffer::int_type input_buffer::underflow()
{
    if (ended_)
        return traits_type::eof();
    if (packed_.decoder)
        return decoded_underflow();
    std::size_t n = read_some(fd_, block_, sizeof block_);
    if (sniff_) {
        n = sniff(n);
        if (packed_.decoder)
            return decoded_underflow();
    }
    if (n == 0) {
        ended_ = true;
        return traits_type::eof();
    }
    if (terminal_ && echoed_)
        echoed_(block_[n - 1] == '\n');
    setg(block_, block_, block_ + n);
    return traits_type::to_int_type(block_[0]);
}

// Reads on while the first `n` bytes could yet begin compressed input; when they do begin
// it, its decoder takes them. The bytes of the first block.
std::size_t input_buffer::sniff(std::size_t n)
{
    sniff_ = false;
    sniffed s = sniff_compression({block_, n});
    while (s.more_needed) {
        const std::size_t more = read_some(fd_, block_ + n, sizeof block_ - n);
        if (more == 0) {
            ended_ = true;
            break;
        }
        n += more;
        s = sniff_compression({block_, n});
    }
    if (s.format != compression::none) {
        packed_.decoder = open_decoder(s.format);
        packed_.bytes.assign(block_, block_ + sizeof block_);
        packed_.end = n;
    }
    return n;
}

// A block of decoded input: decoded on to a full block or to the input's end, so that
// input cut short is found before its last block is handed out.
input_buffer::int_type input_buffer::decoded_underflow()
{
    std::size_t made = 0;
    bool done = false;
    while (made < sizeof block_ && !done) {
        refill(packed_, fd_);
        const std::span<const char> in(packed_.bytes.data() + packed_.begin, packed_.end - packed_.begin);
        const decoded step = decode(*packed_.decoder, in, {block_ + made, sizeof block_ - made}, packed_.read_all);
        packed_.begin += step.used;
        made += step.made;
        done = step.done;
    }
    ended_ = done;
    if (made == 0)
        return traits_type::eof();
    setg(block_, block_, block_ + made);
    return traits_type::to_int_type(block_[0]);
}

}  // namespace groupstat

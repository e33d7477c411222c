#include "io/input_buffer.h"

#include <cerrno>
#include <ios>
#include <span>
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

}  // namespace

input_buffer::input_buffer(int fd) : fd_(fd), terminal_(isatty(fd) == 1), sniff_(!terminal_) {}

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

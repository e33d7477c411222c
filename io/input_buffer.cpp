#include "io/input_buffer.h"

#include <cerrno>
#include <ios>
#include <system_error>
#include <unistd.h>

namespace groupstat {

input_buffer::input_buffer(int fd) : fd_(fd), terminal_(isatty(fd) == 1) {}

input_buffer::int_type input_buffer::underflow()
{
    if (ended_)
        return traits_type::eof();
    ssize_t n;
    do
        n = read(fd_, block_, sizeof block_);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        throw std::ios_base::failure("read", std::error_code(errno, std::system_category()));
    if (n == 0) {
        ended_ = true;
        return traits_type::eof();
    }
    if (terminal_ && echoed_)
        echoed_(block_[n - 1] == '\n');
    setg(block_, block_, block_ + n);
    return traits_type::to_int_type(block_[0]);
}

}  // namespace groupstat

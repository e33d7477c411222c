// The program's input, read straight from its file descriptor a block at a time, and
// decoded as it is read when it is gzip, zstd or xz.
#pragma once

#include <cstddef>
#include <functional>
#include <streambuf>
#include <utility>
#include <vector>

#include "io/decompress.h"

namespace groupstat {

// Compressed bytes read and not yet decoded, and the decoder they go to.
struct packed_input {
    decoder_handle decoder;
    std::vector<char> bytes;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool read_all = false;  // a read has returned end of input
};

// Once a read has returned end of input the input has ended for good: at a terminal a
// second Ctrl-D is not needed. A failed read throws std::ios_base::failure carrying the
// system's error code, corrupt or truncated compressed input one carrying a
// decompress_fault. At a terminal every block read is told to `on_echo`'s function: the
// terminal has echoed it, ending a line or not. A terminal is never compressed.
// A pipe is widened to hold up to a megabyte, and a large sgetn of plain input reads
// straight into the caller's memory.
class input_buffer : public std::streambuf {
public:
    explicit input_buffer(int fd);
    void on_echo(std::function<void(bool ended_line)> echoed) { echoed_ = std::move(echoed); }

protected:
    int_type underflow() override;
    std::streamsize xsgetn(char* into, std::streamsize most) override;

private:
    bool reads_straight(std::streamsize wanted) const;
    std::size_t sniff(std::size_t n);
    int_type decoded_underflow();

    int fd_;
    bool terminal_;
    bool ended_ = false;
    bool sniff_;  // the first block is still to be looked at
    std::function<void(bool)> echoed_;
    packed_input packed_;  // compressed input only
    char block_[1 << 16];
};

}  // namespace groupstat

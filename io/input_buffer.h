// The program's input, read straight from its file descriptor a block at a time.
#pragma once

#include <functional>
#include <streambuf>
#include <utility>

namespace groupstat {

// Once a read has returned end of input the input has ended for good: at a terminal a
// second Ctrl-D is not needed. A failed read throws std::ios_base::failure carrying the
// system's error code. At a terminal every block read is told to `on_echo`'s function:
// the terminal has echoed it, ending a line or not.
class input_buffer : public std::streambuf {
public:
    explicit input_buffer(int fd);
    void on_echo(std::function<void(bool ended_line)> echoed) { echoed_ = std::move(echoed); }

protected:
    int_type underflow() override;

private:
    int fd_;
    bool terminal_;
    bool ended_ = false;
    std::function<void(bool)> echoed_;
    char block_[1 << 16];
};

}  // namespace groupstat

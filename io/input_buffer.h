// The program's input, read straight from its file descriptor a block at a time.
#pragma once

#include <streambuf>

namespace groupstat {

// Once a read has returned end of input the input has ended for good: at a terminal a
// second Ctrl-D is not needed. A failed read throws std::ios_base::failure carrying the
// system's error code. At a terminal every block read is reported to the console, whose
// echo it was.
class input_buffer : public std::streambuf {
public:
    explicit input_buffer(int fd);

protected:
    int_type underflow() override;

private:
    int fd_;
    bool terminal_;
    bool ended_ = false;
    char block_[1 << 16];
};

}  // namespace groupstat

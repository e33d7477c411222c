// A regular file read a block at a time with pread, by many threads at once and straight
// into the buffer each block is read from: a block is the lines that start in its bytes,
// whole.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "io/file_stamp.h"
#include "io/line_reader.h"

namespace groupstat {

// The file descriptor a stream reads, kept with the stream by whoever opened it, so that a
// reading may read a regular file by blocks itself; -1 where none was kept.
void keep_input_fd(std::istream& in, int fd);
int kept_input_fd(std::istream& in);

// The bytes of a regular file still to be read, from a line's start to the file's size
// when its reading by blocks began, in blocks of `block` bytes.
struct file_blocks {
    int fd = -1;
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    std::size_t block = 0;
};

// Where the rest of `in` lies, past what `lines` has handed out, when `in` reads a regular
// file that is not compressed, whose lines `lines` found to end in LF; none otherwise, and
// the rest is to be read through `lines`.
std::optional<file_blocks> rest_of_file(std::istream& in, const line_reader& lines, std::size_t block);

std::uint64_t block_count(const file_blocks& f);

// The room a block's buffer takes to read a block of `f`, unless its last line runs on
// further.
std::size_t block_room(const file_blocks& f);

// Where `in` begins to read a regular file that is not compressed, with the file's stamp
// then, so that it can be read again from there; none for any other input, or once
// reading has begun.
struct file_origin {
    int fd = -1;
    std::uint64_t offset = 0;
    file_stamp stamp;
};
std::optional<file_origin> origin_of(std::istream& in);

enum class block_read {
    whole,
    long_line,  // its last line runs on past what a block may hold: the rest is read another way
    shrank,     // the file ended before the block did
    failed,     // the system's error in `error`
};

// A block's text, where it lies in the file, and how its reading went.
struct file_block {
    block_read state = block_read::whole;
    int error = 0;
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    std::string_view text;
};

// Block `k`: from the first line start among its bytes to the line end at or past its
// last byte (or the file's end), read into `buffer`, which is kept for the next block.
// A block in which no line starts is empty.
file_block read_file_block(const file_blocks& f, std::uint64_t k, std::string& buffer);

// A file from an offset on, for the ordinary reading of what blocks leave; a failed read
// throws std::ios_base::failure with the system's error code, as the input's buffer does.
class file_rest : public std::streambuf {
public:
    file_rest(int fd, std::uint64_t offset);

protected:
    int_type underflow() override;

private:
    int fd_;
    std::uint64_t offset_;
    std::vector<char> block_;
};

}  // namespace groupstat

// A regular file read by blocks: each block is the lines that start in it, whole, so the
// blocks in order are the file once over; the rest is found past what the ordinary
// reading took; a file that shrinks is told, not read short.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <istream>
#include <string>
#include <unistd.h>

#include "base/limits.h"
#include "io/file_blocks.h"
#include "io/input_buffer.h"
#include "io/line_reader.h"

namespace groupstat {
namespace {

// A file of its own for a test, opened for reading.
struct temp_file {
    std::string path;
    int fd = -1;
    explicit temp_file(const std::string& bytes)
    {
        char name[] = "/tmp/file_blocks_XXXXXX";
        const int out = mkstemp(name);
        path = name;
        EXPECT_EQ(write(out, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(out);
        fd = open(name, O_RDONLY);
    }
    ~temp_file()
    {
        close(fd);
        unlink(path.c_str());
    }
};

// Every block's text in turn, each checked to begin at a line start and end at a line end.
std::string blocks_joined(const file_blocks& f, const std::string& bytes, const char* name)
{
    std::string joined;
    std::string buffer;
    for (std::uint64_t k = 0; k < block_count(f); ++k) {
        const file_block b = read_file_block(f, k, buffer);
        EXPECT_EQ(b.state, block_read::whole) << name << " block " << k;
        EXPECT_EQ(std::string(b.text), bytes.substr(b.begin, b.end - b.begin)) << name << " block " << k;
        EXPECT_TRUE(b.text.empty() || b.begin == f.begin || bytes[b.begin - 1] == '\n') << name << " block " << k;
        EXPECT_TRUE(b.text.empty() || b.end == bytes.size() || bytes[b.end - 1] == '\n') << name << " block " << k;
        joined += b.text;
    }
    return joined;
}

TEST(FileBlocks, BlocksInOrderAreTheFileOnceOver)
{
    const struct {
        const char* name;
        std::string bytes;
        std::uint64_t begin;
    } cases[] = {
        {"short lines", "1.5\n2\n3.25\n4\n5\n66\n7\n", 0},
        {"no line end at the end", "1 2 3\n44 5\n6", 0},
        {"CRLF", "1\r\n22\r\n333\r\n4\r\n", 0},
        {"a line over many blocks", "1\n2222222222222222222222 3 4 5 6\n7\n8\n", 0},
        {"blank lines", "\n\n1\n\n\n2\n\n", 0},
        {"from past a header", "x,y\n1,2\n3,4\n55,66\n7,8\n", 4},
        {"one line", "12345", 0},
    };
    for (const auto& c : cases)
        for (std::size_t block = 1; block <= c.bytes.size() + 1; ++block) {
            const temp_file file(c.bytes);
            const file_blocks f{file.fd, c.begin, c.bytes.size(), block};
            EXPECT_EQ(blocks_joined(f, c.bytes, c.name), c.bytes.substr(c.begin)) << c.name << ", block " << block;
        }
}

TEST(FileBlocks, AFileThatShrankIsTold)
{
    const std::string bytes(1000, '\n');
    const temp_file file(bytes);
    const file_blocks f{file.fd, 0, bytes.size(), 100};
    ASSERT_EQ(truncate(file.path.c_str(), 450), 0);
    std::string buffer;
    EXPECT_EQ(read_file_block(f, 3, buffer).state, block_read::whole);
    EXPECT_EQ(read_file_block(f, 4, buffer).state, block_read::shrank);
    EXPECT_EQ(read_file_block(f, 9, buffer).state, block_read::shrank);
    // Cut a few bytes before a block's end: most of it is there, and it is still told.
    ASSERT_EQ(truncate(file.path.c_str(), 390), 0);
    EXPECT_EQ(read_file_block(f, 3, buffer).state, block_read::shrank);
}

TEST(FileBlocks, ALineLongerThanABlockMayHoldIsLeftToAnotherReading)
{
    const std::string bytes = "1\n" + std::string(limits::file_block + line_piece + 10, '7') + "\n2\n";
    const temp_file file(bytes);
    const file_blocks f{file.fd, 0, bytes.size(), limits::file_block};
    std::string buffer;
    const file_block b = read_file_block(f, 0, buffer);
    EXPECT_EQ(b.state, block_read::long_line);
    EXPECT_EQ(b.begin, 0U);  // the rest is the block's lines on, none of them read yet
}

// The lines the ordinary reading took, then where the rest of the input lies.
std::optional<file_blocks> rest_after_lines(std::istream& in, int lines_read)
{
    line_reader lines = make_line_reader(in.rdbuf());
    std::string_view line;
    for (int k = 0; k < lines_read; ++k)
        EXPECT_TRUE(next_line(lines, line));
    return rest_of_file(in, lines, 64);
}

TEST(FileBlocks, TheRestBeginsPastWhatTheOrdinaryReadingTook)
{
    const std::string bytes = "\xef\xbb\xbfx\n1\n22\n333\n";
    const temp_file file(bytes);
    input_buffer buffer(file.fd);
    std::istream in(&buffer);
    EXPECT_FALSE(rest_after_lines(in, 1).has_value()) << "no descriptor kept";
    ASSERT_EQ(lseek(file.fd, 0, SEEK_SET), 0);
    input_buffer again(file.fd);
    std::istream kept(&again);
    keep_input_fd(kept, file.fd);
    const std::optional<file_blocks> rest = rest_after_lines(kept, 2);
    ASSERT_TRUE(rest.has_value());
    EXPECT_EQ(rest->begin, 7U);
    EXPECT_EQ(rest->end, bytes.size());
}

TEST(FileBlocks, CompressedFilesAndPipesAreReadTheOrdinaryWay)
{
    const temp_file gzip(std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + "rest");
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    ASSERT_EQ(write(pipe_ends[1], "1\n2\n", 4), 4);
    close(pipe_ends[1]);
    for (const int fd : {gzip.fd, pipe_ends[0]}) {
        std::stringbuf none("1\n2\n");
        std::istream in(&none);
        keep_input_fd(in, fd);
        line_reader lines = make_line_reader(in.rdbuf());
        std::string_view line;
        EXPECT_TRUE(next_line(lines, line));
        EXPECT_FALSE(rest_of_file(in, lines, 64).has_value()) << "fd " << fd;
    }
    close(pipe_ends[0]);
}

}  // namespace
}  // namespace groupstat

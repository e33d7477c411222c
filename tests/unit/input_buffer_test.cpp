// The program's input read from a pipe or a file: every byte once and in order whatever
// the sizes read and written, compressed input decoded, a widened pipe, read errors thrown
// with their code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <ios>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "case_name.h"
#include "io/input_buffer.h"

namespace groupstat {
namespace {

// Bytes that show a byte out of place: lines of numbers counting up.
std::string numbered(std::size_t bytes)
{
    std::string text;
    for (std::size_t k = 0; text.size() < bytes; ++k)
        text += std::to_string(k) + '\n';
    text.resize(bytes);
    return text;
}

// Whether `got` is `want`, else where they part (a diff of megabytes would swamp the log).
testing::AssertionResult same_bytes(const std::string& got, const std::string& want)
{
    if (got == want)
        return testing::AssertionSuccess();
    const auto parted = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
    return testing::AssertionFailure() << got.size() << " bytes, not " << want.size() << "; they part at byte "
                                       << (parted.first - got.begin());
}

std::string gzipped(const std::string& plain)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string packed(deflateBound(&z, plain.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    packed.resize(z.total_out);
    deflateEnd(&z);
    return packed;
}

// Everything `buffer` gives, `first` bytes a byte at a time and then sgetn's of `most`;
// each sgetn but the last must give all it asked for.
std::string read_all(input_buffer& buffer, std::size_t first, std::size_t most)
{
    std::string got;
    for (std::size_t k = 0; k < first && buffer.sgetc() != std::char_traits<char>::eof(); ++k)
        got += static_cast<char>(buffer.sbumpc());
    std::vector<char> chunk(most);
    for (std::streamsize n; (n = buffer.sgetn(chunk.data(), static_cast<std::streamsize>(most))) > 0;) {
        got.append(chunk.data(), static_cast<std::size_t>(n));
        if (static_cast<std::size_t>(n) < most) {
            EXPECT_EQ(buffer.sgetn(chunk.data(), 1), 0) << "a short sgetn before the end";
            break;
        }
    }
    return got;
}

// `bytes` written to a pipe `pieces` bytes at a time by a thread of its own, read as
// read_all does.
std::string through_pipe(const std::string& bytes, std::size_t pieces, std::size_t first, std::size_t most)
{
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    std::thread writer([&] {
        for (std::size_t at = 0; at < bytes.size(); at += pieces)
            EXPECT_GT(write(ends[1], bytes.data() + at, std::min(pieces, bytes.size() - at)), 0);
        close(ends[1]);
    });
    std::string got;
    {
        input_buffer buffer(ends[0]);
        got = read_all(buffer, first, most);
    }
    writer.join();
    close(ends[0]);
    return got;
}

struct pipe_case {
    const char* name;
    std::size_t bytes;
    std::size_t pieces;  // written at once
    std::size_t first;   // read a byte at a time before the sgetn's
    std::size_t most;    // of each sgetn
    bool gzip = false;
};

void PrintTo(const pipe_case& c, std::ostream* os) { *os << c.name; }

class PipeReading : public testing::TestWithParam<pipe_case> {};

TEST_P(PipeReading, GivesEveryByteOnceInOrder)
{
    const pipe_case& c = GetParam();
    const std::string plain = numbered(c.bytes);
    EXPECT_TRUE(same_bytes(through_pipe(c.gzip ? gzipped(plain) : plain, c.pieces, c.first, c.most), plain));
}

INSTANTIATE_TEST_SUITE_P(
    InputBuffer, PipeReading,
    testing::Values(pipe_case{"large reads of small writes", 5 << 20, 4096, 0, 1 << 20},
                    pipe_case{"large reads of large writes", 5 << 20, 3 << 20, 0, 1 << 20},
                    pipe_case{"bytes at hand then large reads", 3 << 20, 65536, 70000, (1 << 20) + 7},
                    pipe_case{"reads smaller than a block", 1 << 20, 10000, 3, 1000},
                    pipe_case{"one byte", 1, 1, 0, 1 << 20}, pipe_case{"nothing", 0, 1, 0, 1 << 20},
                    pipe_case{"gzip in large reads", 4 << 20, 8192, 0, 1 << 20, true},
                    pipe_case{"gzip a byte at a time first", 1 << 20, 8192, 100000, 1 << 18, true}),
    case_name{});

TEST(InputBuffer, ReadsAFileInLargeReads)
{
    const std::string plain = numbered((3 << 20) + 11);
    char name[] = "/tmp/input_buffer_testXXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    unlink(name);
    ASSERT_EQ(write(fd, plain.data(), plain.size()), static_cast<ssize_t>(plain.size()));
    ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
    {
        input_buffer buffer(fd);
        EXPECT_TRUE(same_bytes(read_all(buffer, 5, 1 << 20), plain));
    }
    close(fd);
}

TEST(InputBuffer, WidensAPipeToAMegabyteWithinTheSystemsMost)
{
    long most = 1 << 20;
    std::ifstream("/proc/sys/fs/pipe-max-size") >> most;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const input_buffer buffer(ends[0]);
    EXPECT_GE(fcntl(ends[0], F_GETPIPE_SZ), std::min(most, 1L << 20));
    close(ends[0]);
    close(ends[1]);
}

// A read that fails, in the first block or in a large read after it, throws the system's
// error code.
TEST(InputBuffer, AFailedReadThrowsItsErrorCode)
{
    for (const bool after_first : {false, true}) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        ASSERT_EQ(write(ends[1], "1\n2\n", 4), 4);
        input_buffer buffer(ends[0]);
        if (after_first) {
            EXPECT_EQ(buffer.sbumpc(), '1');
        }
        ASSERT_EQ(dup2(ends[1], ends[0]), ends[0]);  // reads of a write end fail: EBADF
        std::vector<char> chunk(1 << 20);
        try {
            if (after_first)
                buffer.sgetn(chunk.data(), 3);
            buffer.sgetn(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            ADD_FAILURE() << "no failure, after the first block: " << after_first;
        } catch (const std::ios_base::failure& failure) {
            EXPECT_EQ(failure.code(), std::error_code(EBADF, std::system_category()));
        }
        close(ends[0]);
        close(ends[1]);
    }
}

}  // namespace
}  // namespace groupstat

// libFuzzer target: any bytes as the program's input, read through its input buffer as
// the data modes read it. Compressed or not, reading ends, at the end of input or at one
// std::ios_base::failure of the decompress category; plain input reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <ios>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "io/decompress.h"
#include "io/input_buffer.h"

namespace {

// Decoded input read at most: a small input may stand for a great deal, and past this
// much there is nothing new to find.
constexpr std::size_t most_read = std::size_t{64} << 20;

// The bytes in a file of their own, read from its start, as a FILE operand is.
int file_of(const std::uint8_t* data, std::size_t size)
{
    const int fd = memfd_create("decompress_fuzz", MFD_CLOEXEC);
    if (fd < 0)
        __builtin_trap();
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0)
            __builtin_trap();
        done += static_cast<std::size_t>(n);
    }
    if (lseek(fd, 0, SEEK_SET) != 0)
        __builtin_trap();
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = file_of(data, size);
    const groupstat::sniffed kind = groupstat::sniff_compression({reinterpret_cast<const char*>(data), size});
    std::string got;
    bool failed = false;
    {
        groupstat::input_buffer buffer(fd);
        char chunk[1 << 12];
        try {
            for (std::streamsize n; got.size() < most_read && (n = buffer.sgetn(chunk, sizeof chunk)) > 0;)
                got.append(chunk, static_cast<std::size_t>(n));
        } catch (const std::ios_base::failure& failure) {
            if (failure.code().category() != groupstat::decompress_category())
                __builtin_trap();
            failed = true;
        }
    }
    (void)close(fd);
    const bool plain = kind.format == groupstat::compression::none;
    if (plain && size <= most_read && (failed || got != std::string(reinterpret_cast<const char*>(data), size)))
        __builtin_trap();
    return 0;
}

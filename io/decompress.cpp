#include "io/decompress.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <ios>
#include <new>
#include <string>
#include <thread>

#include "base/limits.h"

#define ZLIB_CONST
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

namespace groupstat {

struct decoder {
    compression format = compression::none;  // whose library state this is
    z_stream gz{};
    ZSTD_DCtx* zstd = nullptr;
    lzma_stream xz = LZMA_STREAM_INIT;
    bool open = false;  // gzip and zstd: inside a member or frame
};

namespace {

// A format's magic bytes; the first is compared under `first_mask`, for zstd's skippable
// frames (0x184D2A50 to 0x184D2A5F, least significant byte first), which may open a file.
struct magic {
    compression format;
    std::array<unsigned char, 6> bytes;
    std::size_t length;
    unsigned char first_mask;
};

constexpr std::array<magic, 4> magics{{
    {compression::gzip, {0x1f, 0x8b}, 2, 0xff},
    {compression::zstd, {0x28, 0xb5, 0x2f, 0xfd}, 4, 0xff},
    {compression::zstd, {0x50, 0x2a, 0x4d, 0x18}, 4, 0xf0},
    {compression::xz, {0xfd, '7', 'z', 'X', 'Z', 0x00}, 6, 0xff},
}};

// Whether `start` agrees with the magic bytes as far as both go.
bool agrees(const magic& m, std::span<const char> start)
{
    const std::size_t n = std::min(start.size(), m.length);
    for (std::size_t i = 0; i < n; ++i) {
        const auto mask = i == 0 ? m.first_mask : static_cast<unsigned char>(0xff);
        if ((static_cast<unsigned char>(start[i]) & mask) != m.bytes[i])
            return false;
    }
    return true;
}

class decompress_errors : public std::error_category {
public:
    [[nodiscard]] const char* name() const noexcept override { return "decompress"; }
    [[nodiscard]] std::string message(int fault) const override
    {
        switch (static_cast<decompress_fault>(fault)) {
        case decompress_fault::corrupt_gzip:
            return "corrupt gzip data";
        case decompress_fault::truncated_gzip:
            return "truncated gzip stream";
        case decompress_fault::corrupt_zstd:
            return "corrupt zstd data";
        case decompress_fault::truncated_zstd:
            return "truncated zstd stream";
        case decompress_fault::zstd_window:
            return "zstd data needs a window larger than 128 MiB";
        case decompress_fault::corrupt_xz:
            return "corrupt xz data";
        case decompress_fault::truncated_xz:
            return "truncated xz stream";
        }
        return "unreadable compressed data";
    }
};

[[noreturn]] void fail(decompress_fault fault) { throw std::ios_base::failure("decompress", make_error_code(fault)); }

// The libraries count in 32 bits where a span counts in 64.
unsigned clamped(std::size_t n) { return static_cast<unsigned>(std::min<std::size_t>(n, UINT_MAX)); }

// With `last` and nothing more to do: done at a member's end, else the input was cut short.
void close_at_end(const decoder& d, decoded& step, bool last, decompress_fault truncated)
{
    if (!last || step.used > 0 || step.made > 0)
        return;
    if (d.open)
        fail(truncated);
    step.done = true;
}

decoded decode_gzip(decoder& d, std::span<const char> in, std::span<char> out, bool last)
{
    z_stream& z = d.gz;
    z.next_in = reinterpret_cast<const Bytef*>(in.data());
    z.avail_in = clamped(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = clamped(out.size());
    const unsigned in_before = z.avail_in;
    const unsigned out_before = z.avail_out;
    const int r = inflate(&z, Z_NO_FLUSH);
    decoded step{in_before - z.avail_in, out_before - z.avail_out};
    if (r == Z_MEM_ERROR)
        throw std::bad_alloc();
    if (r != Z_OK && r != Z_BUF_ERROR && r != Z_STREAM_END)
        fail(decompress_fault::corrupt_gzip);
    if (step.used > 0)
        d.open = true;
    if (r == Z_STREAM_END) {
        d.open = false;  // the next member, if any, starts afresh
        (void)inflateReset(&z);
    }
    close_at_end(d, step, last, decompress_fault::truncated_gzip);
    return step;
}

decoded decode_zstd(decoder& d, std::span<const char> in, std::span<char> out, bool last)
{
    ZSTD_inBuffer from{in.data(), in.size(), 0};
    ZSTD_outBuffer to{out.data(), out.size(), 0};
    const std::size_t r = ZSTD_decompressStream(d.zstd, &to, &from);
    if (ZSTD_isError(r)) {
        const ZSTD_ErrorCode code = ZSTD_getErrorCode(r);
        if (code == ZSTD_error_memory_allocation)
            throw std::bad_alloc();
        fail(code == ZSTD_error_frameParameter_windowTooLarge ? decompress_fault::zstd_window
                                                              : decompress_fault::corrupt_zstd);
    }
    decoded step{from.pos, to.pos};
    if (step.used > 0 || step.made > 0)
        d.open = r != 0;  // 0: a frame decoded and handed out whole
    close_at_end(d, step, last, decompress_fault::truncated_zstd);
    return step;
}

decoded decode_xz(decoder& d, std::span<const char> in, std::span<char> out, bool last)
{
    lzma_stream& s = d.xz;
    s.next_in = reinterpret_cast<const std::uint8_t*>(in.data());
    s.avail_in = in.size();
    s.next_out = reinterpret_cast<std::uint8_t*>(out.data());
    s.avail_out = out.size();
    const lzma_ret r = lzma_code(&s, last ? LZMA_FINISH : LZMA_RUN);
    decoded step{in.size() - s.avail_in, out.size() - s.avail_out, r == LZMA_STREAM_END};
    if (r == LZMA_MEM_ERROR)
        throw std::bad_alloc();
    // No way on: at the end the input was cut short; before it, the data is wrong.
    if (r == LZMA_BUF_ERROR || (last && r == LZMA_OK && step.used == 0 && step.made == 0))
        fail(last ? decompress_fault::truncated_xz : decompress_fault::corrupt_xz);
    if (r != LZMA_OK && r != LZMA_STREAM_END)
        fail(decompress_fault::corrupt_xz);
    return step;
}

// xz decodes the blocks of a stream written in blocks on threads of its own, in at most a
// quarter of the machine's memory; a stream of one block is decoded in turn.
const lzma_mt& xz_threads()
{
    static const lzma_mt options = [] {
        lzma_mt mt{};
        mt.flags = LZMA_CONCATENATED;
        mt.threads = std::clamp(std::thread::hardware_concurrency(), 1U, limits::reading_threads);
        mt.memlimit_threading = lzma_physmem() / 4;
        mt.memlimit_stop = UINT64_MAX;
        return mt;
    }();
    return options;
}

}  // namespace

sniffed sniff_compression(std::span<const char> start)
{
    sniffed s;
    if (start.empty())
        return s;
    for (const magic& m : magics) {
        if (!agrees(m, start))
            continue;
        if (start.size() >= m.length)
            return {m.format, false};
        s.more_needed = true;
    }
    return s;
}

const std::error_category& decompress_category()
{
    static const decompress_errors category;
    return category;
}

std::error_code make_error_code(decompress_fault fault) { return {static_cast<int>(fault), decompress_category()}; }

void decoder_free::operator()(decoder* d) const
{
    switch (d->format) {
    case compression::gzip:
        (void)inflateEnd(&d->gz);
        break;
    case compression::zstd:
        ZSTD_freeDCtx(d->zstd);
        break;
    case compression::xz:
        lzma_end(&d->xz);
        break;
    case compression::none:
        break;
    }
    delete d;
}

// zlib reads gzip members alone (15 + 16: the largest window, gzip's header); libzstd keeps
// its default limit of a 128 MiB window, the zstd tool's; xz reads the streams of an input
// in a row, with the memory they ask for.
decoder_handle open_decoder(compression format)
{
    decoder_handle d(new decoder);
    d->format = format;  // freed as this format's even when not made
    bool made = false;
    switch (format) {
    case compression::gzip:
        made = inflateInit2(&d->gz, 15 + 16) == Z_OK;
        break;
    case compression::zstd:
        made = (d->zstd = ZSTD_createDCtx()) != nullptr;
        break;
    case compression::xz:
        made = lzma_stream_decoder_mt(&d->xz, &xz_threads()) == LZMA_OK;
        break;
    case compression::none:
        return nullptr;
    }
    if (!made)
        throw std::bad_alloc();
    return d;
}

decoded decode(decoder& d, std::span<const char> in, std::span<char> out, bool last)
{
    switch (d.format) {
    case compression::gzip:
        return decode_gzip(d, in, out, last);
    case compression::zstd:
        return decode_zstd(d, in, out, last);
    case compression::xz:
        return decode_xz(d, in, out, last);
    case compression::none:
        break;
    }
    return {};
}

}  // namespace groupstat

// Compressed input: gzip, zstd and xz, told by their first bytes and decoded with zlib,
// libzstd and liblzma as the input is read.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <system_error>

namespace groupstat {

enum class compression { none, gzip, zstd, xz };

// What the first bytes of an input are. `more_needed` when they are too few to tell: they
// begin a compressed format's magic bytes but do not yet hold all of them.
struct sniffed {
    compression format = compression::none;
    bool more_needed = false;
};
sniffed sniff_compression(std::span<const char> start);

// Why compressed input could not be read, told in "cannot read NAME: ..." messages.
enum class decompress_fault {
    corrupt_gzip = 1,
    truncated_gzip,
    corrupt_zstd,
    truncated_zstd,
    zstd_window,
    corrupt_xz,
    truncated_xz,
};
const std::error_category& decompress_category();
std::error_code make_error_code(decompress_fault fault);

// The state of one input's decoding, the library's own.
struct decoder;
struct decoder_free {
    void operator()(decoder* d) const;
};
using decoder_handle = std::unique_ptr<decoder, decoder_free>;

decoder_handle open_decoder(compression format);

// What one step of decoding did: compressed bytes used, plain bytes made, and whether the
// input is done (only with `last`: it closed at the end of a member, frame or stream).
struct decoded {
    std::size_t used = 0;
    std::size_t made = 0;
    bool done = false;
};

// Decodes `in` into `out` as far as both allow; `last` says no more compressed bytes come
// after `in`. Members, frames or streams in a row are one input. Corrupt data, or with
// `last` an input that stops inside a member, throws std::ios_base::failure with a
// decompress_fault; a library out of memory throws std::bad_alloc.
decoded decode(decoder& d, std::span<const char> in, std::span<char> out, bool last);

}  // namespace groupstat

// A regular file read once more from where its reading began: back to its origin, read
// through a fresh buffer, and refused when it changed meanwhile.
#pragma once

#include <istream>
#include <memory>
#include <optional>
#include <string>

#include "base/outcome.h"
#include "io/file_blocks.h"
#include "io/file_stamp.h"
#include "io/input_buffer.h"

namespace groupstat {

// Back to the file's origin for another reading, what the reading before freed given back
// to the system first, so that readings one after another take no more room than one.
std::optional<run_error> back_to_origin(const std::string& input, const file_origin& origin);

// The file once more from its origin, read by `read` from a stream over it; a file that
// changed meanwhile is told rather than what `read` made of it.
template <typename T, typename Read>
outcome<T> read_from_origin(const std::string& input, const file_origin& origin, Read read)
{
    if (std::optional<run_error> error = back_to_origin(input, origin))
        return *error;
    const auto buffer = std::make_unique<input_buffer>(origin.fd);
    std::istream in(buffer.get());
    outcome<T> got = read(in);
    if (!unchanged_since(origin.fd, origin.stamp))
        return file_changed(input);
    return got;
}

}  // namespace groupstat

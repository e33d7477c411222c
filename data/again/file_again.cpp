/*
 * Rewinds an already open descriptor to its recorded offset, returning a failed seek as an error.
 */
#include "data/again/file_again.h"

#include <cerrno>
#include <cstring>
#include <malloc.h>
#include <unistd.h>

namespace groupstat {

std::optional<run_error> back_to_origin(const std::string& input, const file_origin& origin)
{
    (void)malloc_trim(0);
    // The offset is absolute, so where the previous reading stopped does not matter.
    if (lseek(origin.fd, static_cast<off_t>(origin.offset), SEEK_SET) < 0)
        return run_error{input + ": " + std::strerror(errno), 1};
    return std::nullopt;
}

}  // namespace groupstat

#include "data/again/file_again.h"

#include <cerrno>
#include <cstring>
#include <malloc.h>
#include <unistd.h>

namespace groupstat {

run_error file_changed(const std::string& input)
{
    return run_error{input + ": the file changed while it was read", 1};
}

std::optional<run_error> back_to_origin(const std::string& input, const file_origin& origin)
{
    (void)malloc_trim(0);
    if (lseek(origin.fd, static_cast<off_t>(origin.offset), SEEK_SET) < 0)
        return run_error{input + ": " + std::strerror(errno), 1};
    return std::nullopt;
}

}  // namespace groupstat

/*
 * Failures travel as -1 plus errno, whose value the caller can hand to open_failure for the
 * message.
 */
#include "io/input_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/shown_text.h"

namespace groupstat {

int open_input_file(const std::string& file)
{
    if (file == "-")
        return STDIN_FILENO;
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // open() takes a directory read-only without complaint, so it is caught here; errno is set
    // after close(), which may change it.
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        (void)close(fd);
        fd = -1;
        errno = EISDIR;
    }
    return fd;
}

void close_input_file(int fd)
{
    if (fd >= 0 && fd != STDIN_FILENO)
        (void)close(fd);
}

std::string open_failure(const std::string& file, int error)
{
    return "cannot open '" + shown_text(file) + "': " + std::strerror(error);
}

}  // namespace groupstat

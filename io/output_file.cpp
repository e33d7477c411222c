#include "io/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace groupstat {

namespace {

bool write_all(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string reason() { return std::strerror(errno); }

// A device or a FIFO: written in place, as nothing can be renamed over it.
bool write_in_place(const std::string& path, const std::string& text, std::string& error)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || !write_all(fd, text)) {
        error = reason();
        if (fd >= 0)
            (void)close(fd);
        return false;
    }
    if (close(fd) != 0) {
        error = reason();
        return false;
    }
    return true;
}

// The mode a new file gets from the umask, or the one the file it replaces has.
mode_t file_mode(bool exists, const struct stat& st)
{
    if (exists)
        return st.st_mode & 07777;
    const mode_t mask = umask(0);
    (void)umask(mask);
    return 0666 & ~mask;
}

// A temporary file beside the target, renamed over it once written and synced.
bool write_beside(const std::string& path, const std::string& text, mode_t mode, std::string& error)
{
    std::vector<char> temporary(path.begin(), path.end());
    const char suffix[] = ".tmp.XXXXXX";
    temporary.insert(temporary.end(), suffix, suffix + sizeof suffix);
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = reason();
        return false;
    }
    const bool written = fchmod(fd, mode) == 0 && write_all(fd, text) && fsync(fd) == 0;
    const int saved = errno;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.data(), path.c_str()) != 0) {
        error = std::strerror(written && closed ? errno : saved);
        (void)unlink(temporary.data());
        return false;
    }
    return true;
}

}  // namespace

bool write_whole_file(const std::string& path, const std::string& text, std::string& error)
{
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        return write_in_place(path, text, error);
    return write_beside(path, text, file_mode(exists, st), error);
}

}  // namespace groupstat

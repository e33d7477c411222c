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

}  // namespace

bool write_whole_file(const std::string& path, const std::string& text, std::string& error)
{
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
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
    std::vector<char> temporary(path.begin(), path.end());
    const char suffix[] = ".tmp.XXXXXX";
    temporary.insert(temporary.end(), suffix, suffix + sizeof suffix);
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = reason();
        return false;
    }
    mode_t mode = 0;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        (void)umask(mask);
        mode = 0666 & ~mask;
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

}  // namespace groupstat

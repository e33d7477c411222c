#include "io/output_file.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "io/file_identity.h"

namespace groupstat {

namespace {

bool write_all(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;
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

// What the symbolic link `path` holds; false when it cannot be read.
bool link_text(const std::string& path, std::string& text)
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (static_cast<std::size_t>(n) < buffer.size()) {
            text.assign(buffer.data(), static_cast<std::size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The name `path` ends at: each symbolic link replaced by what it names, a relative one
// from the link's own directory. The last name need not exist: a link to a file not made
// yet names where it is to be made. A link met twice is a loop.
bool follow_links(std::string& path, std::string& error)
{
    std::vector<std::pair<dev_t, ino_t>> links;
    struct stat st {};
    while (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        const std::pair<dev_t, ino_t> link{st.st_dev, st.st_ino};
        if (std::find(links.begin(), links.end(), link) != links.end()) {
            error = std::strerror(ELOOP);
            return false;
        }
        links.push_back(link);
        std::string text;
        if (!link_text(path, text)) {
            error = reason();
            return false;
        }
        const std::size_t slash = path.rfind('/');
        if (text.starts_with('/') || slash == std::string::npos)
            path = text;
        else
            path.replace(slash + 1, std::string::npos, text);
    }
    return true;
}

// An existing file that its owner may not write, or that cannot be opened for writing, is
// not replaced. Root passes every permission check, so the mode bits are looked at too.
bool may_replace(const std::string& path, const struct stat& st, std::string& error)
{
    int fd = -1;
    if ((st.st_mode & S_IWUSR) == 0)
        errno = EACCES;
    else
        fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = reason();
        return false;
    }
    (void)close(fd);
    return true;
}

// The signals that end the program by default. While a temporary file exists they wait,
// so that one that comes ends the program only once the file is renamed or removed.
// Faults are left to whoever runs the program, as at the key wait.
const int ending_signals[] = {SIGINT,  SIGQUIT, SIGTERM, SIGHUP,    SIGUSR1, SIGUSR2,
                              SIGALRM, SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF};

// The signal mask and the action for SIGXFSZ from before the temporary file.
struct held_signals {
    sigset_t mask;
    struct sigaction file_size;
};

// Makes the ending signals wait, and SIGXFSZ ignored: a file over `ulimit -f` is then a
// failed write (EFBIG), not the end of the program.
void hold_signals(held_signals& held)
{
    sigset_t ending;
    sigemptyset(&ending);
    for (int sig : ending_signals)
        sigaddset(&ending, sig);
    pthread_sigmask(SIG_BLOCK, &ending, &held.mask);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &held.file_size);
}

// Whether an ending signal has come that will act once released: one that was not
// already blocked before, and is not ignored.
bool signal_waiting(const held_signals& held)
{
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    for (int sig : ending_signals) {
        if (sigismember(&pending, sig) != 1 || sigismember(&held.mask, sig) == 1)
            continue;
        struct sigaction current {};
        sigaction(sig, nullptr, &current);
        if (current.sa_handler != SIG_IGN)
            return true;
    }
    return false;
}

void release_signals(const held_signals& held)
{
    sigaction(SIGXFSZ, &held.file_size, nullptr);
    pthread_sigmask(SIG_SETMASK, &held.mask, nullptr);
}

// The mode a new file gets from the umask, or the one the file it replaces has.
mode_t file_mode(const struct stat* old)
{
    if (old != nullptr)
        return old->st_mode & 07777;
    const mode_t mask = umask(0);
    (void)umask(mask);
    return 0666 & ~mask;
}

// Gives the temporary file the owner (where the system allows it) and mode of the file it
// replaces, the text, and the disk; then closes it. False with errno saying why.
bool fill(int fd, const std::string& text, const struct stat* old)
{
    if (old != nullptr && fchown(fd, old->st_uid, old->st_gid) != 0) {
        // Only root may give a file away; anyone else's new file stays their own.
    }
    const bool written = fchmod(fd, file_mode(old)) == 0 && write_all(fd, text) && fsync(fd) == 0;
    const int saved = errno;
    const bool closed = close(fd) == 0;
    if (written && !closed)
        return false;
    errno = saved;
    return written;
}

// The directory a name lies in and its last part.
std::pair<std::string, std::string> directory_and_name(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::vector<char> temporary_name(const std::string& path)
{
    std::vector<char> name(path.begin(), path.end());
    const char suffix[] = ".tmp.XXXXXX";
    name.insert(name.end(), suffix, suffix + sizeof suffix);
    return name;
}

// A temporary file beside the target, renamed over it once written and synced. An ending
// signal that comes meanwhile has it removed instead, and acts once it is gone.
bool write_beside(const std::string& path, const std::string& text, const struct stat* old, std::string& error)
{
    std::vector<char> temporary = temporary_name(path);
    held_signals held{};
    hold_signals(held);
    const int fd = mkstemp(temporary.data());
    bool written = fd >= 0 && fill(fd, text, old);
    int saved = errno;
    if (written && signal_waiting(held)) {
        written = false;
        saved = EINTR;
    }
    if (written && rename(temporary.data(), path.c_str()) != 0) {
        written = false;
        saved = errno;
    }
    if (!written && fd >= 0)
        (void)unlink(temporary.data());
    release_signals(held);
    if (!written)
        error = std::strerror(saved);
    return written;
}

}  // namespace

bool write_whole_file(const std::string& path, const std::string& text, std::string& error)
{
    struct stat st {};
    const bool found = stat(path.c_str(), &st) == 0;
    if (found && !S_ISREG(st.st_mode))
        return write_in_place(path, text, error);
    if (!found && errno != ENOENT) {
        error = reason();
        return false;
    }
    std::string target = path;
    if (!follow_links(target, error))
        return false;
    const bool exists = lstat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        return write_in_place(target, text, error);
    if (exists && !may_replace(target, st, error))
        return false;
    return write_beside(target, text, exists ? &st : nullptr, error);
}

bool writes_one_file(const std::string& path, const std::string& other)
{
    const std::optional<file_identity> a = identity_of(path);
    const std::optional<file_identity> b = identity_of(other);
    if (a || b)
        return a && b && same_file(*a, *b) && keeps_contents(*a);
    // Neither is made yet: the same name in the same directory, once links are followed.
    std::string one = path;
    std::string two = other;
    std::string error;
    if (!follow_links(one, error) || !follow_links(two, error))
        return false;
    const auto [one_directory, one_name] = directory_and_name(one);
    const auto [two_directory, two_name] = directory_and_name(two);
    const std::optional<file_identity> one_place = identity_of(one_directory);
    const std::optional<file_identity> two_place = identity_of(two_directory);
    return one_name == two_name && one_place && two_place && same_file(*one_place, *two_place);
}

bool names_stream(const std::string& path, int fd)
{
    struct stat named {};
    struct stat open_file {};
    if (stat(path.c_str(), &named) != 0 || fstat(fd, &open_file) != 0)
        return false;
    return named.st_dev == open_file.st_dev && named.st_ino == open_file.st_ino;
}

namespace {

// The name a file is written at once its links are followed, its directory made absolute;
// empty when that directory cannot be told.
std::string written_name(std::string path)
{
    std::string error;
    if (!follow_links(path, error))
        return "";
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    char* absolute = realpath(directory.c_str(), nullptr);
    if (absolute == nullptr)
        return "";
    std::string name = std::string(absolute) + "/" + path.substr(slash + 1);
    std::free(absolute);
    return name;
}

}  // namespace

bool names_one_file(const std::string& a, const std::string& b)
{
    struct stat first {};
    struct stat second {};
    if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    const std::string name = written_name(a);
    return !name.empty() && name == written_name(b);
}

}  // namespace groupstat

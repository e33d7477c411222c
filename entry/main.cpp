#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "console/input_buffer.h"
#include "entry/options.h"
#include "entry/run.h"

namespace {

int usage_error(const std::string& what)
{
    (void)std::fprintf(stderr, "groupstat: %s. Try 'groupstat --help'\n", what.c_str());
    return 2;
}

// The input's file descriptor: FILE opened for reading, or standard input.
int open_input(const std::string& file, groupstat::run_options& options)
{
    if (file.empty() || file == "-")
        return STDIN_FILENO;
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        (void)close(fd);
        fd = -1;
        errno = EISDIR;
    }
    if (fd < 0) {
        (void)std::fprintf(stderr, "groupstat: cannot open '%s': %s\n", file.c_str(), std::strerror(errno));
        return -1;
    }
    options.input_name = "'" + file + "'";
    return fd;
}

}  // namespace

int main(int argc, char** argv)
{
    groupstat::command_line cl;
    std::string error;
    if (!groupstat::parse_command_line(argc, argv, cl, error))
        return usage_error(error);
    if (cl.help || cl.version) {
        const bool written =
            std::fputs(cl.help ? groupstat::help_text : "groupstat " GROUPSTAT_VERSION "\n", stdout) >= 0;
        return written && std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    const int fd = open_input(cl.file, cl.run);
    if (fd < 0)
        return 2;

    std::ios::sync_with_stdio(false);
    groupstat::input_buffer buffer(fd);
    std::istream in(&buffer);
    const groupstat::terminals tty{isatty(fd) == 1, isatty(STDOUT_FILENO) == 1, isatty(STDERR_FILENO) == 1};
    return groupstat::run(cl.run, in, std::cout, std::cerr, tty);
}

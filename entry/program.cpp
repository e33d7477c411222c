#include "entry/program.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <istream>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/format.h"
#include "base/shown_text.h"
#include "entry/command_line.h"
#include "entry/help_text.h"
#include "entry/run.h"
#include "io/file_blocks.h"
#include "io/input_buffer.h"
#include "io/input_file.h"
#include "io/output_file.h"

namespace groupstat {

namespace {

// The input's file descriptor: FILE opened for reading, or standard input for "-".
int open_input(const std::string& file, run_options& options, std::ostream& err)
{
    const int fd = open_input_file(file);
    if (file == "-")
        return fd;
    options.reading.input_name = shown_text(file);  // before ":LINE:", which sets it off
    if (fd < 0)
        err << "groupstat: " << open_failure(file, errno) << '\n';
    return fd;
}

// The picture's file must not be the input, also when standard input is redirected from
// it: refused before anything is read, so the input is left as it is.
bool picture_apart(const run_options& options, int fd, std::ostream& err)
{
    if (options.svg_file.empty() || !names_open_file(options.svg_file, fd))
        return true;
    err << "groupstat: cannot write the picture to '" << shown_text(options.svg_file) << "': it is the input\n";
    return false;
}

// The report's file must not be the input, standard output or standard error, nor the
// picture's file: refused before anything is read, so none of them is overwritten.
bool report_apart(const run_options& options, int fd, std::ostream& err)
{
    const std::string& file = options.html_file;
    if (file.empty())
        return true;
    const char* clash = names_open_file(file, fd)                                             ? "the input"
                        : names_stream(file, STDOUT_FILENO)                                   ? "standard output"
                        : names_stream(file, STDERR_FILENO)                                   ? "standard error"
                        : !options.svg_file.empty() && names_one_file(file, options.svg_file) ? "the picture's file"
                                                                                              : nullptr;
    if (clash == nullptr)
        return true;
    err << "groupstat: cannot write the report to '" << shown_text(file) << "': it is " << clash << '\n';
    return false;
}

// The FILEs after the first, each opened and closed again: one that cannot be read stops
// the run before anything is read or written. The picture and the report must be none of
// them.
bool other_files_open(const run_options& options, std::ostream& err)
{
    for (std::size_t k = 1; k < options.files.size(); ++k) {
        run_options named = options;
        const int fd = open_input(options.files[k], named, err);
        if (fd < 0)
            return false;
        const bool apart = picture_apart(options, fd, err) && report_apart(options, fd, err);
        close_input_file(fd);
        if (!apart)
            return false;
    }
    return true;
}

// --version: the name and version, the copyright, the licence as LICENSE grants it.
const char version_text[] = "groupstat " GROUPSTAT_VERSION
                            "\nCopyright (C) 2026 groupstat developers\n"
                            "License MIT: the MIT License <https://opensource.org/licenses/MIT>.\n"
                            "This is free software: you are free to change and redistribute it.\n"
                            "There is NO WARRANTY, to the extent permitted by law.\n";

// --help or --version: a failed write is reported as a run's is.
int show_text(const char* text, std::ostream& out, std::ostream& err)
{
    out << text;
    out.flush();
    if (out)
        return 0;
    err << "groupstat: could not write to standard output\n";
    return 1;
}

// Marked hot, laid with the other code every run executes: a run maps the program's code
// 64 KB at a time, and this one far off from the rest costs a whole 64 KB.
[[gnu::hot]] int run_program(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    command_line cl;
    std::string error;
    if (!parse_command_line(argc, argv, cl, error)) {
        err << wrapped_message(error) << "Try 'groupstat --help' for more information.\n";
        return 2;
    }
    if (cl.help || cl.version)
        return show_text(cl.help ? help_text : version_text, out, err);
    const int fd = open_input(cl.file, cl.options, err);
    if (fd < 0)
        return 2;
    if (!cl.options.name.empty()) {
        cl.options.reading.input_name = shown_text(cl.options.name);
    }
    if (!picture_apart(cl.options, fd, err) || !report_apart(cl.options, fd, err) ||
        !other_files_open(cl.options, err)) {
        close_input_file(fd);
        return 2;
    }
    // The input's block lives on the heap: the program also runs on a small stack.
    const auto buffer = std::make_unique<input_buffer>(fd);
    std::istream in(buffer.get());
    keep_input_fd(in, fd);
    const terminals tty{isatty(fd) == 1, isatty(STDOUT_FILENO) == 1, isatty(STDERR_FILENO) == 1};
    const int status = run(cl.options, in, out, err, tty);
    close_input_file(fd);
    return status;
}

}  // namespace

int program(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    try {
        return run_program(argc, argv, out, err);
    } catch (const std::bad_alloc&) {
        out.clear();
        err.clear();
        err << "groupstat: out of memory" << std::endl;
        return 1;
    }
}

}  // namespace groupstat

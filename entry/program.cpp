#include "entry/program.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <istream>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/format.h"
#include "base/shown_text.h"
#include "entry/command_line.h"
#include "entry/files_apart.h"
#include "entry/help_text.h"
#include "entry/run.h"
#include "io/file_blocks.h"
#include "io/file_identity.h"
#include "io/input_buffer.h"
#include "io/input_file.h"
#include "job/output_targets.h"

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

// Every FILE opened before anything is read (those after the first closed again), so that
// one that cannot be opened stops the run first; then each must be given once, and every
// file the run writes must be apart from them and from standard output and error.
bool files_apart(const run_options& options, int fd, std::ostream& err)
{
    std::vector<open_file> inputs{{options.files.front(), identity_of(fd)}};
    for (std::size_t k = 1; k < options.files.size(); ++k) {
        run_options named = options;
        const int other = open_input(options.files[k], named, err);
        if (other < 0)
            return false;
        inputs.push_back({options.files[k], identity_of(other)});
        close_input_file(other);
    }
    const std::vector<open_file> streams{{"standard output", identity_of(STDOUT_FILENO)},
                                         {"standard error", identity_of(STDERR_FILENO)}};
    std::optional<std::string> refusal = input_twice(inputs);
    if (!refusal)
        refusal = target_clash(output_targets(options), inputs, streams);
    if (refusal)
        err << wrapped_message(*refusal);
    return !refusal;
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
    if (!files_apart(cl.options, fd, err)) {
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

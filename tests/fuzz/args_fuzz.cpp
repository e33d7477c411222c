// libFuzzer target: the whole program from its command line. The input is the arguments,
// one per line up to the first empty line, then the bytes of a file that a FILE operand
// names. Every path the program is given stays inside a directory of this target's own.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "entry/program.h"

namespace {

// No slashes, and never the directory above: only names inside the working directory.
std::string confined(std::string arg)
{
    std::replace(arg.begin(), arg.end(), '/', '_');
    if (arg == "..")
        arg = "_";
    return arg;
}

bool ends_with_fault_report(const std::string& err)
{
    for (const char* kind : {"Domain", "Divide by 0"})
        if (err.ends_with("Floating point error: " + std::string(kind) + ".\nAbnormal program termination\r\n"))
            return true;
    return false;
}

// Every line on standard error is the program's own, and none carries a control character
// that reached it from outside. The fault report ends a run of status 3; a square root of a
// negative number is noted and the run goes on.
bool clean_messages(const std::string& err, int status)
{
    std::istringstream lines(err);
    std::string line;
    while (std::getline(lines, line)) {
        if (line == "sqrt: DOMAIN error" ||
            (status == 3 && (line.starts_with("Floating point error: ") || line == "Abnormal program termination\r")) ||
            (status == 2 && line == "Try 'groupstat --help' for more information."))
            continue;
        if (!line.starts_with("groupstat: "))
            return false;
        if (std::any_of(line.begin(), line.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
            return false;
    }
    return true;
}

// A message that ends a run with status 1 after its screen, export or sheet was written:
// the picture could not be drawn or written, or memory ran out on the way.
bool failure_after_output(const std::string& err)
{
    for (const std::string start : {"groupstat: cannot write the picture to '",
                                    "groupstat: the picture is not drawn: ", "groupstat: out of memory"})
        if (err.starts_with(start) || err.find("\n" + start) != std::string::npos)
            return true;
    return false;
}

// Whether a run ended as the program may end one: a known status, only its own messages,
// a message for every failure, the fault report after a fault, and output with a failure
// only where it is meant to come: the picture's failure (status 1), the sheet (status 3).
bool legitimate(int status, const std::string& text, const std::string& messages)
{
    if (status < 0 || status > 3 || !clean_messages(messages, status))
        return false;
    if (status != 0 && messages.empty())
        return false;
    if (status == 3 && !ends_with_fault_report(messages))
        return false;
    if (status == 0 || text.empty())
        return true;
    if (status == 1)
        return failure_after_output(messages);
    return status == 3 && text.starts_with("Worked sheet: ");
}

// Each run works in a directory of its own; the fuzzer keeps its own for the corpus.
int work_dir = -1;
int fuzzer_dir = -1;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Standard input empty, standard output no terminal: no run waits for a key.
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    char dir[] = "/tmp/groupstat-args-fuzz-XXXXXX";
    if (mkdtemp(dir) == nullptr)
        std::abort();
    work_dir = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    fuzzer_dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (work_dir < 0 || fuzzer_dir < 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (fchdir(work_dir) != 0)
        std::abort();
    std::vector<std::string> args{"groupstat"};
    std::size_t at = 0;
    while (at < input.size() && args.size() < 16) {
        const std::size_t end = std::min(input.find('\n', at), input.size());
        if (end == at) {
            ++at;
            break;
        }
        args.push_back(confined(std::string(input.substr(at, end - at))));
        at = end + 1;
    }
    {
        std::ofstream file("input", std::ios::binary | std::ios::trunc);
        file << input.substr(std::min(at, input.size()));
    }
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::ostringstream out;
    std::ostringstream err;
    const int status = groupstat::program(static_cast<int>(args.size()), argv.data(), out, err);
    if (fchdir(fuzzer_dir) != 0)
        std::abort();
    if (!legitimate(status, out.str(), err.str()))
        __builtin_trap();
    return 0;
}

// libFuzzer target: merging partial states, in process. The first byte picks one of a few
// shapings (bits 2-4; counts only where the classes are fixed, so that a weight of 10^18
// keeps no values) and what is done with the rest:
//   bit 7 set: the rest is the data of a part; its state (--partial) must merge, and a merge
//     of it alone (--merge --partial) must write it again the same but for its input line;
//   else the rest is states: their checks made again over them where bit 0 is set (so that
//     what they say is fuzzed, not their checks), then merged alone, after the sound state of
//     the shaping and before it (bit 1), into its state (--merge --partial) and into a form
//     (bit 6: JSON, else the screen). Each merge ends with status 0, 1 or 2, nothing on
//     standard output but at 0, and only the program's messages; a state accepted alone is
//     written again as it was, and that merges to itself.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "data/tables/state_lines.h"
#include "entry/command_line.h"
#include "entry/run.h"

namespace {

using namespace groupstat;

struct shaping_case {
    std::vector<std::string> words;
    std::string data;  // of the sound state
};

const std::vector<shaping_case>& shapings()
{
    static const std::vector<shaping_case> cases{
        {{"--width", "5"}, "3 5 12 5 18 30 -4 7.5\n"},
        {{"--breaks", "0,10,20,40"}, "3 5 12 -5 18 30 45 0.25\n"},
        {{"-k", "sturges"}, "1 2 2 3 5 8 13 21 34\n"},
        {{"-k", "4", "--unit", "0.1"}, "1.5 2 2.5 9.9\n"},
        {{"-H", "-f", "x,y", "-g", "g", "--width", "10"}, "g,x,y\na,1,2\nb,15,3\na,,7\n"},
        {{"-H", "-f", "x", "-g", "g", "--count", "n", "--skip-bad", "--width", "2"},
         "g,x,n\na,1,2\nb,x,1\na,4,y\nb,2,3\n"},
        {{"--width", "0.5", "--skip-bad"}, "1 x 2.25 3\n\n# note\n"},
        {{"-H", "-f", "x", "--count", "n", "--breaks", "-1,0,1", "--skip-bad"}, "x,n\n0.5,1\n-3,4\n1,2\n7,x\n"},
    };
    return cases;
}

// The options of a run from its arguments, as the command line gives them.
run_options options_of(std::vector<std::string> args)
{
    args.insert(args.begin(), "groupstat");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    command_line cl;
    std::string error;
    if (!parse_command_line(static_cast<int>(argv.size()), argv.data(), cl, error))
        __builtin_trap();
    if (cl.options.files.empty())
        cl.options.files = {cl.file};
    return cl.options;
}

struct ran {
    int status = 0;
    std::string out, err;
};

ran run_of(const run_options& options, const std::string& input)
{
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = run(options, in, out, err, {});
    return {status, out.str(), err.str()};
}

// A file in memory that a merge opens by name, closed when done with.
struct memory_file {
    int fd = -1;
    explicit memory_file(const std::string& text) : fd(memfd_create("state", 0))
    {
        if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            __builtin_trap();
    }
    ~memory_file() { close(fd); }
    memory_file(const memory_file&) = delete;
    memory_file& operator=(const memory_file&) = delete;
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd); }
};

// Every line on standard error is the program's own.
bool own_messages(const std::string& err)
{
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with("groupstat: "))
            return false;
    return true;
}

ran merge_of(const std::vector<std::string>& texts, std::vector<std::string> output)
{
    std::vector<std::unique_ptr<memory_file>> files;
    for (const std::string& t : texts)
        files.push_back(std::make_unique<memory_file>(t));
    output.insert(output.begin(), "--merge");
    for (const auto& f : files)
        output.push_back(f->path());
    const ran r = run_of(options_of(output), "");
    if (r.status < 0 || r.status > 2 || (r.status != 0 && (!r.out.empty() || r.err.empty())) || !own_messages(r.err))
        __builtin_trap();
    return r;
}

// The lines of states without their checks, and the input line, which a merge names anew.
std::vector<std::string> bare_lines(const std::string& states)
{
    std::vector<std::string> lines;
    std::istringstream in(states);
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with("input "))
            lines.push_back(line.substr(0, line.rfind(' ')));
    return lines;
}

// The states with their checks made again over each line, each state's from its first.
std::string signed_again(std::string_view text)
{
    std::string out, state;
    text_lines lines = lines_of(text);
    for (const std::string_view line : lines.lines) {
        if (line.starts_with("groupstat-partial ") && !state.empty()) {
            out += checked_text(state);
            state.clear();
        }
        state.append(line).append("\n");
    }
    return out + checked_text(state);
}

std::size_t states_in(const std::string& text)
{
    std::size_t n = text.starts_with("groupstat-partial ") ? 1 : 0;
    for (std::size_t at = text.find("\ngroupstat-partial "); at != std::string::npos;
         at = text.find("\ngroupstat-partial ", at + 1))
        ++n;
    return n;
}

// A state accepted alone is written again as it was (but for its input line), and merges
// to itself.
void written_again(const std::string& text)
{
    const ran alone = merge_of({text}, {"--partial"});
    if (alone.status != 0)
        return;
    if (states_in(text) == 1 && bare_lines(alone.out) != bare_lines(text))
        __builtin_trap();
    const ran again = merge_of({alone.out}, {"--partial"});
    if (again.status != 0 || again.out != alone.out)
        __builtin_trap();
}

const std::string& sound_state(std::size_t pick)
{
    static std::vector<std::string> states;
    if (states.empty())
        for (const shaping_case& c : shapings()) {
            std::vector<std::string> args = c.words;
            args.insert(args.begin(), "--partial");
            const ran r = run_of(options_of(args), c.data);
            if (r.status != 0)
                __builtin_trap();
            states.push_back(r.out);
        }
    return states[pick];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t pick = data[0];
    const std::size_t shaping = (pick >> 2) & 7;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (pick & 128) {
        std::vector<std::string> args = shapings()[shaping].words;
        args.insert(args.begin(), "--partial");
        const ran part = run_of(options_of(args), rest);
        if (part.status == 0) {
            // What a run writes, a merge takes.
            if (merge_of({part.out}, {"--partial"}).status != 0)
                __builtin_trap();
            written_again(part.out);
        }
        return 0;
    }
    const std::string text = (pick & 1) ? signed_again(rest) : rest;
    written_again(text);
    const std::string& sound = sound_state(shaping);
    const std::vector<std::string> output =
        (pick & 64) ? std::vector<std::string>{"--json"} : std::vector<std::string>{};
    merge_of({text}, output);
    if (pick & 2) {
        merge_of({sound, text}, output);
        merge_of({text, sound}, {"--partial"});
    } else {
        merge_of({sound + text}, {"--partial"});
    }
    return 0;
}

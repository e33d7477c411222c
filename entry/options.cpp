#include "entry/options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <getopt.h>
#include <string_view>
#include <vector>

#include "console/shown_text.h"
#include "entry/record.h"

namespace groupstat {

const char help_text[] =
    "usage: groupstat [--tsv | --csv] [--classes K | --width W] [FILE]\n"
    "       groupstat --help | --version\n"
    "\n"
    "Descriptive statistics of whole numbers grouped into classes (baze): the\n"
    "frequency table with Xi, fi, gi and Si, and R, Xbar, Mo, D, S2, S and CU,\n"
    "on an 80x25 screen.\n"
    "\n"
    "Input (FILE, or standard input when FILE is absent or -):\n"
    "  without --classes or --width, the dialogue: the number of data, the number\n"
    "  of baze, each baze's start and end, then the data; with either, the\n"
    "  observations alone, up to the end of the input. Numbers are whole, from\n"
    "  -32768 to 32767, separated by blanks or line breaks.\n"
    "\n"
    "Options:\n"
    "  -t, --tsv          write the complete table as tab-separated values\n"
    "  -c, --csv          write the complete table as comma-separated values\n"
    "  -k, --classes K    make at most K classes (1 to 20) of equal width\n"
    "  -w, --width W      make classes W values wide (1 to 65535), the first\n"
    "                     starting at a multiple of W\n"
    "  -h, --help         show this help and exit\n"
    "  -V, --version      show the version and exit\n"
    "\n"
    "At a terminal the screen is drawn and a key ends the program; otherwise the\n"
    "screen is printed as 25 lines. The export does not wait for a key.\n"
    "\n"
    "Exit status: 0 normal end; 1 input that ended early or could not be read or\n"
    "used, or output that could not be written; 2 a command-line error, a FILE\n"
    "that cannot be opened, or classes that do not fit; 3 an arithmetic fault.\n";

namespace {

// Long options return their letter + long_flag, so a refusal tells which form was used.
constexpr int long_flag = 256;

const option long_options[] = {
    {"tsv", no_argument, nullptr, 't' + long_flag},
    {"csv", no_argument, nullptr, 'c' + long_flag},
    {"classes", required_argument, nullptr, 'k' + long_flag},
    {"width", required_argument, nullptr, 'w' + long_flag},
    {"help", no_argument, nullptr, 'h' + long_flag},
    {"version", no_argument, nullptr, 'V' + long_flag},
    {nullptr, 0, nullptr, 0},
};

// A whole number from low to high, the whole text: digits with an optional minus, no blanks.
bool parse_count(const char* text, int low, int high, int& value)
{
    const char* digits = text[0] == '-' ? text + 1 : text;
    if (*digits < '0' || *digits > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(text, &end, 10);
    if (*end != '\0' || errno != 0 || parsed < low || parsed > high)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

std::string quoted(std::string_view raw) { return "'" + shown_text(raw) + "'"; }

// The long options that `name` (without its dashes) abbreviates, when it is no option's
// whole name.
std::vector<std::string> candidates(std::string_view name)
{
    std::vector<std::string> found;
    for (const option* o = long_options; o->name != nullptr; ++o) {
        const std::string_view full = o->name;
        if (full == name)
            return {};
        if (full.starts_with(name))
            found.push_back("'--" + std::string(full) + "'");
    }
    std::sort(found.begin(), found.end());
    return found;
}

// What getopt_long's last refusal means: `c` is ':' for a missing value, '?' otherwise.
std::string option_error(int c, char** argv)
{
    if (optopt != 0 && optopt < long_flag) {
        const std::string name = std::string("-") + static_cast<char>(optopt);
        return c == ':' ? "option " + quoted(name) + " needs a value" : "unknown option " + quoted(name);
    }
    // A long option is always consumed whole, so it is the argument just passed.
    const std::string arg = argv[optind - 1];
    const std::string name = arg.substr(0, arg.find('='));
    if (c == ':')
        return "option " + quoted(name) + " needs a value";
    if (optopt != 0)
        return "option " + quoted(name) + " takes no value";
    if (name.starts_with("--")) {
        const std::vector<std::string> found = candidates(std::string_view(name).substr(2));
        if (found.size() > 1) {
            std::string text = "option " + quoted(name) + " is ambiguous; possibilities:";
            for (const std::string& candidate : found)
                text += " " + candidate;
            return text;
        }
    }
    return "unknown option " + quoted(name);
}

}  // namespace

bool parse_command_line(int argc, char** argv, command_line& cl, std::string& error)
{
    opterr = 0;
    optind = 0;  // 0, not 1: getopt_long forgets what it kept of an earlier parse
    bool tsv = false;
    bool csv = false;
    for (;;) {
        int c = getopt_long(argc, argv, ":tck:w:hV", long_options, nullptr);
        if (c == -1)
            break;
        if (c == '?' || c == ':') {
            error = option_error(c, argv);
            return false;
        }
        switch (c % long_flag) {
        case 't':
            tsv = true;
            break;
        case 'c':
            csv = true;
            break;
        case 'k':
            if (!parse_count(optarg, 1, max_baze, cl.run.classes)) {
                error = "--classes wants a whole number from 1 to 20, not " + quoted(optarg);
                return false;
            }
            break;
        case 'w':
            if (!parse_count(optarg, 1, 65535, cl.run.width)) {
                error = "--width wants a whole number from 1 to 65535, not " + quoted(optarg);
                return false;
            }
            break;
        case 'h':
            cl.help = true;
            break;
        case 'V':
            cl.version = true;
            break;
        }
    }
    if (tsv && csv) {
        error = "--tsv and --csv cannot be used together";
        return false;
    }
    if (cl.run.classes != 0 && cl.run.width != 0) {
        error = "--classes and --width cannot be used together";
        return false;
    }
    if (argc - optind > 1) {
        error = "only one FILE can be read, not " + quoted(argv[optind + 1]) + " too";
        return false;
    }
    if (optind < argc)
        cl.file = argv[optind];
    cl.run.output = tsv ? table_format::tsv : csv ? table_format::csv : table_format::screen;
    return true;
}

}  // namespace groupstat

// libFuzzer target: the data modes' reader alone, in process. The first byte picks the
// reading options (the tokens alone, or a field by number or by name, its delimiter given
// or found, the header, the decimal comma, skipping bad values), the second whether and
// when the observations' sink refuses; the rest is the input. Whatever the input, every
// observation handed over is finite and in line order, every message is one printable
// line within the screen's width but for what it quotes, and the reading ends with its
// counts or with an error of status 1.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/limits.h"
#include "data/reading/observation_reader.h"

namespace {

using namespace groupstat;

// The options the first byte picks: bits 0-1 the tokens, a found delimiter, a comma or
// another given one (bit 2: a tab, else a semicolon); bit 3 the header, or of the tokens
// no --field (a first line of several columns refused); bit 4 the field by name (with
// the header), no --field (without it), or of the tokens a FILE's name that gives a
// comma; bits 5-7 the decimal comma, skipping, and the field number.
reading_options options_from(std::uint8_t pick)
{
    reading_options options;
    options.input_name = "in";
    const int how = pick & 3;
    options.header = how != 0 && (pick & 8) != 0;
    options.decimal_comma = (pick & 32) != 0 && how != 2;
    options.skip_bad = (pick & 64) != 0;
    if (how == 0) {
        options.field_unchosen = (pick & 8) != 0;
        options.named_delimiter = (pick & 16) != 0 ? ',' : '\0';
        return options;
    }
    options.find_delimiter = how == 1;
    options.delimiter = how == 2 ? ',' : how == 3 ? ((pick & 4) ? '\t' : ';') : '\0';
    if (options.header && (pick & 16) != 0)
        options.field_name = (pick & 128) ? "value" : "b";
    else if ((pick & 16) != 0)
        options.field_unchosen = true;  // field 1, as without --field
    else
        options.field = 1 + ((pick >> 6) & 2) + ((pick >> 2) & 1);
    return options;
}

// A message line as the run driver writes it: printable (bytes from outside shown as
// \xNN), and within the screen's width after the program's name but for what it quotes,
// from its first quote to its last.
bool plain_line(std::string_view line)
{
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    std::string rest(line);
    const std::size_t first = rest.find('\'');
    if (first != std::string::npos)
        rest.erase(first, rest.rfind('\'') + 1 - first);
    return std::string_view("groupstat: ").size() + rest.size() <= static_cast<std::size_t>(limits::screen_cols);
}

bool plain_message(const std::string& message)
{
    std::istringstream lines(message);
    for (std::string line; std::getline(lines, line);)
        if (!plain_line(line))
            return false;
    return !message.empty();
}

// What the sinks saw, checked as it comes.
struct seen {
    std::uint64_t observations = 0;
    std::uint64_t last_line = 1;
    std::uint64_t lines = 1;  // of the input, at most
    int notes = 0;
    std::uint64_t refuse_after;  // the sink's error after this many; never when 0
};

std::optional<run_error> take(seen& s, std::span<const observation> xs)
{
    for (const observation& o : xs) {
        if (!std::isfinite(o.value.value) || o.line < s.last_line || o.line > s.lines)
            __builtin_trap();
        s.last_line = o.line;
        if (++s.observations == s.refuse_after)
            return run_error{"refused", 1};
    }
    return std::nullopt;
}

void note(seen& s, std::string_view message)
{
    // One line each, and a bounded number of them: the bad values' budget, one hint, and
    // the counts of the values beyond it and of the blank and comment lines.
    if (message.find('\n') != std::string_view::npos || !plain_line(message) || ++s.notes > limits::skip_messages + 4)
        __builtin_trap();
}

}  // namespace

// Fuzzes with the dictionary beside this file (reader.dict) unless one is given, so that
// every way of starting the target uses it.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> args(*argv, *argv + *argc);
    if (std::any_of(args.begin(), args.end(), [](const char* a) { return std::string_view(a).starts_with("-dict="); }))
        return 0;
    const std::string source = __FILE__;
    static std::string dict = "-dict=" + source.substr(0, source.rfind('/') + 1) + "reader.dict";
    args.push_back(dict.data());
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const reading_options options = options_from(data[0]);
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    seen s{.refuse_after = data[1] < 32 ? data[1] + 1U : 0};
    // Lines as the reader counts them: where the first line end is a CR alone, every CR ends one.
    const std::size_t first_end = text.find_first_of("\r\n");
    const bool cr_ends = first_end != std::string::npos && text[first_end] == '\r' && first_end + 1 < text.size() &&
                         text[first_end + 1] != '\n';
    for (const char c : text)
        s.lines += c == '\n' || (cr_ends && c == '\r');
    const reading_sinks sinks{[&s](std::span<const observation> xs) { return take(s, xs); },
                              [&s](std::string_view message) { note(s, message); }};
    std::istringstream in(text);
    const outcome<reading_counts> read = read_data(in, options, sinks);
    if (!read.ok()) {
        const bool refused = read.error().message == "refused";
        if (read.error().status != 1 || (!refused && !plain_message(read.error().message)))
            __builtin_trap();
        return 0;
    }
    if (s.refuse_after != 0 && s.observations >= s.refuse_after)
        __builtin_trap();  // the sink's error ends the reading
    if (read.value().bad > 0 && !options.skip_bad)
        __builtin_trap();
    return 0;
}

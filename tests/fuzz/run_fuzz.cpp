// libFuzzer target: any input bytes as one whole run, in process. The first byte picks the
// options, the second where reading fails (if it does); the rest is the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>

#include "entry/run.h"

namespace {

// Gives `text`, then fails the next read the way the program's own input does.
class failing_buffer : public std::streambuf {
public:
    failing_buffer(std::string text, bool fails) : text_(std::move(text)), fails_(fails)
    {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

protected:
    int_type underflow() override
    {
        if (fails_)
            throw std::ios_base::failure("read", std::error_code(EIO, std::system_category()));
        return traits_type::eof();
    }

private:
    std::string text_;
    bool fails_;
};

groupstat::run_options options_from(std::uint8_t pick)
{
    groupstat::run_options options;
    options.output = static_cast<groupstat::table_format>(pick % 3);
    switch ((pick / 3) % 3) {
    case 1:
        options.classes = 1 + (pick / 9) % 20;
        break;
    case 2:
        options.width = 1 + (pick / 9) * 397;
        break;
    }
    return options;
}

bool ends_with_fault_report(const std::string& err)
{
    for (const char* kind : {"Domain", "Divide by 0", "Overflow", "Denormal"})
        if (err.ends_with("Floating point error: " + std::string(kind) + ".\nAbnormal program termination\r\n"))
            return true;
    return false;
}

// Every screen line fits 80 columns, is printable and has no trailing blank.
bool plain_screen(const std::string& screen)
{
    std::istringstream lines(screen);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        if (line.size() > 80 || (!line.empty() && line.back() == ' '))
            return false;
        if (!std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7f; }))
            return false;
    }
    return count == 25;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const groupstat::run_options options = options_from(data[0]);
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    const bool fails = data[1] < 64;  // a quarter of the runs meet a read error
    if (fails)
        text.resize(std::min<std::size_t>(text.size(), data[1] * 4));
    failing_buffer buffer(text, fails);
    std::istream in(&buffer);
    std::ostringstream out;
    std::ostringstream err;
    const int status = groupstat::run(options, in, out, err, {});
    const std::string screen = out.str();
    const bool made_classes = options.classes != 0 || options.width != 0;
    if (status < 0 || status > 3 || (status == 2 && !made_classes))
        __builtin_trap();
    if (status != 0 && !screen.empty())
        __builtin_trap();
    if (status == 0 && options.output == groupstat::table_format::screen && !plain_screen(screen))
        __builtin_trap();
    if (status == 0 && options.output != groupstat::table_format::screen && screen.find("\n\nn") == std::string::npos)
        __builtin_trap();
    if (status == 3 && !ends_with_fault_report(err.str()))
        __builtin_trap();
    if (status == 1 && fails && err.str().find("cannot read") == std::string::npos &&
        err.str().find("input ended") == std::string::npos && err.str().find("holds") == std::string::npos)
        __builtin_trap();
    return 0;
}

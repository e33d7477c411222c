// libFuzzer target: any input bytes as one whole run, in process. The first byte picks the
// mode and output, the second where reading fails (if it does), the layout and the sheet, the third the reading
// options of the data modes; the rest is the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>

#include "entry/run.h"
#include "output/sheet_text.h"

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

// The dialogue, or a data mode: a count, a width, breaks or a rule, with some of the
// reading options.
groupstat::run_options options_from(std::uint8_t pick, std::uint8_t more)
{
    using namespace groupstat;
    run_options options;
    options.output = static_cast<table_format>(pick % 3);
    const int mode = (pick / 3) % 6;
    options.data_mode = mode != 0;
    class_plan& plan = options.plan;
    switch (mode) {
    case 1:
        plan.kind = plan_kind::count;
        plan.count = 1 + (pick / 18) % 20;
        break;
    case 2:
        plan.kind = plan_kind::width;
        plan.width = {0.5 * (1 + pick / 18), 5 * (1 + pick / 18), 1, true};
        break;
    case 3:
        plan.kind = plan_kind::breaks;
        plan.breaks = {{-10, -10, 0, true}, {0.5, 5, 1, true}, {25, 25, 0, true}, {1e6, 1000000, 0, true}};
        break;
    case 4:
    case 5:
        plan.kind = plan_kind::rule;
        plan.rule = static_cast<class_rule>(static_cast<int>(class_rule::sturges) + (pick / 18) % 6);
        break;
    }
    reading_options& reading = options.reading;
    if (mode != 0) {
        if (more & 1)
            reading.field = 1 + (more >> 5);
        if (more & 2)
            reading.delimiter = (more & 4) ? ',' : ';';
        reading.header = (more & 8) != 0;
        reading.decimal_comma = (more & 16) != 0 && reading.delimiter != ',';
        reading.skip_bad = (more & 64) != 0;
        if (more & 128)
            plan.unit_decimals = 2;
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

// Every screen line fits 80 columns, is printable ASCII or the bar blocks U+2588..U+258F
// (in a UTF-8 locale), and has no trailing blank.
bool plain_screen(const std::string& screen)
{
    std::istringstream lines(screen);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        if (!line.empty() && line.back() == ' ')
            return false;
        std::size_t columns = 0;
        for (std::size_t k = 0; k < line.size(); ++columns) {
            const auto c = static_cast<unsigned char>(line[k]);
            if (c >= 0x20 && c < 0x7f) {
                ++k;
                continue;
            }
            if (k + 2 < line.size() && c == 0xe2 && static_cast<unsigned char>(line[k + 1]) == 0x96 &&
                static_cast<unsigned char>(line[k + 2]) >= 0x88 && static_cast<unsigned char>(line[k + 2]) <= 0x8f) {
                k += 3;
                continue;
            }
            return false;
        }
        if (columns > 80)
            return false;
    }
    return count == 25;
}

// A sheet: its heading first, every line but a table row within 80 columns.
bool sheet_lines_fit(const std::string& text)
{
    if (!text.starts_with("Worked sheet: "))
        return false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with("|") && groupstat::text_columns(line) > groupstat::sheet_columns)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    groupstat::run_options options = options_from(data[0], data[2]);
    if (data[1] & 1)
        options.layout = groupstat::screen_layout::rows;
    const bool sheet = (data[1] & 6) == 6;
    if (sheet)
        options.output = groupstat::table_format::sheet;
    std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
    const bool fails = data[1] < 64;  // a quarter of the runs meet a read error
    if (fails)
        text.resize(std::min<std::size_t>(text.size(), data[1] * 4));
    failing_buffer buffer(text, fails);
    std::istream in(&buffer);
    std::ostringstream out;
    std::ostringstream err;
    const int status = groupstat::run(options, in, out, err, {});
    const std::string screen = out.str();
    const bool made_classes = options.data_mode;
    if (status < 0 || status > 3 || (status == 2 && !made_classes))
        __builtin_trap();
    // The sheet is the one output also given at an arithmetic fault.
    if (status != 0 && !screen.empty() && !(sheet && status == 3))
        __builtin_trap();
    if (sheet && (status == 0 || status == 3) && !sheet_lines_fit(screen))
        __builtin_trap();
    if (status == 0 && options.output == groupstat::table_format::screen && !plain_screen(screen))
        __builtin_trap();
    if (status == 0 && !sheet && options.output != groupstat::table_format::screen &&
        screen.find("\n\nn") == std::string::npos)
        __builtin_trap();
    if (status == 3 && (made_classes || !ends_with_fault_report(err.str())))
        __builtin_trap();
    if (status == 1 && fails && err.str().find("cannot read") == std::string::npos &&
        err.str().find("input ended") == std::string::npos && err.str().find("holds") == std::string::npos &&
        err.str().find("not a number") == std::string::npos && err.str().find("column") == std::string::npos &&
        err.str().find("quoted") == std::string::npos && err.str().find("decimals") == std::string::npos &&
        err.str().find("infinite") == std::string::npos && err.str().find("out of range") == std::string::npos)
        __builtin_trap();
    return 0;
}

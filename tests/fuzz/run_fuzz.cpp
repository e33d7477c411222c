// libFuzzer target: any input bytes as the dialogue of one whole run, in process.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "entry/run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    std::ostringstream err;
    int status = groupstat::run({}, in, out, err, {});
    if (status != 0 && status != 1 && status != 3)
        __builtin_trap();
    const std::string screen = out.str();
    if (status == 0 && std::count(screen.begin(), screen.end(), '\n') != 25)
        __builtin_trap();
    if (status != 0 && !screen.empty())
        __builtin_trap();
    return 0;
}

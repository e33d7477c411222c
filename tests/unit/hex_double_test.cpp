/*
 * Each double goes through both hex_double and the C library's snprintf; the two texts must match
 * byte for byte, and strtod must turn the text back into an equal value.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "data/tables/collector_state.h"

namespace groupstat {
namespace {

std::string printed(double v)
{
    char buf[64];
    // snprintf returns the length without the closing null; the longest text, such as
    // -0x1.fffffffffffffp+1023, takes 24 characters.
    return std::string(buf, static_cast<std::size_t>(std::snprintf(buf, sizeof buf, "%a", v)));
}

std::string written(double v)
{
    char buf[hex_double_room];
    // The returned length alone bounds the text, as buf starts uninitialized.
    return std::string(buf, hex_double(v, buf));
}

// A state's doubles are written as printf's %a writes them, each reading back as itself:
// zeros, subnormals, the extremes, powers of two, and doubles of every bit pattern.
TEST(HexDouble, WritesWhatPrintfWrites)
{
    std::vector<double> values{0.0,
                               -0.0,
                               1.0,
                               -1.5,
                               0.1,
                               3.0,
                               1e300,
                               -1e-300,
                               DBL_MAX,
                               -DBL_MAX,
                               DBL_MIN,
                               DBL_TRUE_MIN,
                               -DBL_TRUE_MIN,
                               0x1p-1023,
                               0x1.8p-1030,
                               0x1p+1023,
                               0x1.fffffffffffffp+0,
                               1024.0,
                               0.5};
    // A fixed seed, so a failing double comes up again on the next run.
    std::mt19937_64 rng(7);
    for (int k = 0; k < 100000; ++k) {
        const std::uint64_t bits = rng();
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        // About one pattern in 2048 is an infinity or a NaN, and a NaN would fail the equality
        // below.
        if (std::isfinite(v))
            values.push_back(v);
    }
    for (const double v : values) {
        const std::string text = written(v);
        // Comparing texts also tells -0x0p+0 from 0x0p+0, which == on the doubles cannot.
        ASSERT_EQ(text, printed(v));
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
    }
}

}  // namespace
}  // namespace groupstat

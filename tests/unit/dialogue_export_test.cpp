/*
 * Checks the text real_text gives for floats: from_chars must read it back to the same float, and
 * a NaN must show its sign.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "output/dialogue_export.h"

using namespace groupstat;

namespace {

TEST(RealText, IsTheShortestTextThatReadsBackExactly)
{
    for (float v : {0.5f, 1.0f / 3, 12.166667f, 34.666664f, 357892096.0f, -12768.5f, 1e-7f, 0.0f}) {
        const std::string text = real_text(v);
        float back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(back, v) << text;
    }
    EXPECT_EQ(real_text(0.5f), "0.5");
    // Eight digits are the fewest that single out this float; 0.3333333 would read back as a
    // neighbouring one.
    EXPECT_EQ(real_text(1.0f / 3), "0.33333334");
    EXPECT_EQ(real_text(16.0f), "16");
}

TEST(RealText, NotANumberKeepsItsSign)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(real_text(nan), "nan");
    EXPECT_EQ(real_text(std::copysign(nan, -1.0f)), "-nan");
}

}  // namespace

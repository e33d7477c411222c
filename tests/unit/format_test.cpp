#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/format.h"

using groupstat::format;

TEST(Format, IntegersAndIntervals)
{
    EXPECT_EQ(format("%d", short{-32768}), "-32768");
    EXPECT_EQ(format("%d-%d", -3, 0), "-3-0");
    EXPECT_EQ(format("No Baze Found for %d\n", 50), "No Baze Found for 50\n");
    EXPECT_EQ(format("100%%"), "100%");
}

TEST(Format, FixedTwoDecimalsInAtLeastThreeCharacters)
{
    EXPECT_EQ(format("%3.2f", 1.0f), "1.00");
    EXPECT_EQ(format("%3.2f", 0.333333f), "0.33");
    EXPECT_EQ(format("%3.2f", 12.166667f), "12.17");
    // The sign survives rounding to zero: a tiny negative and negative zero both print five
    // characters, so the width of 3 is only a minimum.
    EXPECT_EQ(format("%3.2f", -1.2693729e-6f), "-0.00");
    EXPECT_EQ(format("%3.2f", -0.0f), "-0.00");
}

TEST(Format, NotANumberIsItsSignAndNan)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(format("%3.2f", nan), "+NAN");
    // `copysign` sets the sign bit of the NaN, which is what selects "-NAN" over "+NAN".
    EXPECT_EQ(format("%3.2f", std::copysign(nan, -1.0f)), "-NAN");
    EXPECT_EQ(format("S=%3.2f    CU=%3.2f", nan, nan), "S=+NAN    CU=+NAN");
}

TEST(Format, MisuseIsAnErrorNotACrash)
{
    EXPECT_THROW(format("%d %d", 1), std::logic_error);
    EXPECT_THROW(format("%x", 1), std::logic_error);
}

TEST(Format, FixedLongerThanItsFirstBufferIsWrittenWhole)
{
    const std::string text = format("%600.1f", 2.5);
    EXPECT_EQ(text.size(), 600u);
    EXPECT_EQ(text.substr(596), " 2.5");
    // 1e300 has 301 digits before the point; the point and two decimals make 304.
    EXPECT_EQ(format("%3.2f", 1e300).size(), 304u);
}

// Messages break at blanks within 80 columns, the later lines indented; a quoted name or
// token stays whole, its own blanks too.
TEST(Format, MessagesWrapWithQuotedTextWhole)
{
    const std::string quoted = "'" + std::string(40, 'a') + " " + std::string(40, 'b') + "'";
    const struct {
        const char* name;
        std::string message;
        std::string expected;
    } cases[] = {
        {"short", "one line", "groupstat: one line\n"},
        {"long", std::string(40, 'x') + " " + std::string(40, 'y'),
         "groupstat: " + std::string(40, 'x') + "\ngroupstat:   " + std::string(40, 'y') + "\n"},
        {"a quoted token with a blank", "not " + quoted + " too",
         "groupstat: not\ngroupstat:   " + quoted + "\ngroupstat:   too\n"},
        // The prefix and 69 characters make a line of 80 columns, the most it takes.
        {"80 columns", std::string(30, 'x') + " " + std::string(38, 'y'),
         "groupstat: " + std::string(30, 'x') + " " + std::string(38, 'y') + "\n"},
        {"81 columns", std::string(30, 'x') + " " + std::string(39, 'y'),
         "groupstat: " + std::string(30, 'x') + "\ngroupstat:   " + std::string(39, 'y') + "\n"},
        // A number stays with the word after it, but not with a number, nor where the two
        // would not fit on a line of their own.
        {"a number with its noun", std::string(66, 'x') + " 9 classes of width 2",
         "groupstat: " + std::string(66, 'x') + "\ngroupstat:   9 classes of width 2\n"},
        {"a decimal with its noun", std::string(64, 'x') + " -2.5 units",
         "groupstat: " + std::string(64, 'x') + "\ngroupstat:   -2.5 units\n"},
        {"a number before a number", std::string(66, 'x') + " 9 10",
         "groupstat: " + std::string(66, 'x') + " 9\ngroupstat:   10\n"},
        {"a number before punctuation", std::string(66, 'x') + " 9 ...",
         "groupstat: " + std::string(66, 'x') + " 9\ngroupstat:   ...\n"},
        {"a number with a noun too long for a line", std::string(66, 'x') + " 9 " + std::string(66, 'w'),
         "groupstat: " + std::string(66, 'x') + " 9\ngroupstat:   " + std::string(66, 'w') + "\n"},
        {"a number with a noun that just fits a line", std::string(66, 'x') + " 9 " + std::string(65, 'w'),
         "groupstat: " + std::string(66, 'x') + "\ngroupstat:   9 " + std::string(65, 'w') + "\n"},
        {"a number that ends a clause", std::string(66, 'x') + " 9, classes",
         "groupstat: " + std::string(66, 'x') + " 9,\ngroupstat:   classes\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(groupstat::wrapped_message(c.message), c.expected) << c.name;
}

// A figure a person reads: kept as its place writes it up to eight significant digits, past
// them (or written with an exponent) in seven at most, in one form.
TEST(Format, ReadableFiguresKeepToSevenDigitsPastEight)
{
    const struct {
        double value;
        const char* text;  // as the place writes it
        const char* shown;
    } cases[] = {
        {125754.37, "125754.37", "125754.37"},           // eight digits: as written
        {-125754.37, "-125754.37", "-125754.37"},        // the sign is no digit
        {1257543.7, "1257543.70", "1.257544e6"},         // nine, rounded to seven
        {4896123456.78, "4896123456.78", "4.896123e9"},  // the example
        {-4896123456.78, "-4896123456.78", "-4.896123e9"},
        {1e8, "100000000.00", "1e8"},               // trailing zeros dropped
        {0.000123456789, "0.000123", "0.000123"},   // leading zeros are no digits
        {1.01963e18, "1.01963e+18", "1.01963e18"},  // an exponent: in the one form
        {2.5e-12, "2.5e-12", "2.5e-12"},
        {12345678, "12345678", "12345678"},
        {123456789, "123456789", "1.234568e8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(groupstat::readable_figure(c.value, c.text), c.shown) << c.text;
    EXPECT_EQ(groupstat::readable_figure(std::nan(""), "-"), "-");
    EXPECT_EQ(groupstat::readable_figure(std::nan(""), "+NAN"), "+NAN");
}

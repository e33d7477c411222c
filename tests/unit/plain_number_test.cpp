#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "data/reading/number_text.h"

namespace groupstat {
namespace {

// The bits of both readings of `text`, or why they differ.
std::string reading_of(const std::optional<decimal>& d)
{
    if (!d)
        return "no number";
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d->value, sizeof bits);
    return std::to_string(d->mantissa) + "e-" + std::to_string(d->scale) + (d->exact ? " exact " : " rounded ") +
           std::to_string(bits);
}

// Whether parse_plain took `text`, after checking that what it gave (and what parse_decimal
// gives) is what the general reading gives.
bool plain_agrees(const std::string& text, bool decimal_comma)
{
    decimal d;
    const bool taken = parse_plain(text, decimal_comma ? ',' : '.', d);
    const std::optional<decimal> full = parse_decimal_fully(text, decimal_comma);
    if (taken) {
        EXPECT_EQ(reading_of(d), reading_of(full)) << "'" << text << "'";
    }
    EXPECT_EQ(reading_of(parse_decimal(text, decimal_comma)), reading_of(full)) << "'" << text << "'";
    return taken;
}

struct plain_case {
    const char* text;
    bool decimal_comma;
    bool plain;  // taken by parse_plain rather than left to the general reading
};

const plain_case plain_cases[] = {
    {"0", false, true},
    {"-0", false, true},
    {"-0.0", false, true},
    {"7", false, true},
    {"-12.5", false, true},
    {"0007.50", false, true},
    {"000000000000000", false, true},
    {"0000000000000001", false, false},
    {"123456789012345", false, true},
    {"1234567890123456", false, false},
    {"9007199254740993", false, false},
    {"1234567890123456789", false, false},
    {"-12345678901234567890.5", false, false},
    {"0.00000000000001", false, true},
    {"0.000000000000001", false, false},
    {"0.1234567890123456789", false, false},
    {"12345678.1234567", false, true},
    {"1.", false, false},
    {".5", false, false},
    {"-.5", false, false},
    {"+5", false, false},
    {"-", false, false},
    {".", false, false},
    {"", false, false},
    {"--5", false, false},
    {"1.2.3", false, false},
    {"1e5", false, false},
    {"1.5E-3", false, false},
    {"-2e+2", false, false},
    {"1e400", false, false},
    {"inf", false, false},
    {"NaN", false, false},
    {" 5", false, false},
    {"5 ", false, false},
    {"0x1A", false, false},
    {"3,5", false, false},
    {"3,5", true, true},
    {"-0,25", true, true},
    {"3.5", true, false},
    {"1,", true, false},
};

// The plain forms are read as the general reading reads them, to the last bit of the
// value and the sign of -0; every other form is left to it.
TEST(PlainNumber, ReadsAsTheGeneralReadingDoes)
{
    for (const plain_case& c : plain_cases)
        EXPECT_EQ(plain_agrees(c.text, c.decimal_comma), c.plain) << "'" << c.text << "'";
}

// Random texts of digits, signs, points, commas and exponents, many of them plain and
// long: the quick reading agrees with the general one wherever it takes one.
TEST(PlainNumber, RandomTextsAgree)
{
    std::mt19937 rng(5);
    const std::string alphabet = "0123456789000-+.,eE";
    int plain = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        if (rng() % 2 == 0) {
            // The plain form, up to 20 digits in all.
            if (rng() % 3 == 0)
                text += '-';
            for (unsigned n = 1 + rng() % 12; n > 0; --n)
                text += static_cast<char>('0' + rng() % 10);
            if (rng() % 2 == 0)
                text += i % 4 == 0 ? ',' : '.';
            for (unsigned n = rng() % 9; n > 0; --n)
                text += static_cast<char>('0' + rng() % 10);
        } else {
            for (unsigned n = rng() % 10; n > 0; --n)
                text += alphabet[rng() % alphabet.size()];
        }
        plain += plain_agrees(text, i % 4 == 0) ? 1 : 0;
    }
    EXPECT_GT(plain, 50000);
}

}  // namespace
}  // namespace groupstat

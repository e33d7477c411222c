/*
 * Checks the worked sheet from the bottom up: first the helpers that turn one value into text,
 * then sheet_text, which lays out a whole sheet. The number tests pin the rounding, the padding
 * and the switch to exponent form. The layout tests start from small_sheet, which builds a new
 * sheet on every call, so a test can change its copy freely. The second argument of sheet_text
 * chooses between the symbols as UTF-8 and their ASCII spellings.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "output/sheet_numbers.h"
#include "output/sheet_text.h"

namespace groupstat {
namespace {

TEST(SheetNumbers, ResultsNumbersAndExactTexts)
{
    EXPECT_EQ(sheet_fixed(7.5L, 2), "7.50");
    EXPECT_EQ(sheet_fixed(-0.001L, 2), "0.00");  // never a negative zero
    // Four decimals are a ceiling here: 28.16666666 is rounded to 28.1667, while 24.5 gets no
    // padding zeros, unlike 7.50 from sheet_fixed.
    EXPECT_EQ(sheet_number(28.16666666L, 4), "28.1667");
    EXPECT_EQ(sheet_number(24.5L, 4), "24.5");
    EXPECT_EQ(sheet_number(-40, 4), "(-40)");  // so that (-40)² squares the sign too
    // The third argument leaves the parentheses off a negative number.
    EXPECT_EQ(sheet_number(-0.5L, 4, true), "-0.5");
    // The value is units divided by ten to the power scale, so 1215 with scale 2 is 12.15.
    // Trailing zeros are dropped, but not below least decimals: 120 with scale 1 gives 12, while
    // 30000 with scale 2 and least 2 keeps 300.00.
    const struct {
        int128 units;
        int scale;
        int least;
        const char* text;
    } exact[] = {
        {1215, 2, 0, "12.15"}, {120, 1, 0, "12"}, {-5, 3, 0, "-0.005"}, {30000, 2, 2, "300.00"},
        {0, 3, 0, "0"},        {-1, 0, 0, "-1"},  {7, 1, 0, "0.7"},
    };
    for (const auto& c : exact)
        EXPECT_EQ(exact_text(c.units, c.scale, c.least), c.text) << c.text;
    // The lowest 64-bit value is written as a subtraction because 9223372036854775808 does not fit
    // a long long literal. The cast comes before the multiplication, which would otherwise
    // overflow 64 bits.
    EXPECT_EQ(exact_text(static_cast<int128>(-9223372036854775807LL - 1) * 1000, 0), "-9223372036854775808000");
}

// A number that would run longer than 24 characters is written in exponent form, however
// large or finely divided the data.
TEST(SheetNumbers, NoNumberHasMoreDigitsThanADoubleHolds)
{
    // 2 to the power 120 has 37 digits, well past the limit. Divided by 10 to the 13th it has
    // exactly 24 and stays in full; 10 to the 25th has 26 characters and turns to exponent form,
    // few as its significant digits are.
    const int128 huge = static_cast<int128>(1) << 120;
    const struct {
        const char* name;
        std::string text;
        const char* expected;
    } cases[] = {
        {"a double's value in fixed form", sheet_fixed(1e140L, 2), "1e+140"},
        {"a long double's, 17 digits", sheet_fixed(1e140L / 3, 0), "3.3333333333333333e+139"},
        {"a number in a formula", sheet_number(-2.5e30L, 4), "(-2.5e+30)"},
        {"exact units beyond 17 digits", exact_text(huge, 0), "1.329227995784916e+36"},
        {"exact units with many decimals", exact_text(huge, 30), "1.3292279957849159e+06"},
        {"24 characters stay exact", exact_text(huge / 10000000000000LL, 0), "132922799578491587290380"},
        {"few digits but long", exact_text(static_cast<int128>(10000000000000LL) * 1000000000000LL, 0), "1e+25"},
        {"17 digits stay as they are", sheet_fixed(12345678901234567.0L, 0), "12345678901234567"},
        {"a midpoint's text", bounded_number("1500000000000000000000000.5", 1.5e24L), "1.5e+24"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, c.expected) << c.name;
        EXPECT_LE(c.text.size(), 24u) << c.name;
    }
}

TEST(SheetNumbers, FiguresShowFourSignificantDigitsWithinADoublesPrecision)
{
    const struct {
        long double value;
        int unit_decimals;
        const char* text;
    } cases[] = {
        {12.1666667L, 0, "12.17"},
        {7, 0, "7.000"},
        {0.0023L, 0, "0.002300"},
        {898263.47L, 0, "898263.47"},
        {4.614L, 2, "4.614"},
        {0, 1, "0.00"},
        {123456789012.3L, 3, "123456789012.300"},
        {2.6594441e17L, 0, "2.65944410000000e+17"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(figure_result(c.value, c.unit_decimals), c.text) << c.text;
}

TEST(SheetNumbers, NumbersCarryEnoughDigitsToRecomputeTheirResult)
{
    EXPECT_EQ(number_decimals(28.17L, "4.69"), 4);       // two more than the result
    // The result has seven significant digits, and nine decimals give 0.333333333, nine digits.
    // With four decimals, 0.3333 would spoil the recomputed result from about its fifth digit.
    EXPECT_EQ(number_decimals(0.3333L, "51963.26"), 9);  // a small divisor needs more
    EXPECT_EQ(number_decimals(1.5e17L, "2.6e+17"), 0);   // a power of ten: significant digits only
}

sheet small_sheet()
{
    sheet s;
    s.heading = "Worked sheet: standard input";
    s.intro = {"One paragraph."};
    // The true flag aligns a column left; the others are aligned right, as numbers are.
    s.columns = {{"i"}, {"limits", true}, {"fi\u00b7xi\u00b2"}};
    s.rows = {{"0", "a|b", "12"}, {"total", "", "1234"}};
    // In order: name, formula, formula with its numbers, result, and a remark to follow it. The
    // numbers agree: 440 less 1600 / 6 is 173.33, and a fifth of that is 34.67.
    s.figures = {
        {"S2", "(\u03a3 fi\u00b7xi\u00b2 \u2212 x) / (n \u2212 1)", "(440 \u2212 40\u00b2 / 6) / 5", "34.67", ""}};
    return s;
}

TEST(SheetText, MarkdownTableAlignedWithPipesEscaped)
{
    // Widths count columns, not bytes: the last heading is six columns wide but eight bytes long.
    // The backslash added to the escaped pipe counts too.
    const std::string text = sheet_text(small_sheet(), true);
    EXPECT_NE(text.find("|     i | limits | fi\u00b7xi\u00b2 |\n"
                        "|------:|:-------|-------:|\n"
                        "|     0 | a\\|b   |     12 |\n"
                        "| total |        |   1234 |\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Worked sheet: standard input\n============================\n"), std::string::npos);
    // The indent of four spaces makes the line a Markdown code block, so its symbols need no
    // escaping.
    EXPECT_NE(
        text.find(
            "    S2 = (\u03a3 fi\u00b7xi\u00b2 \u2212 x) / (n \u2212 1) = (440 \u2212 40\u00b2 / 6) / 5 = 34.67\n"),
        std::string::npos);
}

TEST(SheetText, WithoutUtf8TheSymbolsAreSpelledOut)
{
    const std::string text = sheet_text(small_sheet(), false);
    EXPECT_NE(text.find("    S2 = (sum fi*xi^2 - x) / (n - 1) = (440 - 40^2 / 6) / 5 = 34.67\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find_first_of("\x80\xff"), std::string::npos);
}

TEST(SheetText, LongLinesBreakBeforeTheirEqualSignsAndStayWithin80Columns)
{
    sheet s = small_sheet();
    s.heading = "Worked sheet: " + std::string(100, 'n');
    s.intro = {std::string(60, 'a') + " " + std::string(60, 'b')};
    const std::string big(30, '9');
    // The numbers alone take 80 columns, 90 after the indent and equal sign, so they must break
    // again. That is why the expected text below stops after the first big number.
    s.figures = {{"S2", "(\u03a3 fi\u00b7xi\u00b2 \u2212 (\u03a3 fi\u00b7xi)\u00b2 / n) / (n \u2212 1)",
                  "(" + big + " \u2212 " + big + "\u00b2 / 1002) / 1001", "898263.47",
                  "; the screen shows 898313.25, rounded in single precision"},
                 {"CU", "S / Xbar", std::string(120, '1'), "", ": undefined, as S is"}};
    const std::string text = sheet_text(s, true);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Table rows are exempt, since a Markdown row cannot be continued on a second line.
        if (!line.starts_with("|")) {
            EXPECT_LE(text_columns(line), sheet_columns) << line;
        }
    }
    EXPECT_NE(
        text.find(
            "    S2 = (\u03a3 fi\u00b7xi\u00b2 \u2212 (\u03a3 fi\u00b7xi)\u00b2 / n) / (n \u2212 1)\n        = (" +
            big),
        std::string::npos)
        << text;
    // On a line of its own the remark loses its leading semicolon.
    EXPECT_NE(text.find(" = 898263.47\n        the screen shows 898313.25, rounded in single precision\n"),
              std::string::npos)
        << text;
    // A part too long for any line is cut where it stands.
    EXPECT_NE(text.find("    CU = S / Xbar\n        = 1111111111"), std::string::npos) << text;
}

// A heading that wraps keeps a number with the word after it; a quoted name, the user's,
// wraps as it falls.
TEST(SheetText, AWrappedHeadingKeepsANumberWithItsNoun)
{
    // In the first case the 9 would still fit, in column 79, yet it moves down to stay with its
    // noun. In the second, 9 and the noun need 81 columns together, so the number stays behind.
    const struct {
        const char* name;
        std::string heading;
        std::string lines;
    } cases[] = {
        {"the classes made", "Worked sheet: '" + std::string(60, 'n') + "', 9 classes of width 2; 11 asked",
         "Worked sheet: '" + std::string(60, 'n') + "',\n9 classes of width 2; 11 asked\n"},
        {"a noun too long to go with its number",
         "Worked sheet: '" + std::string(60, 'n') + "', 9 " + std::string(79, 'w'),
         "Worked sheet: '" + std::string(60, 'n') + "', 9\n" + std::string(79, 'w') + "\n"},
        {"a number in a quoted name", "Worked sheet: 'run " + std::string(55, 'r') + " 7 results.txt', the classes",
         "Worked sheet: 'run " + std::string(55, 'r') + " 7\nresults.txt', the classes\n"},
    };
    for (const auto& c : cases) {
        sheet s = small_sheet();
        s.heading = c.heading;
        const std::string text = sheet_text(s, true);
        EXPECT_TRUE(text.starts_with(c.lines)) << c.name << "\n" << text;
    }
}

TEST(SheetText, NamesAreLiteralInMarkdown)
{
    EXPECT_EQ(markdown_escaped("my_data*.csv"), "my\\_data\\*.csv");
    // A dash can open a list item only at the start of a line, so the one inside x-y stays bare.
    EXPECT_EQ(markdown_escaped("- # x-y"), "\\- \\# x-y");
    EXPECT_EQ(markdown_escaped("a|b`c"), "a\\|b\\`c");
}

}  // namespace
}  // namespace groupstat

#include <gtest/gtest.h>

#include "base/shown_text.h"

using groupstat::shown_text;

TEST(ShownText, PrintableUtf8StaysAndEverythingElseIsEscaped)
{
    const struct {
        const char* raw;
        const char* shown;
    } cases[] = {
        {"marks.txt", "marks.txt"},
        {"--x\x1b]0;pwned\a", "--x\\x1b]0;pwned\\x07"},
        {"f\x1b[2J", "f\\x1b[2J"},
        {"tab\there", "tab\\x09here"},
        {"del\x7f", "del\\x7f"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},                // é
        {"\xe2\x82\xac 5", "\xe2\x82\xac 5"},          // €
        {"\xf0\x9f\x93\x88", "\xf0\x9f\x93\x88"},      // a four-byte character
        {"\xff!", "\\xff!"},                           // not UTF-8 at all
        {"\xc3", "\\xc3"},                             // a sequence cut short
        {"\xc3(", "\\xc3("},                           // a lead byte without its follower
        {"\xc0\xaf", "\\xc0\\xaf"},                    // an overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // above U+10FFFF
        {"\xc2\x9b[2J", "\\xc2\\x9b[2J"},              // C1 control: CSI
        {"\xc2\xa0", "\xc2\xa0"},                      // no-break space is printable
        {"\xef\xbb\xbf"
         "12",
         "\\xef\\xbb\\xbf12"},  // a byte-order mark shows nothing
        {"a\xe2\x80\x8b"
         "b",
         "a\\xe2\\x80\\x8bb"},  // nor does a zero-width space
        {"\xe2\x80\xae"
         "x",
         "\\xe2\\x80\\xaex"},              // nor a right-to-left override
        {"\xe2\x80\x94", "\xe2\x80\x94"},  // an em dash shows
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown_text(c.raw), c.shown) << c.shown;
}

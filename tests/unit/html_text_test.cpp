#include <gtest/gtest.h>

#include "output/html_text.h"

using groupstat::html_escaped;
using groupstat::inline_svg;

// What may stand in a page's text and quoted attributes: markup as references, anything the
// messages escape as they do, and the noncharacters a page may not hold as their bytes.
TEST(HtmlText, EscapesMarkupControlsAndNoncharacters)
{
    const struct {
        const char* raw;
        const char* escaped;
    } cases[] = {
        {"north", "north"},
        {"a<b>&\"c\"", "a&lt;b&gt;&amp;&quot;c&quot;"},
        {"x</h2><script>", "x&lt;/h2&gt;&lt;script&gt;"},
        {"it's", "it's"},                              // attributes are double-quoted
        {"ctl\x01", "ctl\\x01"},                       // as the screen shows it
        {"bad\xff", "bad\\xff"},                       // not UTF-8
        {"\xc3\xbcn\xc3\xaf", "\xc3\xbcn\xc3\xaf"},    // UTF-8 stays
        {"\xef\xb7\x8f", "\xef\xb7\x8f"},              // U+FDCF, just before the noncharacters
        {"\xef\xb7\x90", "\\xef\\xb7\\x90"},           // U+FDD0, the first
        {"\xef\xb7\xaf", "\\xef\\xb7\\xaf"},           // U+FDEF, the last of the block
        {"\xef\xb7\xb0", "\xef\xb7\xb0"},              // U+FDF0
        {"\xef\xbf\xbd", "\xef\xbf\xbd"},              // U+FFFD, the replacement character
        {"\xef\xbf\xbe", "\\xef\\xbf\\xbe"},           // U+FFFE
        {"\xef\xbf\xbf", "\\xef\\xbf\\xbf"},           // U+FFFF
        {"\xf0\x9f\xbf\xbd", "\xf0\x9f\xbf\xbd"},      // U+1FFFD
        {"\xf0\x9f\xbf\xbe", "\\xf0\\x9f\\xbf\\xbe"},  // U+1FFFE
        {"\xf4\x8f\xbf\xbf", "\\xf4\\x8f\\xbf\\xbf"},  // U+10FFFF
        {"\xf0\x9f\x93\x88", "\xf0\x9f\x93\x88"},      // a four-byte character
        {"&amp;", "&amp;amp;"},                        // a reference in the data is text
    };
    for (const auto& c : cases)
        EXPECT_EQ(html_escaped(c.raw), c.escaped) << c.raw;
}

TEST(HtmlText, PlacesThePictureLabelledByItsTitleAndDescription)
{
    const std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\">\n"
        "  <title>a &amp; b</title>\n"
        "  <rect/>\n"
        "</svg>\n";
    EXPECT_EQ(inline_svg(svg, "table-2-picture", "bars <5"),
              "<svg role=\"img\" aria-labelledby=\"table-2-picture-title table-2-picture-desc\" "
              "xmlns=\"http://www.w3.org/2000/svg\" width=\"8\">\n"
              "  <title id=\"table-2-picture-title\">a &amp; b</title>\n"
              "  <desc id=\"table-2-picture-desc\">bars &lt;5</desc>\n"
              "  <rect/>\n"
              "</svg>\n");
}

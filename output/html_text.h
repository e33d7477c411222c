// Text made safe in a web page: shown as the messages show it, the characters that mark up
// written as references, and the pictures placed in the page as elements of it.
#pragma once

#include <string>
#include <string_view>

namespace groupstat {

// Text for an element or a quoted attribute value: printable UTF-8 as it is, control
// characters and invalid bytes as the messages show them (\xNN), &, <, > and " as
// references, and no character a page may not hold.
std::string html_escaped(std::string_view text);

// The text with each noncharacter (U+FDD0 to U+FDEF, U+FFFE and U+FFFF of every plane),
// which a page may not hold, written as its bytes in \xNN; everything else as it is.
std::string without_noncharacters(std::string_view text);

// An SVG document as an element of a page: without its XML declaration, and labelled for
// screen readers by its title and `description`, the two given ids under `id`.
std::string inline_svg(std::string_view svg, const std::string& id, const std::string& description);

}  // namespace groupstat

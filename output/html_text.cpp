/*
 * Prepares text and pictures for a web page. html_escaped passes text through shown_text, then
 * without_noncharacters, and only then writes the references, while inline_svg edits a finished
 * SVG document by searching for its tags.
 */
#include "output/html_text.h"

#include <cstdio>

#include "base/shown_text.h"

namespace groupstat {

namespace {

// Where char is signed, the byte 0xef would read as -17 and fail every comparison below; the cast
// prevents that.
unsigned char byte_at(std::string_view text, std::size_t at) { return static_cast<unsigned char>(text[at]); }

// The length of the noncharacter at `at` in valid UTF-8, or 0 where none starts there.
std::size_t noncharacter_length(std::string_view text, std::size_t at)
{
    const unsigned char lead = byte_at(text, at);
    if (lead == 0xef && at + 2 < text.size()) {
        const unsigned char second = byte_at(text, at + 1);
        const unsigned char third = byte_at(text, at + 2);
        // U+FDD0 is ef b7 90 and U+FDEF is ef b7 af; U+FFFE and U+FFFF are ef bf be and ef bf bf.
        const bool fdd0 = second == 0xb7 && third >= 0x90 && third <= 0xaf;
        const bool fffe = second == 0xbf && (third == 0xbe || third == 0xbf);
        return fdd0 || fffe ? 3 : 0;
    }
    // U+1FFFE, U+1FFFF, ..., U+10FFFF: the low sixteen bits all ones but the last.
    if (lead >= 0xf0 && lead <= 0xf4 && at + 3 < text.size()) {
        // U+1FFFE is f0 9f bf be: the low four bits of the second byte are all ones, whatever the
        // plane.
        const bool last = (byte_at(text, at + 1) & 0x0f) == 0x0f && byte_at(text, at + 2) == 0xbf &&
                          (byte_at(text, at + 3) == 0xbe || byte_at(text, at + 3) == 0xbf);
        return last ? 4 : 0;
    }
    return 0;
}

}  // namespace

std::string without_noncharacters(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        // No noncharacter starts with a byte below 0xef, so most text is copied without the closer
        // look.
        const std::size_t length = byte_at(text, at) >= 0xef ? noncharacter_length(text, at) : 0;
        if (length == 0) {
            out += text[at++];
            continue;
        }
        for (std::size_t k = 0; k < length; ++k) {
            char buf[8];
            (void)std::snprintf(buf, sizeof buf, "\\x%02x", byte_at(text, at + k));
            out += buf;
        }
        at += length;
    }
    return out;
}

std::string html_escaped(std::string_view text)
{
    std::string out;
    // The apostrophe stays as it is, so an attribute value has to stand in double quotes.
    for (const char c : without_noncharacters(shown_text(text))) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string inline_svg(std::string_view svg, const std::string& id, const std::string& description)
{
    // Everything through the first newline goes, so the declaration needs a line of its own.
    if (svg.starts_with("<?xml"))
        svg.remove_prefix(svg.find('\n') + 1);
    std::string out(svg);
    const std::string title = id + "-title";
    const std::string desc = id + "-desc";
    std::size_t at = out.find("<svg");
    if (at == std::string::npos)
        return out;
    out.insert(at + 4, " role=\"img\" aria-labelledby=\"" + title + " " + desc + "\"");
    at = out.find("<title>", at);
    if (at == std::string::npos)
        return out;
    out.replace(at, 7, "<title id=\"" + title + "\">");
    at = out.find("</title>", at) + 8;
    // The description follows the title directly, under the id that aria-labelledby already names.
    out.insert(at, "\n  <desc id=\"" + desc + "\">" + html_escaped(description) + "</desc>");
    return out;
}

}  // namespace groupstat

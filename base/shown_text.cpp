#include "base/shown_text.h"

#include <cstdio>

namespace groupstat {

namespace {

void append_escaped(std::string& shown, unsigned char byte)
{
    char buf[8];
    (void)std::snprintf(buf, sizeof buf, "\\x%02x", byte);
    shown += buf;
}

// Characters that show nothing, so a message would hide them: the byte-order mark U+FEFF,
// the zero-width and direction marks U+200B..U+200F, U+2028..U+202E and U+2060..U+2064.
bool invisible(unsigned char lead, unsigned char second, unsigned char third)
{
    if (lead == 0xef)
        return second == 0xbb && third == 0xbf;
    if (lead != 0xe2)
        return false;
    if (second == 0x80)
        return (third >= 0x8b && third <= 0x8f) || (third >= 0xa8 && third <= 0xae);
    return second == 0x81 && third >= 0xa0 && third <= 0xa4;
}

// The length of the valid UTF-8 sequence starting at `at` (2 to 4), or 0 where it is no
// such sequence or a character that shows nothing.
std::size_t sequence_length(std::string_view raw, std::size_t at)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(raw[at + k]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xbf;  // the allowed range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;   // no overlong forms
        high = lead == 0xed ? 0x9f : 0xbf;  // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    }
    if (length == 0 || at + length > raw.size())
        return 0;
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(k) < 0x80 || byte(k) > 0xbf)
            return 0;
    // U+0080..U+009F are control characters too.
    if (lead == 0xc2 && byte(1) < 0xa0)
        return 0;
    if (length == 3 && invisible(lead, byte(1), byte(2)))
        return 0;
    return length;
}

}  // namespace

std::string shown_text(std::string_view raw)
{
    std::string shown;
    shown.reserve(raw.size());
    for (std::size_t k = 0; k < raw.size();) {
        const auto byte = static_cast<unsigned char>(raw[k]);
        if (byte >= 0x20 && byte < 0x7f) {
            shown += raw[k++];
            continue;
        }
        const std::size_t length = byte >= 0x80 ? sequence_length(raw, k) : 0;
        if (length == 0) {
            append_escaped(shown, byte);
            ++k;
            continue;
        }
        shown.append(raw.substr(k, length));
        k += length;
    }
    return shown;
}

}  // namespace groupstat

/*
 * Writes words so that a shell that knows $'...' reads back the same bytes, and joins them into a
 * command line. A word of plain bytes stays bare; another is cut into pieces, each quoted in the
 * way its characters need, which the shell joins again because no blank stands between them.
 */
#include "base/shell_words.h"

namespace groupstat {

namespace {

bool plain_byte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("-_./,:=+@%").find(static_cast<char>(c)) != std::string_view::npos;
}

// The bytes of a valid UTF-8 character that starts at `at`, 0 where none does.
std::size_t utf8_length(std::string_view text, std::size_t at)
{
    const auto c = static_cast<unsigned char>(text[at]);
    // Continuation bytes, c0, c1 and anything above f4 cannot start a character and give 0.
    const std::size_t n = c < 0x80                          ? 1
                          : (c & 0xe0) == 0xc0 && c >= 0xc2 ? 2
                          : (c & 0xf0) == 0xe0              ? 3
                          : (c & 0xf8) == 0xf0 && c <= 0xf4 ? 4
                                                            : 0;
    // A character cut off by the end of the text counts as none.
    if (n == 0 || at + n > text.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[at + k]) & 0xc0) != 0x80)
            return 0;
    return n;
}

// A character of `n` bytes at `at` that only $'...' shows: a C0 control, DEL, or a C1
// control (c2 80 to c2 9f).
bool shown_escaped(std::string_view word, std::size_t at, std::size_t n)
{
    const auto c = static_cast<unsigned char>(word[at]);
    return c < 0x20 || c == 0x7f || (n == 2 && c == 0xc2 && static_cast<unsigned char>(word[at + 1]) < 0xa0);
}

// The bytes as $'\xNN...'.
std::string escaped(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text = "$'";
    for (const char b : bytes) {
        // Unsigned first: a negative char would index before the table.
        const auto c = static_cast<unsigned char>(b);
        text.append("\\x").append(1, digits[c >> 4]).append(1, digits[c & 15]);
    }
    return text + "'";
}

}  // namespace

std::string shell_quoted(std::string_view word)
{
    // Without the quotes an empty word would vanish from the line.
    if (word.empty())
        return "''";
    bool plain = !word.empty();
    for (const char c : word)
        plain = plain && plain_byte(static_cast<unsigned char>(c));
    if (plain)
        return std::string(word);
    std::string text;
    bool open = false;  // within '...'
    for (std::size_t i = 0; i < word.size();) {
        const std::size_t n = utf8_length(word, i);
        // A quote cannot stand within '...', so the open run is closed first: it's becomes
        // 'it'\''s'. A line feed between a and b gives 'a'$'\x0a''b'.
        if (n == 0 || shown_escaped(word, i, n) || word[i] == '\'') {
            if (open)
                text += '\'';
            open = false;
            // A byte that starts no character is escaped alone, and reading resumes at the next
            // byte.
            const std::size_t count = n == 0 ? 1 : n;
            text += word[i] == '\'' ? std::string("\\'") : escaped(word.substr(i, count));
            i += count;
            continue;
        }
        if (!open)
            text += '\'';
        open = true;
        text.append(word.substr(i, n));
        i += n;
    }
    if (open)
        text += '\'';
    return text;
}

std::string shell_line(const std::vector<std::string>& words)
{
    std::string line;
    // A quoted word is never empty, so an empty line means the first word.
    for (const std::string& w : words)
        line.append(line.empty() ? "" : " ").append(shell_quoted(w));
    return line;
}

}  // namespace groupstat

/*
 * Writes and verifies lines that carry a running CRC-32. append_checked and check_lines must feed
 * it the same bytes in the same order: the line, a space, the check's own digits, the line end.
 * Each check therefore depends on all the lines before it. lines_of gives check_lines its lines as
 * views, so the text they came from must outlive them.
 */
#include "data/tables/state_lines.h"

#include <zlib.h>

namespace groupstat {

namespace {

constexpr std::size_t check_digits = 8;

uLong crc_of(uLong crc, std::string_view bytes)
{
    return crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
}

std::string check_word(uLong crc)
{
    static const char hex[] = "0123456789abcdef";
    std::string word(check_digits, '0');
    // Fills from the last digit back, four bits at a time, so 0x1f becomes 0000001f; check_lines
    // relies on the fixed width.
    for (std::size_t k = check_digits; k-- > 0; crc >>= 4)
        word[k] = hex[crc & 15];
    return word;
}

bool is_end(std::string_view line) { return line == "end" || line.starts_with("end "); }

}  // namespace

text_lines lines_of(std::string_view text)
{
    text_lines out;
    // "a\nb" gives two lines with `ended` false, "a\n" one line with it true, and an empty text
    // none.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        out.lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            out.ended = false;
            break;
        }
        text.remove_prefix(end + 1);
    }
    return out;
}

void append_checked(checked_lines& out, std::string_view body)
{
    uLong crc = out.started ? out.crc : crc32(0, nullptr, 0);
    out.started = true;
    while (!body.empty()) {
        const std::size_t end = body.find('\n');
        const std::string_view line = body.substr(0, end);
        // A last line without a line end still gets one, so a line divided between two pieces
        // would become two.
        out.text.append(line).append(" ");
        crc = crc_of(crc, line);
        crc = crc_of(crc, " ");
        const std::string check = check_word(crc);
        out.text.append(check).append("\n");
        crc = crc_of(crc, check);
        crc = crc_of(crc, "\n");
        ++out.lines;
        if (end == std::string_view::npos)
            break;
        body.remove_prefix(end + 1);
    }
    out.crc = crc;
}

std::string checked_text(std::string_view body)
{
    checked_lines out;
    // A check and its space add 9 bytes a line, which an eighth covers when lines average 72 bytes
    // or more.
    out.text.reserve(body.size() + body.size() / 8);
    append_checked(out, body);
    return std::move(out.text);
}

std::optional<state_fault> check_lines(text_lines& text, std::size_t first, std::size_t& end)
{
    uLong crc = crc32(0, nullptr, 0);
    for (std::size_t at = first; at < text.lines.size(); ++at) {
        std::string_view& line = text.lines[at];
        // An unended last line is refused even if its check would match.
        if (at + 1 == text.lines.size() && !text.ended)
            return state_fault{at, "the state is cut short in this line"};
        const std::size_t size = line.size();
        if (size < check_digits + 1 || line[size - check_digits - 1] != ' ')
            return state_fault{at, "the line has no check: it is damaged"};
        const std::string_view body = line.substr(0, size - check_digits);
        crc = crc_of(crc, body);
        if (line.substr(size - check_digits) != check_word(crc))
            return state_fault{at, "the line does not match its check: it is damaged"};
        crc = crc_of(crc, line.substr(size - check_digits));
        crc = crc_of(crc, "\n");
        // The line is shortened in place, its separating space going too; after a fault, the lines
        // before it stay shortened.
        line = body.substr(0, body.size() - 1);
        if (is_end(line)) {
            end = at + 1;
            return std::nullopt;
        }
    }
    return state_fault{text.lines.size(), "the state ends early: its end line is missing"};
}

}  // namespace groupstat

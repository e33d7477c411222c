#include "output/data_json.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "base/format.h"
#include "output/data_export.h"
#include "output/ordered_pieces.h"

namespace groupstat {

namespace {

using member = std::pair<std::string_view, std::string>;

// A byte that is not part of valid UTF-8 is written as the private-use character
// U+10FE00 + byte (U+10FE80 to U+10FEFF), and each byte of a character of that range that
// was in the text itself the same way, so a reader gets every byte back and distinct texts
// stay distinct.
constexpr char32_t byte_plane = 0x10FE00;

void append_byte_character(std::string& out, unsigned char byte)
{
    const char32_t code = byte_plane + byte;
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
}

// A character of the range that stands for bytes: F4 8F BA 80 to F4 8F BB BF.
bool stands_for_byte(std::string_view sequence)
{
    return sequence.size() == 4 && static_cast<unsigned char>(sequence[0]) == 0xF4 &&
           static_cast<unsigned char>(sequence[1]) == 0x8F &&
           (static_cast<unsigned char>(sequence[2]) == 0xBA || static_cast<unsigned char>(sequence[2]) == 0xBB);
}

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence of two to four bytes at `at`, or 0: no overlong
// forms, no surrogates, nothing past U+10FFFF.
std::size_t multibyte_length(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // Leads below 0xC2 are stray continuation bytes or overlong two-byte forms. The length is
    // checked here, before any later byte is read, so a sequence cut off by the end of the text
    // gives 0.
    if (lead < 0xC2 || lead > 0xF4 || at + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k)
        if (!is_continuation(byte(k)))
            return 0;
    // The lead alone does not settle these ranges: after 0xE0 or 0xF0 a low second byte is
    // overlong, after 0xED a high one is a surrogate, and after 0xF4 a high one is past U+10FFFF.
    const unsigned char second = byte(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

// One ASCII character as it stands in a JSON string.
void append_ascii(std::string& out, char c)
{
    static constexpr char hex[] = "0123456789abcdef";
    const auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\')
        out.append(1, '\\').append(1, c);
    else if (c == '\n')
        out += "\\n";
    else if (c == '\t')
        out += "\\t";
    else if (c == '\r')
        out += "\\r";
    else if (code < 0x20)
        out.append("\\u00").append(1, hex[code >> 4]).append(1, hex[code & 0xF]);
    else
        out += c;
}

// A JSON string of the text, quoted and escaped, each byte of invalid UTF-8 as the
// character that stands for it.
std::string json_string(std::string_view text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            append_ascii(out, text[i++]);
            continue;
        }
        const std::size_t length = multibyte_length(text, i);
        const std::string_view sequence = text.substr(i, length == 0 ? 1 : length);
        if (length == 0 || stands_for_byte(sequence))
            for (const char byte : sequence)
                append_byte_character(out, static_cast<unsigned char>(byte));
        else
            out += sequence;
        i += sequence.size();
    }
    return out + '"';
}

// A real as the export writes it; null where JSON has no number for it.
std::string json_real(double value) { return std::isfinite(value) ? double_text(value) : "null"; }

// Written from the integer, as a double would lose digits above 2^53.
std::string json_count(std::uint64_t value) { return std::to_string(value); }

// An object of members whose values are already JSON.
template <class Members>
std::string json_object_of(const Members& members)
{
    std::string out = "{";
    for (const member& m : members)
        out.append(out.size() > 1 ? "," : "").append(json_string(m.first)).append(":").append(m.second);
    return out + '}';
}

std::string json_object(std::initializer_list<member> members) { return json_object_of(members); }

// The key columns' names to the table's keys, in order.
std::string keys_json(const table_set& s, const keyed_table& t)
{
    std::string out = "{";
    for (std::size_t k = 0; k < s.key_names.size() && k < t.keys.size(); ++k)
        out.append(k > 0 ? "," : "")
            .append(json_string(s.key_names[k]))
            .append(":")
            .append(t.keys[k].empty() ? std::string("null") : json_string(t.keys[k]));
    return out + '}';
}

std::string class_json(std::size_t baze, const data_class& c)
{
    return json_object({{"baze", std::to_string(baze)},
                        {"from", json_real(c.from)},
                        {"to", json_real(c.to)},
                        {"lower", json_real(c.lower)},
                        {"upper", json_real(c.upper)},
                        {"xi", json_real(c.xi)},
                        {"fi", json_count(c.fi)},
                        {"gi", json_count(c.gi)},
                        {"si", json_real(c.si)}});
}

std::string figures_json(const data_table& t)
{
    std::vector<member> members{{"n", json_count(t.n)},
                                {"sum", json_real(static_cast<double>(t.sum))},
                                {"smallest", json_real(t.smallest)},
                                {"biggest", json_real(t.biggest)},
                                {"r", json_real(t.r)},
                                {"xbar", json_real(t.xbar)},
                                {"mod", json_real(t.mod)},
                                {"median", json_real(t.median)},
                                {"q1", json_real(t.q1)},
                                {"q3", json_real(t.q3)},
                                {"d", json_real(t.d)},
                                {"s2", json_real(t.s2)},
                                {"s", json_real(t.s)},
                                {"cu", json_real(t.cu)}};
    for (const named_figure& f : set_figures(t))
        members.emplace_back(f.name, json_real(f.value));
    return json_object_of(members);
}

// A text, or null where it is empty.
std::string json_string_or_null(const std::string& text) { return text.empty() ? "null" : json_string(text); }

// A number already in JSON's form (exact decimal text), or null where there is none.
std::string json_number_or_null(const std::string& text) { return text.empty() ? "null" : text; }

std::string json_count_or_null(int value) { return value > 0 ? std::to_string(value) : "null"; }

// How the classes were made, in fields, with the prose for people last.
std::string classes_made_json(const made_classes& m)
{
    std::string breaks = "null";
    if (!m.breaks.empty()) {
        breaks = "[";
        for (std::size_t i = 0; i < m.breaks.size(); ++i)
            breaks.append(i > 0 ? "," : "").append(m.breaks[i]);
        breaks += ']';
    }
    const std::string asked = json_object({{"how", json_string(m.how)},
                                           {"count", json_count_or_null(m.asked_count)},
                                           {"rule", json_string_or_null(m.rule)},
                                           {"rule_k", json_count_or_null(m.rule_k)}});
    return json_object({{"count", json_count(m.count)},
                        {"width", json_number_or_null(m.width)},
                        {"breaks", breaks},
                        {"unit", m.unit},
                        {"closed", json_string(m.closed)},
                        {"asked", asked},
                        {"capped", m.capped ? "true" : "false"},
                        {"text", json_string(m.text)}});
}

// One table: its opening line, a line per class, and its figures and counts on the last.
std::string table_json(const table_set& s, const keyed_table& t)
{
    std::string out =
        "{\"keys\":" + keys_json(s, t) + ",\"classes_made\":" + classes_made_json(t.classes_made) + ",\"classes\":[\n";
    const std::vector<data_class>& classes = t.table.classes;
    for (std::size_t i = 0; i < classes.size(); ++i)
        out.append(class_json(i, classes[i])).append(i + 1 < classes.size() ? ",\n" : "");
    out += "],\n\"figures\":" + figures_json(t.table);
    out += ",\"missing\":" + json_count(t.table.missing) + ",\"bad\":" + json_count(t.table.bad) +
           ",\"outside\":" + json_count(t.table.outside) + "}";
    return out;
}

}  // namespace

void write_tables_json(const table_set& s, const std::function<void(std::string_view)>& out)
{
    out("{\"tables\":[\n");
    const std::size_t count = table_count(s);
    write_in_order(
        count, s.threads,
        [&](std::size_t i) { return table_json(s, table_at(s, i)).append(i + 1 < count ? ",\n" : "\n"); }, out);
    out("]}\n");
}

std::string tables_json(const table_set& s)
{
    std::string text;
    // The callback appends each piece at once, which copies it while the view is still valid.
    write_tables_json(s, [&text](std::string_view piece) { text += piece; });
    return text;
}

}  // namespace groupstat

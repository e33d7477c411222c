/*
 * Estimates the drawn width of text from a table of character advances, and shortens text or
 * breaks lists to fit a width. text_width adds up an estimate for each byte and the fitting
 * functions all measure with it, so width and font_size must be in the same unit. Cuts fall
 * between whole characters of valid UTF-8 and are marked by an ellipsis.
 */
#include "output/text_width.h"

#include <array>

namespace groupstat {

namespace {

// The advances of the printable ASCII characters, space to tilde, in thousandths of an em,
// as DejaVu Sans (the usual sans-serif face) has them.
constexpr std::array<int, 95> advances{318,  401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361, 318, 337,
                                       636,  636, 636, 636, 636, 636, 636, 636, 636, 636, 337, 337, 838, 838, 838, 531,
                                       1000, 684, 686, 698, 770, 632, 575, 775, 752, 295, 295, 656, 557, 863, 748, 787,
                                       603,  787, 695, 635, 611, 732, 684, 989, 685, 611, 685, 390, 337, 390, 838, 500,
                                       500,  613, 635, 550, 635, 615, 352, 635, 634, 278, 278, 579, 278, 974, 634, 612,
                                       635,  635, 411, 521, 392, 634, 592, 818, 592, 592, 525, 636, 337, 636, 838};

// What the estimate adds for faces a little wider than the table's and for rounding.
constexpr double spare = 1.04;

const std::string ellipsis = "\u2026";

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

double advance(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // The table starts at the space, so 'A' (0x41) reads entry 33, which is 684.
    if (u >= 0x20 && u < 0x7F)
        return advances[u - 0x20];
    // Outside the table a character counts as a full em, charged to its first byte; continuation
    // bytes add nothing, so a two-byte letter counts 1000 once.
    return continuation(c) ? 0 : 1000;
}

double char_width(char c, double font_size) { return advance(c) / 1000 * font_size * spare; }

}  // namespace

double text_width(std::string_view text, double font_size)
{
    double width = 0;
    for (const char c : text)
        width += char_width(c, font_size);
    return width;
}

std::string fitted_text(const std::string& text, double width, double font_size)
{
    if (text_width(text, font_size) <= width)
        return text;
    // Where even the ellipsis does not fit, room is negative, no character is taken and the
    // ellipsis is returned alone.
    const double room = width - text_width(ellipsis, font_size);
    double used = 0;
    std::size_t cut = 0;  // after the last whole character that fits
    for (std::size_t i = 0; i < text.size(); ++i) {
        used += char_width(text[i], font_size);
        if (used > room)
            break;
        // The cut moves only past a character's last byte, so no sequence is split.
        if (i + 1 == text.size() || !continuation(text[i + 1]))
            cut = i + 1;
    }
    return text.substr(0, cut) + ellipsis;
}

std::string middle_fitted_text(const std::string& text, double width, double font_size)
{
    if (text_width(text, font_size) <= width)
        return text;
    const double room = width - text_width(ellipsis, font_size);
    // Whole characters from each end in turn, each side until its next one does not fit.
    std::size_t head = 0;
    std::size_t tail = text.size();
    double used = 0;
    bool open[2] = {true, true};  // the head, the tail
    // The sides take turns: six equally wide letters abcdef with room for four give "ab…ef". When
    // one side's next character is too wide that side closes, and the other goes on while its own
    // still fit.
    for (int side = 0; (open[0] || open[1]) && head < tail; side = 1 - side) {
        if (!open[side])
            continue;
        std::size_t from = side == 0 ? head : tail - 1;
        std::size_t to = side == 0 ? head + 1 : tail;
        // Widens the step to a whole character: the head takes in the continuation bytes that
        // follow, the tail walks back to the lead byte.
        while (side == 0 && to < tail && continuation(text[to]))
            ++to;
        while (side == 1 && from > head && continuation(text[from]))
            --from;
        const double more = text_width(std::string_view(text).substr(from, to - from), font_size);
        if (used + more > room) {
            open[side] = false;
            continue;
        }
        used += more;
        (side == 0 ? head : tail) = side == 0 ? to : from;
    }
    return text.substr(0, head) + ellipsis + text.substr(tail);
}

std::string fitted_title(const std::string& name, const std::string& rest, double width, double font_size)
{
    const double room = width - text_width(rest, font_size);
    // `rest` is kept whole while the name has room for at least an ellipsis; otherwise the joined
    // title is cut at its end.
    if (room < text_width(ellipsis, font_size))
        return fitted_text(name + rest, width, font_size);
    return middle_fitted_text(name, room, font_size) + rest;
}

std::vector<std::string> wrapped_items(const std::vector<std::string>& items, const std::string& gap, double width,
                                       double font_size)
{
    std::vector<std::string> lines;
    for (const std::string& item : items) {
        // An item joins the last line only if the gap fits too: at width 100, a line of 40 and a
        // gap of 10 take an item of 50 but not one of 51. Items are not split between lines; one
        // too wide for a line is shortened.
        if (!lines.empty() &&
            text_width(lines.back(), font_size) + text_width(gap, font_size) + text_width(item, font_size) <= width)
            lines.back().append(gap).append(item);
        else
            lines.push_back(fitted_text(item, width, font_size));
    }
    return lines;
}

}  // namespace groupstat

#include "output/dialogue_screen.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "console/console.h"
#include "stats/dialogue_table.h"

namespace groupstat {

namespace {

// A value's decimal text, left in eight bytes so it is copied as one word.
struct value_text {
    char text[8];
    std::size_t length;
};

// "00" to "99" as two bytes each, the tens in the low byte.
constexpr std::array<std::uint16_t, 100> digit_pairs = [] {
    std::array<std::uint16_t, 100> pairs{};
    for (unsigned k = 0; k < 100; ++k)
        pairs[k] = static_cast<std::uint16_t>(('0' + k / 10) | ('0' + k % 10) << 8);
    return pairs;
}();

// The text of a value from -32768 to 32767: its five digits laid in one word, the first
// in the lowest byte, shifted past the leading zeros.
value_text text_of(int value)
{
    const unsigned magnitude = value < 0 ? 0U - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    const unsigned digits = magnitude < 10 ? 1 : magnitude < 100 ? 2 : magnitude < 1000 ? 3 : magnitude < 10000 ? 4 : 5;
    std::uint64_t word = ('0' + magnitude / 10000) | std::uint64_t{digit_pairs[magnitude / 100 % 100]} << 8 |
                         std::uint64_t{digit_pairs[magnitude % 100]} << 24;
    word >>= 8 * (5 - digits);
    if (value < 0)
        word = word << 8 | '-';
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    value_text t;
    std::memcpy(t.text, &word, sizeof t.text);
    t.length = (value < 0 ? 1U : 0U) + digits;
    return t;
}

// Where a class's listing stands: its value, and how many times that one was written.
struct listing_place {
    int value = 0;
    int written = 0;
};

// Values, one per row from row y down, while the cursor can be moved to their rows.
void place_values(console& con, const baze_type& b, int col, int& y, listing_place& at)
{
    while (at.value < b.ndata && screen_has(col, y)) {
        const value_text t = text_of(b.data[at.value]);
        gotoxy(con, col, y++);
        cputs(con, std::string_view(t.text, t.length));
        if (++at.written == b.freq[at.value]) {
            ++at.value;
            at.written = 0;
        }
    }
}

// Texts laid end to end, and the length of each.
struct gathered_values {
    char text[4096 + sizeof(value_text::text)];
    unsigned char lengths[1024];
};

void write_gathered(console& con, const gathered_values& g, std::size_t size, std::size_t count)
{
    if (count != 0)
        cputs_pieces(con, std::string_view(g.text, size), std::span(g.lengths, count));
}

// The values left once the cursor cannot be moved to their rows (below the last row, or
// in a column right of the screen): one after another at the cursor, a block at a time.
void gather_values(console& con, const baze_type& b, listing_place at, int& y)
{
    gathered_values g;
    std::size_t size = 0;
    std::size_t count = 0;
    for (int j = at.value; j < b.ndata; ++j, at.written = 0) {
        const value_text t = text_of(b.data[j]);
        const int times = b.freq[j] - at.written;
        for (int k = 0; k < times; ++k) {
            if (size > sizeof g.text - sizeof t.text || count == sizeof g.lengths) {
                write_gathered(con, g, size, count);
                size = 0;
                count = 0;
            }
            std::memcpy(g.text + size, t.text, sizeof t.text);
            size += t.length;
            g.lengths[count++] = static_cast<unsigned char>(t.length);
        }
        y += times;
    }
    write_gathered(con, g, size, count);
}

// A class's values, each as often as it was seen, one per row from row y down.
void print_values(console& con, const baze_type& b, int col, int& y)
{
    listing_place at;
    place_values(con, b, col, y, at);
    gather_values(con, b, at, y);
}

// Items go one per row; a row or column off the screen leaves the item at the cursor.
void print_class(console& con, const tesu_type& x, int i, int& y)
{
    const baze_type& b = x.baze[i];
    const int col = (i + 1) * 10;
    y = 1;
    gotoxy(con, col, y++);
    cprintf(con, "%d-%d", b.from, b.to);
    print_values(con, b, col, y);
    while (y < 21) {
        gotoxy(con, col, y++);
        cputs(con, "---------");
    }
    gotoxy(con, col, y++);
    cprintf(con, "%d", b.xi);
    gotoxy(con, col, y++);
    cprintf(con, "%d", b.fi);
    gotoxy(con, col, y++);
    cprintf(con, "%d", b.gi);
    gotoxy(con, col, y++);
    cprintf(con, "%3.2f", b.si);
}

}  // namespace

void print_result(console& con, const tesu_type& x)
{
    clrscr(con);
    gotoxy(con, 1, 21);
    cputs(con, "Xi");
    gotoxy(con, 1, 22);
    cputs(con, "fi");
    gotoxy(con, 1, 23);
    cputs(con, "gi");
    gotoxy(con, 1, 24);
    cputs(con, "Si");
    int y = 25;
    for (int i = 0; i < x.nbaze; ++i)
        print_class(con, x, i, y);
    gotoxy(con, 1, y);
    cprintf(con, "R=%d    Xbar=%3.2f    Mo=%3.2f    D=%3.2f    S2=%3.2f    S=%3.2f    CU=%3.2f", x.r, x.xbar, x.mod,
            x.d, x.s2, x.s, x.cu);
}

}  // namespace groupstat

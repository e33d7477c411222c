#include "dialogue/read_number.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <istream>

#include "base/limits.h"
#include "base/shown_text.h"
#include "console/console.h"

namespace groupstat {

namespace {

constexpr std::size_t shown_length = limits::shown_token;

// Blank, tab, line feed, vertical tab, form feed, carriage return: the bits of a mask
// indexed by the byte, tested without a branch for each.
bool is_separator(char c)
{
    constexpr std::uint64_t separators =
        1ULL << ' ' | 1ULL << '\t' | 1ULL << '\n' | 1ULL << '\v' | 1ULL << '\f' | 1ULL << '\r';
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' && (separators >> byte & 1) != 0;
}

// Takes the bytes the source holds, reading once if it holds none. False at the end of
// input, which the source remembers.
bool refill(token_reader& in)
{
    using traits = std::char_traits<char>;
    if (in.source == nullptr || in.source->sgetc() == traits::eof())
        return false;
    const std::streamsize held = std::clamp<std::streamsize>(in.source->in_avail(), 1, sizeof in.block);
    in.next = in.block;
    in.end = in.block + in.source->sgetn(in.block, held);
    return in.next != in.end;
}

// A token's text as scanned: its first characters kept raw, and what its characters say.
struct scanned_token {
    char raw[shown_length];
    std::size_t length = 0;
    bool negative = false;
    bool signed_ = false;
    bool well_formed = true;
    int magnitude = 0;  // held at 32769 once out of range
};

void scan_char(scanned_token& t, char c)
{
    if (t.length < shown_length)
        t.raw[t.length] = c;
    const unsigned digit = static_cast<unsigned>(c - '0');
    if (digit < 10) {
        t.magnitude = std::min(t.magnitude * 10 + static_cast<int>(digit), 32769);
    } else if (t.length == 0 && (c == '+' || c == '-')) {
        t.signed_ = true;
        t.negative = c == '-';
    } else {
        t.well_formed = false;
    }
    ++t.length;
}

// A number when it is one from -32768 to 32767 as a whole; else bad, shown printable.
token token_of(const scanned_token& t)
{
    const bool any_digit = t.length > (t.signed_ ? 1u : 0u);
    const int value = t.negative ? -t.magnitude : t.magnitude;
    if (!t.well_formed || !any_digit || value < -32768 || value > 32767) {
        std::string shown = shown_text(std::string_view(t.raw, std::min(t.length, shown_length)));
        if (t.length > shown_length)
            shown += "...";
        return {token_kind::bad, 0, shown};
    }
    return {token_kind::number, static_cast<int16>(value), {}};
}

// Any token, scanned across blocks. The text is kept raw and made printable only for a
// bad token.
[[gnu::noinline]] token scan_token(token_reader& in)
{
    scanned_token t;
    const char* p = in.next;
    for (;;) {
        if (p == in.end) {
            in.next = p;
            if (!refill(in))
                break;
            p = in.next;
        }
        if (is_separator(*p))
            break;
        scan_char(t, *p++);
    }
    in.next = p;
    return token_of(t);
}

}  // namespace

token_reader::token_reader(std::istream& in) : source(in.rdbuf()), next(block), end(block) {}

namespace {

// Eight bytes from p, the first in the lowest.
std::uint64_t eight_bytes(const char* p)
{
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, p, sizeof bytes);
    if constexpr (std::endian::native == std::endian::big)
        bytes = __builtin_bswap64(bytes);
    return bytes;
}

// How many of the eight bytes, from the first, are decimal digits. A byte's top bit is
// set in the mask when it is below '0' or above '9'; bytes past the first such one may
// be marked wrongly, which does not matter.
int leading_digits(std::uint64_t bytes)
{
    const std::uint64_t not_digit = ((bytes + 0x4646464646464646) | (bytes - 0x3030303030303030)) & 0x8080808080808080;
    return not_digit == 0 ? 8 : std::countr_zero(not_digit) / 8;
}

// The number the first `count` bytes spell, 1 to 8 decimal digits: moved to the top, so
// zeros lead them, and combined in pairs, fours and eights.
int digits_value(std::uint64_t bytes, int count)
{
    std::uint64_t v = (bytes - 0x3030303030303030) << (8 * (8 - count));
    v = v * 10 + (v >> 8);
    v = ((v & 0x000000FF000000FF) * (100 + (1000000ULL << 32)) +
         ((v >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32))) >>
        32;
    return static_cast<int>(static_cast<std::uint32_t>(v));
}

// A number read off eight bytes, and how many of them it took with its sign; none took
// no bytes.
struct short_number {
    int16 value = 0;
    int length = 0;
};

// A sign, one to six digits and a separator in the first of eight bytes (more digits
// can only be too many): the number they spell when it is in range.
short_number number_in(std::uint64_t bytes)
{
    const auto first = static_cast<char>(bytes & 0xff);
    const bool negative = first == '-';
    const int sign = negative || first == '+' ? 1 : 0;
    bytes >>= 8 * sign;  // a zero byte comes in at the top: no digit, no separator
    const int count = leading_digits(bytes);
    if (count == 0 || count > 6 || !is_separator(static_cast<char>(bytes >> (8 * count))))
        return {};
    const int magnitude = digits_value(bytes, count);
    const int value = negative ? -magnitude : magnitude;
    if (value < -32768 || value > 32767)
        return {};
    return {static_cast<int16>(value), sign + count};
}

// The same, byte by byte, near the end of the block's bytes.
short_number number_before(const char* q, const char* end)
{
    const char* const start = q;
    const bool negative = *q == '-';
    if (negative || *q == '+')
        ++q;
    const char* const digits = q;
    const char* const limit = end - q > 6 ? q + 6 : end;
    int magnitude = 0;
    for (unsigned digit; q != limit && (digit = static_cast<unsigned>(*q - '0')) < 10; ++q)
        magnitude = magnitude * 10 + static_cast<int>(digit);
    const int value = negative ? -magnitude : magnitude;
    if (q == digits || q == end || !is_separator(*q) || value < -32768 || value > 32767)
        return {};
    return {static_cast<int16>(value), static_cast<int>(q - start)};
}

// A short number that ends inside the block, read straight off; false, with only the
// separators before it taken, for anything else (the end of the block included).
bool take_short_number(token_reader& in, int16& number)
{
    const char* q = in.next;
    const char* const end = in.end;
    while (q != end && is_separator(*q))
        ++q;
    in.next = q;
    if (q == end)
        return false;
    const short_number n = end - q >= 8 ? number_in(eight_bytes(q)) : number_before(q, end);
    if (n.length == 0)
        return false;
    in.next = q + n.length;
    number = n.value;
    return true;
}

}  // namespace

int take_short_numbers(token_reader& in, int16* into, int most)
{
    const char* q = in.next;
    const char* const end = in.end;
    int n = 0;
    while (n < most) {
        while (q != end && is_separator(*q))
            ++q;
        if (end - q < 8)
            break;  // near the end of the bytes read: taken one at a time
        const short_number number = number_in(eight_bytes(q));
        if (number.length == 0)
            break;
        q += number.length;
        into[n++] = number.value;
    }
    in.next = q;
    return n;
}

token next_token(token_reader& in)
{
    for (;;) {
        if (in.next == in.end && !refill(in))
            return {token_kind::end, 0, {}};
        if (!is_separator(*in.next))
            break;
        ++in.next;
    }
    if (int16 number = 0; take_short_number(in, number))
        return {token_kind::number, number, {}};
    return scan_token(in);
}

bool tokens_at_hand(token_reader& in)
{
    for (;;) {
        for (; in.next != in.end; ++in.next)
            if (!is_separator(*in.next))
                return true;
        const std::streamsize held = in.source == nullptr ? 0 : in.source->in_avail();
        if (held <= 0)
            return false;
        in.next = in.block;
        in.end = in.block + in.source->sgetn(in.block, std::min<std::streamsize>(held, sizeof in.block));
    }
}

bool skip_bad_token(dialogue_run& run, const token& t)
{
    skip_counts& s = run.skipped;
    s.tokens = true;
    if (s.messages >= max_skip_messages) {
        ++s.skipped_more;
        return false;
    }
    ++s.messages;
    report(run.con, "skipped '" + t.text + "': not a whole number from -32768 to 32767");
    return true;
}

bool refuse_number(dialogue_run& run, std::string_view message)
{
    skip_counts& s = run.skipped;
    if (s.messages >= max_skip_messages) {
        ++s.refused_more;
        return false;
    }
    ++s.messages;
    report(run.con, message);
    return true;
}

namespace {

void report_refused_more(dialogue_run& run)
{
    long long& refused_more = run.skipped.refused_more;
    if (refused_more == 0)
        return;
    report(run.con, std::to_string(refused_more) +
                        (refused_more == 1 ? " more number of baze above " : " more numbers of baze above ") +
                        std::to_string(max_baze) + " refused");
    refused_more = 0;
}

}  // namespace

void report_skipped_more(dialogue_run& run)
{
    report_refused_more(run);
    long long& skipped_more = run.skipped.skipped_more;
    if (skipped_more == 0)
        return;
    if (skipped_more == 1)
        report(run.con, "1 more token that is not a whole number was skipped");
    else
        report(run.con, std::to_string(skipped_more) + " more tokens that are not whole numbers were skipped");
    skipped_more = 0;
}

namespace {

// Past the short numbers of the common case: refills, long or bad tokens and the end.
[[gnu::noinline]] int16 read_number_slowly(dialogue_run& run, token_reader& in, std::string_view prompt,
                                           const wanted& what)
{
    for (;;) {
        token t = next_token(in);
        if (t.kind == token_kind::number)
            return t.value;
        if (t.kind == token_kind::end) {
            report_skipped_more(run);
            throw input_ended{"input ended before " + format(what.text, what.a, what.b) + " was read"};
        }
        if (skip_bad_token(run, t))
            cputs(run.con, prompt);
        console_flush(run.con);
    }
}

}  // namespace

int16 read_number(dialogue_run& run, token_reader& in, std::string_view prompt, const wanted& what)
{
    console_flush(run.con);
    if (int16 number = 0; take_short_number(in, number))
        return number;
    return read_number_slowly(run, in, prompt, what);
}

}  // namespace groupstat

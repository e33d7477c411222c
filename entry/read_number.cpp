/*
 * Turns characters taken straight from the stream's buffer into checked 16-bit numbers.
 * read_number calls next_token until a number comes, passing bad tokens to skip_bad_token and
 * ending the run when input ends. Two file-wide counters bound the messages, so reset_skipped must
 * come before a new run, or the last run's counts carry over.
 */
#include "entry/read_number.h"

#include <algorithm>
#include <cstdio>
#include <istream>

#include "console/console.h"

namespace groupstat {

namespace {

constexpr std::size_t shown_length = 40;

int skip_messages;     // shown in this run
long long skipped_more;  // skipped without a message

// Blank, tab, line feed, vertical tab, form feed, carriage return.
bool is_separator(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Control characters and other bytes are shown escaped, so a message cannot drive the terminal.
void append_shown(std::string& shown, char c)
{
    // Where char is signed, byte 0xe9 would otherwise be negative and print as ffffffe9.
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f) {
        shown += c;
        return;
    }
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02x", u);
    shown += buf;
}

}  // namespace

token next_token(std::istream& in)
{
    // Reading the buffer directly leaves the stream's eofbit unset, so only the token's kind tells
    // the end.
    std::streambuf* buf = in.rdbuf();
    if (buf == nullptr)
        return {token_kind::end, 0, {}};
    using traits = std::char_traits<char>;
    const int eof = traits::eof();

    int c = buf->sgetc();
    while (c != eof && is_separator(c))
        c = buf->snextc();
    if (c == eof)
        return {token_kind::end, 0, {}};

    // The text is kept raw and made printable only for a bad token.
    char raw[shown_length];
    std::size_t length = 0;
    const bool negative = c == '-';
    if (c == '+' || c == '-') {
        raw[length++] = traits::to_char_type(c);
        c = buf->snextc();
    }
    const std::size_t sign_length = length;
    bool well_formed = true;
    int magnitude = 0;  // held at 32769 once out of range
    // The separator that ends a token stays unread, so nothing beyond it is waited for.
    for (; c != eof && !is_separator(c); c = buf->snextc(), ++length) {
        if (length < shown_length)
            raw[length] = traits::to_char_type(c);
        // Characters below '0' wrap to huge values, so one test rejects both sides: ',' gives -4,
        // then 4294967292.
        const unsigned digit = static_cast<unsigned>(c - '0');
        // Neither sign brings 32769 into range, and 32769 * 10 + 9 still fits an int, so long
        // input cannot overflow.
        if (digit < 10)
            magnitude = std::min(magnitude * 10 + static_cast<int>(digit), 32769);
        else
            well_formed = false;
    }
    const bool any_digit = length > sign_length;

    const int value = negative ? -magnitude : magnitude;
    if (!well_formed || !any_digit || value < -32768 || value > 32767) {
        std::string shown;
        for (std::size_t k = 0; k < std::min(length, shown_length); ++k)
            append_shown(shown, raw[k]);
        if (length > shown_length)
            shown += "...";
        return {token_kind::bad, 0, shown};
    }
    return {token_kind::number, static_cast<int16>(value), {}};
}

bool skip_bad_token(const token& t)
{
    // Past the limit tokens are only counted, and false tells read_number not to repeat the
    // prompt.
    if (skip_messages >= max_skip_messages) {
        ++skipped_more;
        return false;
    }
    ++skip_messages;
    report("skipped '" + t.text + "': not a whole number from -32768 to 32767");
    return true;
}

void reset_skipped()
{
    skip_messages = 0;
    skipped_more = 0;
}

void report_skipped_more()
{
    if (skipped_more == 0)
        return;
    if (skipped_more == 1)
        report("1 more token that is not a whole number was skipped");
    else
        report(std::to_string(skipped_more) + " more tokens that are not whole numbers were skipped");
    // Zeroed so that a second call does not report the same tokens; skip_messages stays, so the
    // limit still holds.
    skipped_more = 0;
}

int16 read_number(std::istream& in, std::string_view prompt, const wanted& what)
{
    for (;;) {
        console_flush();
        token t = next_token(in);
        if (t.kind == token_kind::number)
            return t.value;
        if (t.kind == token_kind::end) {
            report_skipped_more();
            report("input ended before " + format(what.text, what.a, what.b) + " was read");
            throw run_stopped{1};
        }
        if (skip_bad_token(t))
            cputs(prompt);
    }
}

}  // namespace groupstat

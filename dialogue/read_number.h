// Reading the dialogue's numbers: whitespace-separated tokens, each a whole 16-bit number.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "base/limits.h"
#include "dialogue/dialogue_run.h"

namespace groupstat {

enum class token_kind { number, bad, end };

struct token {
    token_kind kind;
    int16 value;       // for a number
    std::string text;  // for a bad token: printable, and shortened when long
};

// Takes tokens from a stream, scanning a block of its bytes at a time. It asks the stream
// only for bytes already there or, when none are, for the next read, so at a terminal it
// waits for a line exactly when a token needs it.
struct token_reader {
    explicit token_reader(std::istream& in);

    std::streambuf* source;
    const char* next;  // the bytes taken from source and not yet scanned: next..end
    const char* end;
    char block[4096];
};

// Takes the next token: an optionally signed decimal integer from -32768 to 32767 as a
// whole is a number; anything else is bad. Blanks, tabs, line breaks and carriage returns
// separate tokens.
token next_token(token_reader& in);

// Whether a token is among the bytes already read, without reading on: at the end of
// the dialogue, whether input after it would go unread.
bool tokens_at_hand(token_reader& in);

// Takes up to `most` numbers straight off the bytes already read while each is a short
// number ending inside them, into `into`: how many. It stops, having taken only the
// separators, at anything else; read_number then goes on from there.
int take_short_numbers(token_reader& in, int16* into, int most);

// The number a read wants, named in the message when input ends first. Formatted only
// then, so reading many observations builds no message for each.
struct wanted {
    std::string_view text;  // may hold up to two %d, filled from a and b
    int a = 0;
    int b = 0;
};

// Thrown by read_number when input ends before the number: what to tell the user. The
// dialogue's reading turns it into the run's error.
struct input_ended {
    std::string message;
};

// Reads one number for a prompt already shown. A bad token is skipped with a message on
// standard error and the prompt is shown again. When input ends first, the tokens skipped
// without a message are counted and input_ended is thrown.
int16 read_number(dialogue_run& run, token_reader& in, std::string_view prompt, const wanted& what);

// A bad token met while reading. The first max_skip_messages of a run get a message
// each; later ones are only counted. Returns whether it got its message.
inline constexpr int max_skip_messages = limits::skip_messages;
bool skip_bad_token(dialogue_run& run, const token& t);

// A refusal of a number that was read (more baze than fit), under the same budget of
// messages as the bad tokens. Returns whether it got its message.
bool refuse_number(dialogue_run& run, std::string_view message);

// Once reading has ended: one line each for the skipped tokens and the refused numbers
// that got no message, if any.
void report_skipped_more(dialogue_run& run);

}  // namespace groupstat

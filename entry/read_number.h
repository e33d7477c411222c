// Reading the dialogue's numbers: whitespace-separated tokens, each a whole 16-bit number.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "entry/record.h"

namespace groupstat {

enum class token_kind { number, bad, end };

struct token {
    token_kind kind;
    int16 value;       // for a number
    std::string text;  // for a bad token: printable, and shortened when long
};

// Takes the next token: an optionally signed decimal integer from -32768 to 32767 as a
// whole is a number; anything else is bad. Blanks, tabs, line breaks and carriage returns
// separate tokens.
token next_token(std::istream& in);

// Reads one number for a prompt already shown. A bad token is skipped with a message on
// standard error and the prompt is shown again. When input ends first, says so and ends
// the run with status 1; `what` names the number that was wanted.
int16 read_number(std::istream& in, std::string_view prompt, std::string_view what);

}  // namespace groupstat

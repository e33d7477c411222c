// What the keys of the data modes' screens at the terminal choose: which key does what, and
// the classes and layout each key that re-bins makes of the choice in force.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "job/options.h"
#include "stats/data_table.h"

namespace groupstat {

enum class view_key {
    none,
    more,       // +: one class more, at the next finer nice width that gives more
    fewer,      // -: one class fewer, at the next coarser nice width that gives fewer
    wider,      // ]: the next nice width up
    narrower,   // [: the next nice width down
    next_rule,  // r: the next class rule, in the order --help lists them
    asked,      // 0: the classes and layout the command line asked
    layout,     // l: the other layout, where the table fits it
    next,
    previous,
    first,
    last,
    help,  // ?: the keys
    quit,
};

// The action of one key's bytes (as key_length cuts them).
view_key view_key_of(std::string_view key);

// The keys as the status line and the help list them.
inline constexpr const char* view_keys_text = "+ - ] [ r 0 l n p ? q";

// The options after `key`, from `now` with `shown` the table on the screen and `asked` the
// command line's; none, with `why` said, where the key changes nothing.
struct chosen {
    std::optional<run_options> options;
    std::string why;
};
chosen choice_after(view_key key, const run_options& asked, const run_options& now, const data_table& shown);

// The classes in force as short options, "-w 2.5", "-k 13", "-k sturges", "-b 0,10,25".
std::string plan_words(const class_plan& plan);

// The command line that gives the same tables: the program, the options that shape them,
// the layout, the name and the FILEs, quoted for the shell.
std::string command_line_of(const run_options& options);

}  // namespace groupstat

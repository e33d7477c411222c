// Text from outside the program (file names, option text, tokens) as messages show it.
#pragma once

#include <string>
#include <string_view>

namespace groupstat {

// Printable UTF-8 as it is; control characters (C0, DEL, C1) and bytes that are not part
// of valid UTF-8 as \xNN, so a message can never drive the terminal.
std::string shown_text(std::string_view raw);

}  // namespace groupstat

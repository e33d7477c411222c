// Words as a shell reads them back: a command line a user can copy and run again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace groupstat {

// The word as is where the shell reads it so (letters, digits and -_./,:=+@%), else in
// single quotes; control characters and bytes that are not UTF-8 as $'\xNN', so the line
// never drives a terminal and reads back as the same bytes.
std::string shell_quoted(std::string_view word);

// The words quoted, split by single spaces.
std::string shell_line(const std::vector<std::string>& words);

}  // namespace groupstat

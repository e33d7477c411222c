// Opening an input FILE: standard input for "-", else the file for reading, in the one way
// every reading of the program opens one.
#pragma once

#include <string>

namespace groupstat {

// The descriptor of FILE, or -1 with errno set; a directory is refused as EISDIR.
int open_input_file(const std::string& file);

// Closes what open_input_file opened; standard input stays open.
void close_input_file(int fd);

// "cannot open 'FILE': REASON", as every refusal to open an input says it.
std::string open_failure(const std::string& file, int error);

}  // namespace groupstat

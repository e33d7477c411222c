// Writing the picture to its file so that a failed run leaves no partial file.
#pragma once

#include <string>

namespace groupstat {

// A new or regular file is written to a temporary file beside it and renamed over it at
// the end, keeping an existing file's mode; anything else (a device, a FIFO) is written in
// place. False with `error` saying why when the text could not be written.
bool write_whole_file(const std::string& path, const std::string& text, std::string& error);

}  // namespace groupstat

// Writing the picture to its file so that a failed or interrupted run leaves no partial
// file, and no input is overwritten.
#pragma once

#include <string>

namespace groupstat {

// A new or regular file is written to a temporary file beside it and renamed over it once
// whole, keeping an existing file's mode (and owner, where the system allows); a symbolic
// link is followed, so the file it names is replaced and the link kept. An existing file without its owner's write bit,
// or one that open() refuses for writing, is left as it is. Anything else (a device, a FIFO) is written in place. False
// with `error` saying why when the text could not be written. While the temporary file exists the signals that would
// end the program wait, so that it is removed first; going over the file size limit fails the write instead of ending
// it.
bool write_whole_file(const std::string& path, const std::string& text, std::string& error);

// Whether writing `path` and writing `other` would write one file, so that the last would
// undo the first: the same file that keeps contents (device and inode, through links), or,
// where neither is made yet, the same name in the same directory once links are followed.
bool writes_one_file(const std::string& path, const std::string& other);

// Whether `path` is the file open on `fd` itself, of any kind: writing it would write into
// that stream (standard output, standard error), a terminal or /dev/null too.
bool names_stream(const std::string& path, int fd);

// Whether two names lead to one file, through links: the same file where it exists, else
// the same name in the same directory, where both would be made.
bool names_one_file(const std::string& a, const std::string& b);

}  // namespace groupstat

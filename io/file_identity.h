// Which file a name or an open descriptor stands for (device and inode, through links), so
// that one file named twice, or written over what the run reads or writes, is found first.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace groupstat {

struct file_identity {
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
};

// The file open on `fd`; none when nothing is open there.
std::optional<file_identity> identity_of(int fd);

// The file `path` names, its links followed; none when there is none (yet).
std::optional<file_identity> identity_of(const std::string& path);

bool same_file(const file_identity& a, const file_identity& b);

// A character device (a terminal, /dev/null): what it gives or takes is no file's
// contents, so it may stand in several places of one run.
bool is_character_device(const file_identity& f);

// Whether the file keeps contents that one writing undoes another's: a regular file or a
// block device. A character device, a FIFO or a socket takes every write after the last.
bool keeps_contents(const file_identity& f);

}  // namespace groupstat

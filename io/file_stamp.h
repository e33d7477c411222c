// A regular file's size and times of change, taken where its reading begins and compared
// where it ends, so that a file changed while it was read is told rather than read as
// neither version.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/outcome.h"

namespace groupstat {

// The times at full resolution: a rewrite in place within the same second, even one whose
// time of modification was set back, still moves the inode's change time, which no one
// can set.
struct file_stamp {
    std::uint64_t size = 0;
    std::int64_t modified_s = 0, modified_ns = 0;
    std::int64_t changed_s = 0, changed_ns = 0;
};

// The stamp of the file `fd` reads; none where it is no regular file.
std::optional<file_stamp> stamp_of(int fd);

// Whether the file `fd` reads still has the stamp `before`.
bool unchanged_since(int fd, const file_stamp& before);

// "INPUT: the file changed while it was read".
run_error file_changed(const std::string& input);

}  // namespace groupstat

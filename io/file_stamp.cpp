/*
 * Takes a stamp with one fstat and compares a later one with it field by field, so the descriptor
 * must stay open between the two.
 */
#include "io/file_stamp.h"

#include <sys/stat.h>

namespace groupstat {

std::optional<file_stamp> stamp_of(int fd)
{
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return file_stamp{static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec,
                      st.st_ctim.tv_nsec};
}

bool unchanged_since(int fd, const file_stamp& before)
{
    const std::optional<file_stamp> now = stamp_of(fd);
    // No stamp now counts as changed. Times are compared for equality, not order, so one that
    // moved back shows too.
    return now && now->size == before.size && now->modified_s == before.modified_s &&
           now->modified_ns == before.modified_ns && now->changed_s == before.changed_s &&
           now->changed_ns == before.changed_ns;
}

run_error file_changed(const std::string& input)
{
    return run_error{input + ": the file changed while it was read", 1};
}

}  // namespace groupstat

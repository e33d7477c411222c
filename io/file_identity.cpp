/*
 * Reduces one stat record to device, inode and mode, so that the comparisons need no further
 * system call.
 */
#include "io/file_identity.h"

#include <sys/stat.h>

namespace groupstat {

namespace {

file_identity identity(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_mode}; }

}  // namespace

std::optional<file_identity> identity_of(int fd)
{
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0)
        return std::nullopt;
    return identity(st);
}

std::optional<file_identity> identity_of(const std::string& path)
{
    struct stat st {};
    // Any failure gives none, a directory without search permission as much as a missing name.
    if (stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return identity(st);
}

// The mode is left out, so a chmod between two lookups changes nothing.
bool same_file(const file_identity& a, const file_identity& b) { return a.device == b.device && a.inode == b.inode; }

bool is_character_device(const file_identity& f) { return S_ISCHR(f.mode); }

bool keeps_contents(const file_identity& f) { return S_ISREG(f.mode) || S_ISBLK(f.mode); }

}  // namespace groupstat

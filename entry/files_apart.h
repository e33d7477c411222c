// Before anything is read: each input given once, and every file the run writes apart from
// its inputs, standard output, standard error and the other files it writes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "io/file_identity.h"
#include "job/output_targets.h"

namespace groupstat {

// An input or a standard stream, with the file it is (none where it is not open).
struct open_file {
    std::string name;  // an input as the command line names it ("-" standard input), or the stream's name
    std::optional<file_identity> identity;
};

// Why the run must not start, as its message says it after "groupstat: ": an input given
// twice, by one name or by two of one file (links), which would count it twice. Two names
// of a character device (a terminal, /dev/null) may both come: it holds no file's contents.
std::optional<std::string> input_twice(const std::vector<open_file>& inputs);

// Why a target must not be written: it is an input (the same file, unless a character
// device), standard output or standard error (the same file, where it keeps contents that
// the target's writing would undo), or the file of a target before it in the list.
std::optional<std::string> target_clash(const std::vector<output_target>& targets, const std::vector<open_file>& inputs,
                                        const std::vector<open_file>& streams);

}  // namespace groupstat

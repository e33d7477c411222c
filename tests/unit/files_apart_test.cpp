// Two files the run writes must not be one file: by one name, by links, or, not made yet,
// by two names of one place. Only --svg writes one today; the list takes any number, so
// this checks the second against the first as the command line would give them.
#include <gtest/gtest.h>

#include "case_name.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "entry/files_apart.h"

using namespace groupstat;
namespace fs = std::filesystem;

namespace {

struct targets_case {
    const char* name;
    const char* first;   // within the case's directory, or absolute
    const char* second;  // likewise
    bool clash;
};

// Made in each case's directory: two files, a hard and a symbolic link to the first, and
// a link to a file not made yet.
void make_files(const fs::path& d)
{
    std::ofstream(d / "a.svg") << "old\n";
    std::ofstream(d / "b.svg") << "old\n";
    fs::create_hard_link(d / "a.svg", d / "hard.svg");
    fs::create_symlink("a.svg", d / "link.svg");
    fs::create_symlink("later.svg", d / "to-later.svg");
    fs::create_directory(d / "sub");
}

const targets_case targets_cases[] = {
    {"one file by one name", "a.svg", "a.svg", true},
    {"by a symbolic link", "a.svg", "link.svg", true},
    {"by a hard link", "hard.svg", "a.svg", true},
    {"not made yet, by two names", "new.svg", "sub/../new.svg", true},
    {"not made yet, through a link", "to-later.svg", "later.svg", true},
    {"two files", "a.svg", "b.svg", false},
    {"two files not made yet", "new.svg", "sub/new.svg", false},
    {"two names not made yet in one directory", "new.svg", "other.svg", false},
    {"one made, one not", "a.svg", "new.svg", false},
    {"a character device twice", "/dev/null", "/dev/null", false},
};

class Targets : public testing::TestWithParam<targets_case> {};

TEST_P(Targets, TheSecondIsRefusedWhereItIsTheFirstsFile)
{
    const targets_case& c = GetParam();
    std::string dir = (fs::temp_directory_path() / "files_apart.XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const fs::path d = dir;
    make_files(d);
    const auto at = [&d](const char* file) { return file[0] == '/' ? std::string(file) : (d / file).string(); };
    const std::vector<output_target> targets{{"--svg", "the picture", at(c.first)},
                                             {"--html", "the report", at(c.second)}};
    const std::optional<std::string> refusal = target_clash(targets, {}, {});
    if (c.clash)
        EXPECT_EQ(refusal, cannot_write(targets[1]) + ": it is the picture's file");
    else
        EXPECT_EQ(refusal, std::nullopt);
    fs::remove_all(d);
}

INSTANTIATE_TEST_SUITE_P(Cases, Targets, testing::ValuesIn(targets_cases), case_name());

}  // namespace

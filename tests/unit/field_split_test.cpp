#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "data/reading/field_split.h"

namespace groupstat {
namespace {

// The fields between each delimiter, found one byte at a time.
std::vector<std::string_view> fields_of(std::string_view line, char delimiter)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t k = 0; k <= line.size(); ++k)
        if (k == line.size() || line[k] == delimiter) {
            fields.push_back(line.substr(start, k - start));
            start = k + 1;
        }
    return fields;
}

// Lines of every length up to past four words, the delimiter anywhere (at the ends, twice
// in a row, at each byte of a word), beside bytes that differ from it in one bit or have
// the top bit set: split into the fields a byte at a time finds.
TEST(SplitAtDelimiter, FindsEveryDelimiter)
{
    std::mt19937 rng(3);
    for (const char delimiter : {',', ';', '\t', '|', '\xcb'}) {
        const std::string bytes = std::string(1, delimiter) + "a1 \"\xac\xbc\xfc-" + static_cast<char>(delimiter ^ 1) +
                                  static_cast<char>(delimiter ^ 0x80);
        for (int i = 0; i < 20000; ++i) {
            std::string line;
            for (unsigned n = rng() % 40; n > 0; --n)
                line += bytes[rng() % bytes.size()];
            field_splitter s;
            s.delimiter = delimiter;
            line_reader none{};
            ASSERT_EQ(split(s, line, none), split_end::whole);
            EXPECT_EQ(s.fields, fields_of(line, delimiter)) << "'" << line << "'";
        }
    }
}

// The same lines split keeping a few fields: those first fields as they are, and the
// count of all of them.
TEST(SplitKept, KeepsTheFirstFieldsAndCountsAll)
{
    std::mt19937 rng(5);
    for (const char delimiter : {',', ';', '\t', '|', '\xcb'}) {
        const std::string bytes = std::string(1, delimiter) + "a1 \"\xac\xbc-" + static_cast<char>(delimiter ^ 1) +
                                  static_cast<char>(delimiter ^ 0x80);
        for (int i = 0; i < 20000; ++i) {
            std::string line;
            for (unsigned n = rng() % 40; n > 0; --n)
                line += bytes[rng() % bytes.size()];
            const std::size_t kept = 1 + rng() % 6;
            std::vector<std::string_view> all = fields_of(line, delimiter);
            field_splitter s;
            s.delimiter = delimiter;
            ASSERT_EQ(split_kept(s, line, kept), all.size()) << "'" << line << "'";
            all.resize(std::min(all.size(), kept));
            EXPECT_EQ(s.fields, all) << "'" << line << "' keeping " << kept;
        }
    }
}

}  // namespace
}  // namespace groupstat

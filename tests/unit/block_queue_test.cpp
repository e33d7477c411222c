// Blocks worked by helpers and merged in input order: a block whose helper cannot get the
// memory for it is worked by the reading thread at its turn, the same as a helper would
// have, and only the reading thread's own want of memory ends the reading.
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "data/reading/block_queue.h"

namespace groupstat {
namespace {

// Blocks "0\n", "1\n", ... handed in, worked (their text kept in their slot) and merged.
struct numbered_blocks {
    std::thread::id reader = std::this_thread::get_id();
    std::vector<std::string> made;
    std::vector<std::string> texts;
    std::string merged;
    int unworked = 0;
    std::atomic<int> starved{0};
};

// A plan whose work throws std::bad_alloc on every `every`-th block (the last of each
// `every`) it is given on a helper, and on the reading thread too where `reader_starves`.
block_plan starving_plan(numbered_blocks& b, unsigned threads, int every, bool reader_starves)
{
    b.made.resize(threads + 1);
    const block_work work = [&b, every, reader_starves](std::size_t slot, std::string_view text) {
        const bool helper = std::this_thread::get_id() != b.reader;
        if ((helper || reader_starves) && std::stoi(std::string(text)) % every == every - 1) {
            ++b.starved;
            throw std::bad_alloc();
        }
        b.made[slot] = std::string(text);
    };
    const block_merge merge = [&b](std::size_t slot, const file_block&, bool worked) {
        if (!worked)
            ++b.unworked;
        b.merged += b.made[slot];
        return merge_step::go_on;
    };
    return block_plan{threads, work, merge};
}

next_text numbers_up_to(numbered_blocks& b, int count)
{
    return [&b, count, k = 0](std::string_view& text, bool&) mutable {
        if (k == count)
            return false;
        b.texts.push_back(std::to_string(k++) + "\n");
        text = b.texts.back();
        return true;
    };
}

TEST(BlockQueue, ABlockWhoseHelperCannotGetMemoryIsWorkedByTheReadingThread)
{
    for (const unsigned threads : {1U, 3U, 8U}) {
        numbered_blocks b;
        b.texts.reserve(500);  // the views handed in stay valid
        block_plan plan = starving_plan(b, threads, 3, false);
        ASSERT_TRUE(work_given_blocks(plan, numbers_up_to(b, 500))) << threads;
        std::string expected;
        for (int k = 0; k < 500; ++k)
            expected += std::to_string(k) + "\n";
        EXPECT_EQ(b.merged, expected) << threads;
        EXPECT_EQ(b.unworked, 0) << threads;
        EXPECT_GT(b.starved.load(), 0) << threads;
    }
}

TEST(BlockQueue, TheReadingThreadsOwnWantOfMemoryEndsTheReading)
{
    numbered_blocks b;
    b.texts.reserve(100);
    block_plan plan = starving_plan(b, 3, 7, true);
    EXPECT_THROW(work_given_blocks(plan, numbers_up_to(b, 100)), std::bad_alloc);
    EXPECT_EQ(b.merged, "0\n1\n2\n3\n4\n5\n");
}

}  // namespace
}  // namespace groupstat

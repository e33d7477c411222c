// Blocks of the input worked by helper threads and merged in input order by the reading
// thread: a helper claims the next block by a counter and waits only for its own slot, the
// reading thread only for the block it merges next, and at most threads + 1 blocks are
// out at once. The blocks are handed in, or each helper reads its own from a file. Helpers
// start only as many as the memory holds, their blocks' room taken before they start; a
// block whose helper cannot get memory for it is read by the reading thread, with the same
// result.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <pthread.h>
#include <string>
#include <string_view>

#include "base/outcome.h"
#include "io/file_blocks.h"

namespace groupstat {

// What a helper makes of a block's text, into the caller's result for its slot (from 0 to
// the threads asked for): it is not to throw, but for want of memory (std::bad_alloc),
// which leaves the block to the reading thread.
using block_work = std::function<void(std::size_t slot, std::string_view text)>;

// What the reading thread does with a block at its turn.
enum class merge_step {
    go_on,
    stop,        // the reading has stopped with an error
    rest_here,   // the rest of the input, this block's lines on, is read another way
    rest_after,  // so is the rest after this block
};
// `worked` says whether the helper's result in `slot` is there; else the block is to be
// read the ordinary way.
using block_merge = std::function<merge_step(std::size_t slot, const file_block& block, bool worked)>;

struct block_plan {
    unsigned threads = 1;  // helpers asked for; where the memory holds fewer or fewer start, those
    block_work work;
    block_merge merge;
};

// The next text to hand in, false at the end; `alone` when the block is to be read the
// ordinary way rather than by a helper.
using next_text = std::function<bool(std::string_view& text, bool& alone)>;

// Texts that `next` hands in, each worked and merged in turn, until it ends (true), or a
// merge stops the reading (false). After a merge asks for the rest another way no more
// are handed in, and those handed in are merged.
bool work_given_blocks(block_plan& plan, const next_text& next);

// How the blocks of a file ended: `rest` is where what is left of the file begins (with
// `long_line`, `rest_here` and `rest_after`, to be read another way; at `ended`, bytes
// the file grew by while it was read, if any).
struct file_blocks_end {
    enum { ended, stopped, long_line, rest_here, rest_after, shrank, failed } how = ended;
    std::uint64_t rest = 0;
    int error = 0;
};

// The blocks of `f`, each read and worked by a helper and merged in turn: of `f.block`
// bytes, or fewer where the file is too small to give every helper a few.
file_blocks_end work_file_blocks(block_plan& plan, const file_blocks& f);

// Why the blocks of the input named `input_name` could not be read: it shrank while it
// was read, which is told as any change is (status 1); none otherwise. A read that failed throws std::ios_base::failure
// with the system's error, as the input's buffer does.
std::optional<run_error> file_fault(const file_blocks_end& end, const std::string& input_name);

// Whether the memory holds helper `h` (from 1) besides those before it: room for `room`
// bytes in `bytes`, taken, and an address space that holds the stacks of all `h` and what
// they make of their blocks (a block's room each) twice over, so that the reading thread,
// whose tables grow as it merges, keeps at least as much again as the helpers take.
bool helper_fits(std::string& bytes, unsigned h, std::size_t room);

// A helper thread running `run(arg)`, on a stack that its work on a block fits; false
// where the system refuses it.
bool start_helper_thread(pthread_t& id, void* (*run)(void*), void* arg);

// Blocks of at most `f.block` bytes, and smaller where a file is too small to give each of
// `threads` helpers a few, down to what a block handed in holds.
file_blocks sized_blocks(const file_blocks& f, unsigned threads);

}  // namespace groupstat

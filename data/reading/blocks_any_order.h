// The blocks of a regular file read by helpers that each keep what they make of them, for
// results that come out the same in any order: a helper claims the next block, reads and
// works it and goes on, never waiting for the reading thread, which goes through the
// blocks in input order only for their line counts and for those a helper left to it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "data/reading/block_queue.h"
#include "io/file_blocks.h"

namespace groupstat {

struct any_order_plan {
    unsigned threads = 1;  // helpers asked for; where the memory holds fewer or fewer start, those
    // What worker `worker` (0 the reading thread, helpers from 1) makes of block `k`'s whole
    // lines, kept by it: true where it took them all in, their lines counted into `lines`;
    // false leaves the block to the reading thread at its turn, whatever went in to be
    // thrown away. Not to throw, but for want of memory, which leaves the block too.
    std::function<bool(unsigned worker, std::uint64_t k, std::string_view text, std::uint64_t& lines)> work;
    // At its turn, in input order: a block a worker took in, and its lines.
    std::function<void(std::uint64_t lines)> passed;
    // At its turn: a block left to the reading thread, read again by it.
    block_merge left;
    // At its turn: a block whose last line runs on past what a block holds, its lines from
    // file offset `from` to the end of the one that holds the byte before `until`, read
    // the ordinary way: where they end, or none once the reading has stopped.
    std::function<std::optional<std::uint64_t>(std::uint64_t from, std::uint64_t until)> long_lines;
};

// The blocks of `f` worked as `plan` says, of `f.block` bytes, or fewer where the file is
// too small to give every helper a few; how they ended, as work_file_blocks says (never at
// a long line, which `plan.long_lines` reads).
file_blocks_end work_blocks_any_order(any_order_plan& plan, const file_blocks& f);

}  // namespace groupstat

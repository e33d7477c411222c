// Threads that each gather one part of a reading split by keys: the reading thread hands
// them the blocks' routed records in input order, each thread gathers its part of every
// block in that order, and at the end the parts are folded back into one gathering.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "data/tables/partitioned_gathering.h"

namespace groupstat {

class part_helpers {
public:
    // `whole`'s groups split into `parts` parts, each gathered by a thread of its own.
    part_helpers(table_gathering& whole, unsigned parts);
    ~part_helpers();
    part_helpers(const part_helpers&) = delete;
    part_helpers& operator=(const part_helpers&) = delete;

    std::size_t parts() const { return parts_.size(); }

    // The next block's records; waits while the helpers are too far behind.
    void hand(std::shared_ptr<const routed_block> b);

    // Every block handed gathered, the parts folded back into the gathering. A helper's
    // failure (for want of memory) is thrown here.
    void fold();

private:
    void run(std::size_t p);
    void stop();

    table_gathering& whole_;
    std::vector<gathering_part> parts_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<const routed_block>> blocks_;
    std::uint64_t front_ = 0;          // the number of blocks_.front(), from 0
    std::vector<std::uint64_t> next_;  // per part, the number of the next block it gathers
    bool ended_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> threads_;
};

}  // namespace groupstat

/*
 * Runs one thread per part over a shared queue of routed blocks. The reading thread queues blocks,
 * and each helper gathers its own part of them in turn with the lock released. One mutex guards
 * the queue and the positions in it, and one condition variable signals every change. Folding
 * joins the threads first, so no block may be handed after it.
 */
#include "data/reading/part_helpers.h"

#include <algorithm>

namespace groupstat {

part_helpers::part_helpers(table_gathering& whole, unsigned parts)
    : whole_(whole), parts_(split_gathering(whole, parts)), next_(parts, 0)
{
    try {
        for (std::size_t p = 0; p < parts; ++p)
            threads_.emplace_back([this, p] { run(p); });
    } catch (...) {
        // The destructor does not run when a constructor throws, and destroying a joinable thread
        // would end the program.
        stop();
        throw;
    }
}

part_helpers::~part_helpers() { stop(); }

void part_helpers::stop()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_)
        if (t.joinable())
            t.join();
}

void part_helpers::hand(std::shared_ptr<const routed_block> b)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // As many blocks waiting as there are parts: the routed records held stay bounded.
    changed_.wait(lock, [this] { return blocks_.size() <= parts_.size(); });
    blocks_.push_back(std::move(b));
    lock.unlock();
    changed_.notify_all();
}

void part_helpers::run(std::size_t p)
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this, p] { return ended_ || next_[p] < front_ + blocks_.size(); });
        // Reached with blocks still queued after the end is set, a helper goes on until it has
        // taken them all.
        if (next_[p] >= front_ + blocks_.size())
            return;
        const std::uint64_t number = next_[p];
        const std::shared_ptr<const routed_block> b = blocks_[number - front_];
        // After a failure blocks are still counted off ungathered, else the queue would stay full
        // and hand() would wait forever.
        const bool failed = failure_ != nullptr;
        lock.unlock();
        try {
            if (!failed)
                gather_routed(parts_[p], *b, p, number + 1);
        } catch (...) {
            const std::lock_guard<std::mutex> failed(mutex_);
            failure_ = std::current_exception();
        }
        lock.lock();
        // With next_ {3, 2} and front_ 1, the least is 2, so block 1 goes and front_ becomes 2;
        // block 2 stays for the second part.
        ++next_[p];
        // A block every part has gathered is let go.
        while (!blocks_.empty() && *std::min_element(next_.begin(), next_.end()) > front_) {
            blocks_.pop_front();
            ++front_;
        }
        changed_.notify_all();
    }
}

void part_helpers::fold()
{
    stop();
    if (failure_)
        std::rethrow_exception(failure_);
    fold_gathering(whole_, parts_);
}

}  // namespace groupstat

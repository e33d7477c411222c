#include "data/parallel_reading.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "io/line_reader.h"

namespace groupstat {

namespace {

constexpr std::size_t block_bytes = std::size_t{256} * 1024;

// A block of whole lines and what a worker made of it.
struct block {
    std::string text;
    data_collector counted;
    std::uint64_t lines = 0;
    bool started = false;
    bool done = false;
    bool plain = false;  // counted; else to be read the ordinary way
};

struct work_queue {
    std::mutex mutex;
    std::condition_variable_any changed;
    std::deque<block> blocks;  // in input order; the front is merged next
};

void count_block(block& b, const reading_options& options, int unit_decimals)
{
    try {
        const char point = options.decimal_comma ? ',' : '.';
        b.plain = take_plain_lines(b.text, point, unit_decimals, b.lines,
                                   [&](std::span<const observation> xs) { collect_all(b.counted, xs); });
    } catch (...) {
        b.plain = false;  // out of memory, say: the ordinary way reports it
    }
}

void work(const std::stop_token& stop, work_queue& q, const reading_options& options, int unit_decimals)
{
    std::unique_lock lock(q.mutex);
    for (;;) {
        block* next = nullptr;
        const bool woken = q.changed.wait(lock, stop, [&] {
            for (block& b : q.blocks)
                if (!b.started) {
                    next = &b;
                    return true;
                }
            return false;
        });
        if (!woken)
            return;
        next->started = true;
        lock.unlock();
        count_block(*next, options, unit_decimals);
        lock.lock();
        next->done = true;
        q.changed.notify_all();
    }
}

}  // namespace

unsigned reading_threads()
{
    if (const char* set = std::getenv("GROUPSTAT_THREADS")) {
        const long n = std::strtol(set, nullptr, 10);
        if (n >= 1 && n <= 64)
            return static_cast<unsigned>(n);
    }
    return std::clamp(std::thread::hardware_concurrency(), 1U, 8U);
}

reading_counts read_in_parallel(std::istream& in, const reading_options& options, data_collector& collector,
                                int unit_decimals, const observations_sink& take, unsigned threads)
{
    token_session session(options, take);
    line_reader lines = make_line_reader(in.rdbuf());
    work_queue q;  // outlives the workers, which are joined first
    std::vector<std::jthread> workers;
    const std::size_t most_waiting = threads + 1;  // blocks held at once, for the memory
    bool more = true;
    for (;;) {
        // Hand out blocks while there is room, then merge the first when it is done.
        while (more && q.blocks.size() < most_waiting) {
            std::string_view text;
            more = next_lines(lines, text, block_bytes);
            if (!more)
                break;
            const std::lock_guard lock(q.mutex);
            block& b = q.blocks.emplace_back();
            b.text.assign(text);
            b.counted = make_collector(collector.plan);
            q.changed.notify_all();
        }
        if (q.blocks.empty())
            break;
        // Input of one block is read alone, without starting a thread.
        if (workers.empty() && q.blocks.size() == 1) {
            session.take(q.blocks.front().text);
            q.blocks.pop_front();
            continue;
        }
        while (workers.size() < threads && workers.size() < q.blocks.size())
            workers.emplace_back(work, std::ref(q), std::cref(options), unit_decimals);
        block first;
        {
            std::unique_lock lock(q.mutex);
            q.changed.wait(lock, [&] { return q.blocks.front().done; });
            first = std::move(q.blocks.front());
            q.blocks.pop_front();
        }
        if (first.plain && merge_into(collector, first.counted))
            session.skip_lines(first.lines);
        else
            session.take(first.text);
    }
    return session.finish();
}

}  // namespace groupstat

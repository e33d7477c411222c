#include "data/parallel_reading.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/limits.h"
#include "base/shown_text.h"
#include "io/line_reader.h"

namespace groupstat {

namespace {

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
                                   [&](std::span<const observation> xs) -> std::optional<run_error> {
                                       collect_all(b.counted, xs);
                                       return std::nullopt;
                                   });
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

// Queues blocks of the input while fewer than `most` are held; false once it has ended.
// `in_line` says whether the last block queued ended within a line (a piece of a long
// one): the block after it, which goes on with that line, is read the ordinary way, as it
// may be the rest of a comment.
bool queue_blocks(line_reader& lines, work_queue& q, const class_plan& plan, std::size_t most, bool& in_line)
{
    while (q.blocks.size() < most) {
        std::string_view text;
        if (!next_lines(lines, text, limits::parallel_block))
            return false;
        const std::lock_guard lock(q.mutex);
        block& b = q.blocks.emplace_back();
        b.text.assign(text);
        b.counted = make_collector(plan);
        b.started = b.done = in_line;
        in_line = text.back() != '\n';
        q.changed.notify_all();
    }
    return true;
}

// The first block, once a worker is done with it, taken out of the queue.
block first_done(work_queue& q)
{
    std::unique_lock lock(q.mutex);
    q.changed.wait(lock, [&] { return q.blocks.front().done; });
    block first = std::move(q.blocks.front());
    q.blocks.pop_front();
    return first;
}

// A block's counts merged into `collector`, or the block read the ordinary way where they
// are not plain or would not merge exactly. False once the reading has stopped.
bool merge_block(block& b, data_collector& collector, token_session& session)
{
    if (b.plain && merge_into(collector, b.counted)) {
        session.skip_lines(b.lines);
        return true;
    }
    return session.take(b.text);
}

}  // namespace

outcome<unsigned> reading_threads()
{
    if (const char* set = std::getenv("GROUPSTAT_THREADS")) {
        char* end = nullptr;
        errno = 0;
        const long n = std::strtol(set, &end, 10);
        if (*set < '0' || *set > '9' || *end != '\0' || errno != 0 || n < 1 || n > limits::threads_asked)
            return run_error{"GROUPSTAT_THREADS wants a whole number from 1 to " +
                                 std::to_string(limits::threads_asked) + ", not '" + shown_text(set) + "'",
                             2};
        return static_cast<unsigned>(n);
    }
    return std::clamp(std::thread::hardware_concurrency(), 1U, limits::reading_threads);
}

namespace {

// Starts helpers while there are blocks for them, up to `threads`. Where the system
// refuses a thread, `threads` becomes the number that started and reading goes on.
void start_workers(std::vector<std::jthread>& workers, unsigned& threads, work_queue& q, const reading_options& options,
                   int unit_decimals)
{
    while (workers.size() < threads && workers.size() < q.blocks.size()) {
        try {
            workers.emplace_back(work, std::ref(q), std::cref(options), unit_decimals);
        } catch (const std::system_error&) {
            threads = static_cast<unsigned>(workers.size());
            return;
        }
    }
}

// Where GROUPSTAT_THREADS asked for more helpers than the system started, says so.
void note_threads(const reading_sinks& sinks, unsigned asked, unsigned started)
{
    if (started < asked && std::getenv("GROUPSTAT_THREADS") != nullptr && sinks.note)
        sinks.note("GROUPSTAT_THREADS asked for " + std::to_string(asked) + " threads; " + std::to_string(started) +
                   " started");
}

}  // namespace

outcome<reading_counts> read_in_parallel(std::istream& in, const reading_options& options, data_collector& collector,
                                         int unit_decimals, const reading_sinks& sinks, unsigned threads)
{
    token_session session(options, sinks);
    line_reader lines = make_line_reader(in.rdbuf());
    work_queue q;  // outlives the workers, which are joined first
    std::vector<std::jthread> workers;
    const std::size_t most_waiting = threads + 1;  // blocks held at once, for the memory
    const unsigned asked = threads;
    bool more = true;
    bool in_line = false;
    for (;;) {
        // Hand out blocks while there is room, then merge the first when it is done.
        more = more && queue_blocks(lines, q, collector.plan, most_waiting, in_line);
        if (q.blocks.empty())
            break;
        // Input of one block, or blocks no helper could be started for, are read alone.
        if (workers.empty() && (q.blocks.size() == 1 || threads == 0)) {
            const bool going = session.take(q.blocks.front().text);
            q.blocks.pop_front();
            if (!going)
                break;
            continue;
        }
        start_workers(workers, threads, q, options, unit_decimals);
        if (workers.empty())
            continue;
        block first = first_done(q);
        if (!merge_block(first, collector, session))
            break;
    }
    note_threads(sinks, asked, threads);
    return session.finish();
}

}  // namespace groupstat

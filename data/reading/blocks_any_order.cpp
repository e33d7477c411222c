#include "data/reading/blocks_any_order.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace groupstat {

namespace {

// What became of a block: not yet worked, left to the reading thread, or taken in by a
// worker with its lines counted.
enum : std::uint32_t { pending = 0, left = 1, taken = 2 };

struct block_mark {
    std::atomic<std::uint32_t> state{pending};
    std::uint64_t lines = 0;
    std::uint64_t end = 0;  // where its last line ends in the file
};

struct any_order_queue {
    const any_order_plan& plan;
    const file_blocks& file;
    std::uint64_t count;
    std::unique_ptr<block_mark[]> marks;
    std::vector<std::string> buffers;        // one a worker
    std::atomic<std::uint64_t> next{0};      // the block the next worker claims
    std::atomic<bool> over{false};           // the reading has stopped: helpers claim no more
    std::atomic<unsigned> helpers_named{0};  // each helper's number, from 1
};

// Block k read and worked by worker `w`, then told to the reading thread.
void take_block(any_order_queue& q, unsigned w, std::uint64_t k)
{
    block_mark& m = q.marks[k];
    std::uint32_t state = left;
    try {
        const file_block b = read_file_block(q.file, k, q.buffers[w]);
        if (b.state == block_read::whole && q.plan.work(w, k, b.text, m.lines)) {
            m.end = b.end;
            state = taken;
        }
    } catch (...) {
        state = left;  // the reading thread reads it again, and meets what this met at its turn
    }
    m.state.store(state, std::memory_order_release);
    m.state.notify_one();
}

// Claims block after block until none is left or the reading has stopped; then gives its
// buffer back, while the others still work.
void help(any_order_queue& q, unsigned w)
{
    for (;;) {
        if (q.over.load(std::memory_order_relaxed))
            break;
        const std::uint64_t k = q.next.fetch_add(1, std::memory_order_relaxed);
        if (k >= q.count)
            break;
        take_block(q, w, k);
    }
    q.buffers[w] = std::string();
}

void* run_helper(void* queue)
{
    auto& q = *static_cast<any_order_queue*>(queue);
    help(q, q.helpers_named.fetch_add(1, std::memory_order_relaxed) + 1);
    return nullptr;
}

// The helpers of a queue, stopped and joined when it goes.
struct crew {
    any_order_queue& q;
    std::vector<pthread_t> threads;
    explicit crew(any_order_queue& queue) : q(queue) {}
    crew(const crew&) = delete;
    crew& operator=(const crew&) = delete;
    ~crew()
    {
        q.over.store(true, std::memory_order_relaxed);
        for (const pthread_t t : threads)
            (void)pthread_join(t, nullptr);
    }
};

// As many helpers as the memory holds and the system starts, up to the plan's, which its
// threads then become; none for a file of one block.
void start_helpers(crew& c, any_order_plan& plan, std::size_t room)
{
    any_order_queue& q = c.q;
    q.buffers[0].reserve(room);  // the reading thread's own: its want of memory is the run's
    if (q.count <= 1)
        return;  // the reading thread alone reads it
    unsigned fitting = 0;
    while (fitting < plan.threads && helper_fits(q.buffers[fitting + 1], fitting + 1, room))
        ++fitting;
    try {
        c.threads.reserve(fitting);
    } catch (const std::bad_alloc&) {
        fitting = 0;
    }
    while (c.threads.size() < fitting) {
        pthread_t id{};
        if (!start_helper_thread(id, run_helper, &q))
            break;
        c.threads.push_back(id);  // within the room reserved
    }
    plan.threads = static_cast<unsigned>(c.threads.size());
}

// How the blocks end at a block that did not come whole, nor was cut by a long line.
file_blocks_end unread(const file_block& b)
{
    if (b.state == block_read::shrank)
        return {file_blocks_end::shrank};
    return {file_blocks_end::failed, 0, b.error};
}

// Block k at its turn, left to the reading thread: read again and given to the plan.
file_blocks_end take_left(any_order_queue& q, std::uint64_t k, std::uint64_t& rest, bool& go_on)
{
    const file_block b = read_file_block(q.file, k, q.buffers[0]);
    go_on = false;
    if (b.state == block_read::long_line) {
        // Only its own lines: the blocks after it may be taken in already.
        const std::uint64_t until = std::min(q.file.begin + (k + 1) * q.file.block, q.file.end);
        const std::optional<std::uint64_t> end = q.plan.long_lines(b.begin, until);
        if (!end)
            return {file_blocks_end::stopped};
        rest = std::max(rest, *end);
        go_on = true;
        return {};
    }
    if (b.state != block_read::whole)
        return unread(b);
    rest = std::max(rest, b.end);
    const merge_step step = q.plan.left(0, b, false);
    if (step == merge_step::stop)
        return {file_blocks_end::stopped};
    if (step != merge_step::go_on)
        return {step == merge_step::rest_here ? file_blocks_end::rest_here : file_blocks_end::rest_after,
                step == merge_step::rest_here ? b.begin : b.end};
    go_on = true;
    return {};
}

}  // namespace

file_blocks_end work_blocks_any_order(any_order_plan& plan, const file_blocks& f)
{
    const file_blocks blocks = sized_blocks(f, plan.threads);
    const std::uint64_t count = block_count(blocks);
    any_order_queue q{plan, blocks, count, std::make_unique<block_mark[]>(count), {}};
    q.buffers.resize(std::size_t{plan.threads} + 1);
    crew c(q);
    start_helpers(c, plan, block_room(blocks));
    std::uint64_t rest = f.begin;
    for (std::uint64_t k = 0; k < count; ++k) {
        block_mark& m = q.marks[k];
        // With no helper, or where they have not come to it yet, the reading thread works it.
        if (m.state.load(std::memory_order_acquire) == pending &&
            (c.threads.empty() || q.next.load(std::memory_order_relaxed) <= k)) {
            const std::uint64_t mine = q.next.fetch_add(1, std::memory_order_relaxed);
            if (mine < count)
                take_block(q, 0, mine);
        }
        std::uint32_t state = m.state.load(std::memory_order_acquire);
        while (state == pending) {
            m.state.wait(pending, std::memory_order_acquire);
            state = m.state.load(std::memory_order_acquire);
        }
        if (state == taken) {
            rest = std::max(rest, m.end);
            plan.passed(m.lines);
            continue;
        }
        bool go_on = false;
        const file_blocks_end end = take_left(q, k, rest, go_on);
        if (!go_on)
            return end;
    }
    return {file_blocks_end::ended, rest};
}

}  // namespace groupstat

#include "data/reading/block_queue.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <ios>
#include <limits>
#include <memory>
#include <new>
#include <pthread.h>
#include <string>
#include <sys/mman.h>
#include <system_error>
#include <vector>

#include "base/limits.h"
#include "io/file_stamp.h"

namespace groupstat {

namespace {

// Where a slot's turn stands once the queue is closed: its helpers go.
constexpr std::uint32_t closed = std::numeric_limits<std::uint32_t>::max();

// A helper's stack: its work on a block calls a few functions deep (it runs in 64 KB), and
// the system's default (8 MB, or what ulimit -s says) for each of many helpers would take
// the address space that a run under ulimit -v needs for its blocks.
constexpr std::size_t helper_stack = std::size_t{1} << 20;

// Block k, k + window, k + 2 window ... in turn (rounds 0, 1, 2 ...).
struct block_slot {
    std::string bytes;  // the block's buffer, kept from block to block
    file_block block;
    bool alone = false;
    bool worked = false;
    bool starved = false;                // its helper could not get the memory: the reading thread takes it
    std::exception_ptr fault;            // what reading it threw, thrown again at its turn
    std::atomic<std::uint32_t> turn{0};  // round + 1: its block may be read or worked
    std::atomic<std::uint32_t> done{0};  // round + 1: its block is worked
};

struct block_queue {
    const block_plan& plan;
    const file_blocks* file;  // helpers read their blocks from it; none: handed in
    std::uint64_t count;      // blocks in all, where known
    unsigned window;
    std::unique_ptr<block_slot[]> slots;
    std::atomic<std::uint64_t> next{0};  // the block the next helper claims
};

// Whether the address space holds `bytes` more: a mapping of them, never touched, which
// only a limit on it (ulimit -v) refuses.
bool address_space_holds(std::size_t bytes)
{
    void* const p = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        return false;
    (void)munmap(p, bytes);
    return true;
}

}  // namespace

bool helper_fits(std::string& bytes, unsigned h, std::size_t room)
{
    try {
        bytes.reserve(room);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (address_space_holds(std::size_t{2} * h * (helper_stack + room)))
        return true;
    bytes = std::string();
    return false;
}

bool start_helper_thread(pthread_t& id, void* (*run)(void*), void* arg)
{
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return false;
    const bool started =
        pthread_attr_setstacksize(&attr, helper_stack) == 0 && pthread_create(&id, &attr, run, arg) == 0;
    (void)pthread_attr_destroy(&attr);
    return started;
}

namespace {

// A slot for each helper and one more, each with room for `room` bytes taken at once, so
// that no helper waits on memory for its blocks; where the memory does not hold them all,
// as many helpers as it holds (none: the reading thread alone). The plan's threads become
// those helpers.
block_queue make_queue(block_plan& plan, const file_blocks* file, std::uint64_t count, std::size_t room)
{
    auto slots = std::make_unique<block_slot[]>(plan.threads + 1);
    slots[0].bytes.reserve(room);  // the reading thread's own: its want of memory is the run's
    unsigned window = 1;
    while (window <= plan.threads && helper_fits(slots[window].bytes, window, room))
        ++window;
    plan.threads = window - 1;
    return block_queue{plan, file, count, window, std::move(slots)};
}

std::uint32_t round_of(const block_queue& q, std::uint64_t k) { return static_cast<std::uint32_t>(k / q.window) + 1; }

block_slot& slot_of(block_queue& q, std::uint64_t k) { return q.slots[k % q.window]; }

// Waits until `a` is `want`; false when the queue is closed instead.
bool wait_for(const std::atomic<std::uint32_t>& a, std::uint32_t want)
{
    for (;;) {
        const std::uint32_t now = a.load(std::memory_order_acquire);
        if (now == want)
            return true;
        if (now == closed)
            return false;
        a.wait(now, std::memory_order_acquire);
    }
}

void post(std::atomic<std::uint32_t>& a, std::uint32_t value)
{
    a.store(value, std::memory_order_release);
    a.notify_one();
}

// Block k read (from the file) and worked, then told done to the reading thread.
void take_block(block_queue& q, std::uint64_t k)
{
    block_slot& s = slot_of(q, k);
    s.worked = false;
    s.starved = false;
    s.fault = nullptr;
    try {
        if (q.file != nullptr)
            s.block = read_file_block(*q.file, k, s.bytes);
        s.worked = s.block.state == block_read::whole && !s.alone;
        if (s.worked)
            q.plan.work(k % q.window, s.block.text);
    } catch (const std::bad_alloc&) {
        s.starved = true;  // a longer line than its room holds, say
    } catch (...) {
        s.fault = std::current_exception();
    }
    post(s.done, round_of(q, k));
}

void help(block_queue& q)
{
    for (;;) {
        const std::uint64_t k = q.next.fetch_add(1, std::memory_order_relaxed);
        if (k >= q.count || !wait_for(slot_of(q, k).turn, round_of(q, k)))
            return;
        take_block(q, k);
    }
}

void* run_helper(void* queue)
{
    help(*static_cast<block_queue*>(queue));
    return nullptr;
}

// The helpers of a queue, which let them go and joins them when it goes.
struct crew {
    block_queue& q;
    std::vector<pthread_t> threads;
    explicit crew(block_queue& queue) : q(queue) {}
    crew(const crew&) = delete;
    crew& operator=(const crew&) = delete;
    ~crew()
    {
        for (unsigned s = 0; s < q.window; ++s) {
            q.slots[s].turn.store(closed, std::memory_order_release);
            q.slots[s].turn.notify_all();
        }
        for (const pthread_t t : threads)
            (void)pthread_join(t, nullptr);
    }
};

// One more helper; false where the system refuses it.
bool start_helper(crew& c)
{
    pthread_t id{};
    const bool started = start_helper_thread(id, run_helper, &c.q);
    if (started)
        c.threads.push_back(id);  // within the room reserved
    return started;
}

// Starts helpers up to `most`; where the system refuses one, the plan's threads become
// those that started, and the reading goes on with them.
void start_helpers(crew& c, block_plan& plan, std::uint64_t most)
{
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(plan.threads, most));
    try {
        c.threads.reserve(wanted);
    } catch (const std::bad_alloc&) {
        plan.threads = static_cast<unsigned>(c.threads.size());
        return;
    }
    while (c.threads.size() < wanted) {
        if (!start_helper(c)) {
            plan.threads = static_cast<unsigned>(c.threads.size());
            return;
        }
    }
}

// Block k at its turn: read and worked by the reading thread where no helper started, or
// where its helper could not get the memory for it (then the reading thread's own want of
// memory is the run's).
block_slot& wait_done(crew& c, std::uint64_t k)
{
    if (c.threads.empty())
        take_block(c.q, k);
    block_slot& s = slot_of(c.q, k);
    (void)wait_for(s.done, round_of(c.q, k));
    if (s.starved && !c.threads.empty())
        take_block(c.q, k);
    if (s.starved)
        throw std::bad_alloc();
    if (s.fault)
        std::rethrow_exception(s.fault);
    return s;
}

// Hands in the next text as block k; false at the end.
bool give(block_queue& q, std::uint64_t k, const next_text& next)
{
    std::string_view text;
    block_slot& s = slot_of(q, k);
    s.alone = false;
    if (!next(text, s.alone))
        return false;
    s.bytes.assign(text);
    s.block = file_block{block_read::whole, 0, 0, 0, s.bytes};
    post(s.turn, round_of(q, k));
    return true;
}

}  // namespace

bool work_given_blocks(block_plan& plan, const next_text& next)
{
    block_queue q = make_queue(plan, nullptr, std::numeric_limits<std::uint64_t>::max(), limits::parallel_block);
    crew c(q);
    std::uint64_t given = 0;
    bool more = true;
    for (std::uint64_t k = 0;; ++k) {
        while (more && given < k + q.window) {
            more = give(q, given, next);
            given += more ? 1 : 0;
        }
        if (k == given)
            return true;
        if (given > 1 || !c.threads.empty())
            start_helpers(c, plan, given);
        const block_slot& s = wait_done(c, k);
        const merge_step step = plan.merge(k % q.window, s.block, s.worked);
        if (step == merge_step::stop)
            return false;
        more = more && step == merge_step::go_on;
    }
}

namespace {

// How the blocks end at block k, which did not come whole.
file_blocks_end unread(const file_block& b)
{
    if (b.state == block_read::long_line)
        return {file_blocks_end::long_line, b.begin};
    if (b.state == block_read::shrank)
        return {file_blocks_end::shrank};
    return {file_blocks_end::failed, 0, b.error};
}

}  // namespace

file_blocks sized_blocks(const file_blocks& f, unsigned threads)
{
    file_blocks s = f;
    const std::uint64_t share = (f.end - f.begin) / (std::uint64_t{4} * std::max(threads, 1U));
    s.block =
        static_cast<std::size_t>(std::clamp<std::uint64_t>(share, std::min(limits::parallel_block, f.block), f.block));
    return s;
}

file_blocks_end work_file_blocks(block_plan& plan, const file_blocks& f)
{
    const file_blocks blocks = sized_blocks(f, plan.threads);
    const std::uint64_t count = block_count(blocks);
    block_queue q = make_queue(plan, &blocks, count, block_room(blocks));
    for (unsigned s = 0; s < q.window; ++s)
        q.slots[s].turn.store(1);  // round 0 may be read at once
    crew c(q);
    start_helpers(c, plan, count > 1 ? plan.threads : 0);
    std::uint64_t rest = f.begin;
    for (std::uint64_t k = 0; k < count; ++k) {
        block_slot& s = wait_done(c, k);
        if (s.block.state != block_read::whole)
            return unread(s.block);
        rest = std::max(rest, s.block.end);
        const merge_step step = plan.merge(k % q.window, s.block, s.worked);
        if (step == merge_step::stop)
            return {file_blocks_end::stopped};
        if (step != merge_step::go_on)
            return {step == merge_step::rest_here ? file_blocks_end::rest_here : file_blocks_end::rest_after,
                    step == merge_step::rest_here ? s.block.begin : s.block.end};
        post(s.turn, round_of(q, k + q.window));
    }
    return {file_blocks_end::ended, rest};
}

std::optional<run_error> file_fault(const file_blocks_end& end, const std::string& input_name)
{
    if (end.how == file_blocks_end::failed)
        throw std::ios_base::failure("read", std::error_code(end.error, std::system_category()));
    if (end.how == file_blocks_end::shrank)
        return file_changed(input_name);
    return std::nullopt;
}

}  // namespace groupstat

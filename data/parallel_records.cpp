#include "data/parallel_records.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <sstream>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/limits.h"
#include "io/line_reader.h"

namespace groupstat {

namespace {

// A block of whole lines and what a worker made of it.
struct record_block {
    std::string text;
    std::uint64_t first_line = 0;
    table_gathering gathered;
    plain_counts counts;
    bool started = false;
    bool done = false;
    bool plain = false;        // gathered; else to be read the ordinary way
    bool many_groups = false;  // it made more groups than helpers are for
};

struct record_queue {
    std::mutex mutex;
    std::condition_variable_any changed;
    std::deque<record_block> blocks;  // in input order; the front is merged next
};

// What every worker reads with.
struct block_reading {
    const plain_reading& plain;
    const sink_maker& make_sink;
};

void read_block(record_block& b, const block_reading& how)
{
    try {
        const record_sink gather = how.make_sink(b.gathered);
        const record_sink sink = [&b, &gather](const record& r) -> std::optional<run_error> {
            if (b.gathered.groups.size() > limits::block_groups) {
                b.many_groups = true;
                return run_error{"", 0};
            }
            return gather(r);
        };
        b.plain = take_plain_records(b.text, how.plain, b.first_line, sink, b.counts);
    } catch (...) {
        b.plain = false;  // out of memory, say: the ordinary way reports it
    }
}

void work(const std::stop_token& stop, record_queue& q, const block_reading& how)
{
    std::unique_lock lock(q.mutex);
    for (;;) {
        record_block* next = nullptr;
        const bool woken = q.changed.wait(lock, stop, [&] {
            for (record_block& b : q.blocks)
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
        read_block(*next, how);
        lock.lock();
        next->done = true;
        q.changed.notify_all();
    }
}

// Queues blocks while fewer than `most` are held; false once no more are to come this way:
// at the end, or at a block that holds a quote or a line longer than a block, which is
// left to the ordinary reading of the rest.
bool queue_blocks(line_reader& lines, record_queue& q, const table_gathering& g, std::size_t fields, bool quotes,
                  std::size_t most)
{
    while (q.blocks.size() < most) {
        std::string_view text;
        if (!next_whole_lines(lines, text, limits::parallel_block))
            return false;
        if (quotes && std::memchr(text.data(), '"', text.size()) != nullptr) {
            lines.begin -= text.size();
            return false;
        }
        const std::lock_guard lock(q.mutex);
        record_block& b = q.blocks.emplace_back();
        b.text.assign(text);
        b.first_line = lines.number + 1;
        lines.number += static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
        b.gathered = start_gathering(g.plan, fields);
        q.changed.notify_all();
    }
    return true;
}

record_block first_done(record_queue& q)
{
    std::unique_lock lock(q.mutex);
    q.changed.wait(lock, [&] { return q.blocks.front().done; });
    record_block first = std::move(q.blocks.front());
    q.blocks.pop_front();
    return first;
}

// A block's lines the ordinary way, numbered as they stand in the input.
std::optional<run_error> read_ordinarily(const record_block& b, record_session& session)
{
    std::stringbuf text(b.text);
    line_reader lines = make_line_reader(&text);
    lines.started = true;  // a byte-order mark counts only at the input's start
    for (std::string_view line; next_line(lines, line);)
        if (std::optional<run_error> error = session.take_line(line, b.first_line - 1 + lines.number, lines))
            return error;
    return std::nullopt;
}

// A block merged into `g`, or read the ordinary way where it is not plain or would not
// merge exactly.
std::optional<run_error> merge_block(record_block& b, table_gathering& g, record_session& session)
{
    if (b.plain && merge_gathering(g, b.gathered)) {
        session.add_plain(b.counts);
        return std::nullopt;
    }
    return read_ordinarily(b, session);
}

void start_workers(std::vector<std::jthread>& workers, unsigned threads, record_queue& q, const block_reading& how)
{
    while (workers.size() < threads && workers.size() < q.blocks.size()) {
        try {
            workers.emplace_back(work, std::ref(q), std::cref(how));
        } catch (const std::system_error&) {
            return;
        }
    }
}

// The blocks of the input while they come whole and without quotes, each merged at its turn.
std::optional<run_error> read_blocks(line_reader& lines, table_gathering& g, record_session& session,
                                     const block_reading& how, unsigned threads)
{
    record_queue q;  // outlives the workers, which are joined first
    std::vector<std::jthread> workers;
    bool more = true;
    for (;;) {
        more = more && queue_blocks(lines, q, g, how.plain.layout.values.size(), session.quotes(), threads + 1);
        if (q.blocks.empty())
            return std::nullopt;
        start_workers(workers, threads, q, how);
        if (workers.empty()) {
            // No helper could start: each block the ordinary way.
            if (std::optional<run_error> error = read_ordinarily(q.blocks.front(), session))
                return error;
            q.blocks.pop_front();
            continue;
        }
        record_block first = first_done(q);
        more = more && !first.many_groups;
        if (std::optional<run_error> error = merge_block(first, g, session))
            return error;
    }
}

}  // namespace

outcome<record_counts> read_records_in_parallel(std::istream& in, const reading_options& options,
                                                const record_layout& layout, resolved_layout& resolved,
                                                table_gathering& g, const sink_maker& make_sink,
                                                const message_sink& note, unsigned threads,
                                                const std::function<std::optional<run_error>()>& settled)
{
    const record_sink take = make_sink(g);
    record_session session(options, layout, resolved, take, note);
    line_reader lines = make_line_reader(in.rdbuf());
    std::string_view line;
    // The header and the first record the ordinary way: they settle the fields.
    while (!session.reading_records() && next_line(lines, line))
        if (std::optional<run_error> error = session.take_line(line, lines.number, lines))
            return *error;
    if (session.reading_records() && threads > 1) {
        if (std::optional<run_error> error = settled())
            return *error;
        const plain_reading plain{session.delimiter(), options.decimal_comma, resolved};
        const block_reading how{plain, make_sink};
        if (std::optional<run_error> error = read_blocks(lines, g, session, how, threads))
            return *error;
    }
    while (next_line(lines, line))
        if (std::optional<run_error> error = session.take_line(line, lines.number, lines))
            return *error;
    return session.finish();
}

}  // namespace groupstat

#include "data/reading/parallel_observations.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/limits.h"
#include "base/shown_text.h"
#include "data/reading/block_queue.h"
#include "data/reading/blocks_any_order.h"
#include "io/file_blocks.h"
#include "io/line_reader.h"

namespace groupstat {

namespace {

// What a helper made of a block of whole lines.
struct counted_block {
    data_collector counted;
    std::uint64_t lines = 0;
    bool plain = false;  // counted; else to be read the ordinary way
};

void count_block(counted_block& b, std::string_view text, const class_plan& plan, const reading_options& options,
                 int unit_decimals)
{
    try {
        b.counted = make_collector(plan);
        b.lines = 0;
        const char point = options.decimal_comma ? ',' : '.';
        b.plain = take_plain_lines(text, point, unit_decimals, b.lines,
                                   [&](std::span<const observation> xs) -> std::optional<run_error> {
                                       collect_all(b.counted, xs);
                                       return std::nullopt;
                                   });
    } catch (...) {
        b.plain = false;  // out of memory, say: the ordinary way reports it
    }
}

// The reading thread's own, and what the helpers made of the blocks in each slot.
struct token_reading {
    token_session& session;
    data_collector& collector;
    class_plan plan;  // the collector's, kept apart from it as the reading thread merges into it
    std::vector<counted_block> blocks;
};

// Each block counted by a helper, and merged into the collector at its turn, or read the
// ordinary way where it is not plain or would not merge exactly.
block_plan plan_blocks(token_reading& r, unsigned threads, const reading_options& options, int unit_decimals)
{
    r.blocks.resize(threads + 1);
    const block_work work = [&r, &options, unit_decimals](std::size_t slot, std::string_view text) {
        count_block(r.blocks[slot], text, r.plan, options, unit_decimals);
    };
    const block_merge merge = [&r](std::size_t slot, const file_block& b, bool worked) {
        counted_block& c = r.blocks[slot];
        if (worked && c.plain && r.session.first_lines_read()) {
            merge_into(r.collector, c.counted);
            r.session.skip_lines(c.lines);
            return merge_step::go_on;
        }
        return r.session.take(b.text) ? merge_step::go_on : merge_step::stop;
    };
    return block_plan{threads, work, merge};
}

// The blocks of `lines` as they come. One that goes on with a line the block before ended
// within (a piece of a long one) is read the ordinary way, as it may be the rest of a
// comment. A piece of a token past limits::held_line ends the helpers' part: once the
// blocks before it are merged, it and the rest are read the ordinary way.
void work_lines(block_plan& plan, line_reader& lines, bool in_line, token_session& session)
{
    std::optional<std::string_view> long_piece;
    const bool merged = work_given_blocks(plan, [&lines, &in_line, &long_piece](std::string_view& text, bool& alone) {
        if (!next_lines(lines, text, limits::parallel_block))
            return false;
        if (lines.mid_token) {
            long_piece = text;
            return false;
        }
        alone = in_line;
        in_line = text.back() != '\n';
        return true;
    });
    if (!merged || !long_piece || !session.take(*long_piece, true))
        return;
    for (std::string_view text; next_lines(lines, text);)
        if (!session.take(text, lines.mid_token))
            return;
}

// The rest of a regular file: its blocks, each read by a helper, then what they leave (a
// long line, or what the file grew by) as `work_lines` reads it.
std::optional<run_error> work_file(block_plan& plan, const file_blocks& f, token_session& session,
                                   const std::string& input_name)
{
    const file_blocks_end end = work_file_blocks(plan, f);
    if (end.how == file_blocks_end::stopped)
        return std::nullopt;
    if (std::optional<run_error> fault = file_fault(end, input_name))
        return fault;
    file_rest rest(f.fd, end.rest);
    line_reader lines = make_rest_reader(&rest);
    lines.started = true;  // a byte-order mark counts only at the input's start
    work_lines(plan, lines, false, session);
    return std::nullopt;
}

// The lines of the file `fd` from offset `from` to the end of the one that holds the byte
// before `until`, read the ordinary way: where they end, or none once the reading stops.
std::optional<std::uint64_t> read_lines_until(token_session& session, int fd, std::uint64_t from, std::uint64_t until)
{
    file_rest rest(fd, from);
    line_reader lines = make_rest_reader(&rest);
    lines.started = true;  // a byte-order mark counts only at the input's start
    std::uint64_t at = from;
    for (std::string_view text; next_lines(lines, text);) {
        bool last = false;
        if (at + text.size() >= until) {
            const std::size_t from_byte = until - 1 > at ? static_cast<std::size_t>(until - 1 - at) : 0;
            const std::size_t end = text.find('\n', from_byte);
            last = end != std::string_view::npos;
            if (last)
                text = text.substr(0, end + 1);
        }
        if (!session.take(text, lines.mid_token && !last))
            return std::nullopt;
        at += text.size();
        if (last)
            break;
    }
    return at;
}

// What each worker of a reading in any order keeps: the blocks it took in, and the one it
// counts now.
struct any_order_reading {
    token_reading& r;
    std::vector<data_collector> kept;
    std::vector<counted_block> counting;
    std::atomic<bool> starved{false};  // a merge into what a worker keeps wanted memory
};

// Each block counted by a worker into what it keeps, or left to the reading thread where
// it is not plain; the reading thread reads those the ordinary way at their turn.
any_order_plan plan_any_order(any_order_reading& a, unsigned threads, const reading_options& options, int unit_decimals,
                              int fd)
{
    a.kept.assign(threads + 1, make_collector(a.r.plan));
    a.counting.resize(threads + 1);
    const auto work = [&a, &options, unit_decimals](unsigned w, std::uint64_t, std::string_view text,
                                                    std::uint64_t& lines) {
        counted_block& c = a.counting[w];
        count_block(c, text, a.r.plan, options, unit_decimals);
        if (!c.plain)
            return false;
        try {
            merge_into(a.kept[w], c.counted);
        } catch (...) {
            a.starved = true;  // half merged: the run's want of memory, told at the end
        }
        lines = c.lines;
        return true;
    };
    const auto passed = [&a](std::uint64_t lines) { a.r.session.skip_lines(lines); };
    const auto long_lines = [&a, fd](std::uint64_t from, std::uint64_t until) {
        return read_lines_until(a.r.session, fd, from, until);
    };
    const block_merge left = [&a](std::size_t, const file_block& b, bool) {
        return a.r.session.take(b.text) ? merge_step::go_on : merge_step::stop;
    };
    return any_order_plan{threads, work, passed, left, long_lines};
}

// The rest of a regular file as `work_file` reads it, its blocks in any order.
std::optional<run_error> work_file_any_order(any_order_plan& plan, block_plan& rest_plan, const file_blocks& f,
                                             token_session& session, const std::string& input_name)
{
    const file_blocks_end end = work_blocks_any_order(plan, f);
    rest_plan.threads = plan.threads;
    if (end.how == file_blocks_end::stopped)
        return std::nullopt;
    if (std::optional<run_error> fault = file_fault(end, input_name))
        return fault;
    file_rest rest(f.fd, end.rest);
    if (rest.sgetc() == std::char_traits<char>::eof())
        return std::nullopt;  // the file has not grown: no helpers to start for nothing
    line_reader lines = make_rest_reader(&rest);
    lines.started = true;
    work_lines(rest_plan, lines, false, session);
    return std::nullopt;
}

// How the rest of the input is read once its first lines are behind it: by blocks in input
// order, or, where the collector's figures do not depend on it, by blocks in any order.
struct reading_ways {
    block_plan& in_order;
    any_order_plan* any_order;
};

// The first lines the ordinary way, a look at a time, until the reading knows what it is to
// know of them; then the rest: of a regular file, by blocks the helpers read themselves;
// else as `lines` gives them.
std::optional<run_error> read_blocks(std::istream& in, line_reader& lines, reading_ways ways, token_session& session,
                                     const std::string& input_name)
{
    std::string_view text;
    bool in_line = false;
    while (!session.first_lines_read()) {
        if (!next_lines(lines, text, limits::first_look) || !session.take(text, lines.mid_token))
            return std::nullopt;
        in_line = text.back() != '\n';
        if (in_line && session.first_lines_read())
            break;  // a long line: the rest by lines
    }
    if (!in_line)
        if (const std::optional<file_blocks> f = rest_of_file(in, lines, limits::file_block))
            return ways.any_order != nullptr && session.first_lines_read()
                       ? work_file_any_order(*ways.any_order, ways.in_order, *f, session, input_name)
                       : work_file(ways.in_order, *f, session, input_name);
    work_lines(ways.in_order, lines, in_line, session);
    return std::nullopt;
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
    token_reading r{session, collector, collector.plan, {}};
    block_plan plan = plan_blocks(r, threads, options, unit_decimals);
    any_order_reading a{r, {}, {}};
    any_order_plan any = plan_any_order(a, threads, options, unit_decimals, kept_input_fd(in));
    const bool any_order = merges_in_any_order(r.plan);
    const std::optional<run_error> fault =
        read_blocks(in, lines, {plan, any_order ? &any : nullptr}, session, options.input_name);
    note_threads(sinks, threads, plan.threads);
    if (fault)
        return *fault;
    outcome<reading_counts> counts = session.finish();
    if (a.starved)
        throw std::bad_alloc();
    // What the workers kept, once every observation read the ordinary way is in.
    if (counts.ok())
        for (data_collector& kept : a.kept)
            merge_into(collector, kept);
    return counts;
}

}  // namespace groupstat

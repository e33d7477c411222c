#include "data/reading/parallel_observations.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/limits.h"
#include "base/shown_text.h"
#include "data/reading/block_queue.h"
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

// The first block the ordinary way, then the rest: of a regular file, by blocks the
// helpers read themselves; else as `lines` gives them.
std::optional<run_error> read_blocks(std::istream& in, line_reader& lines, block_plan& plan, token_session& session,
                                     const std::string& input_name)
{
    std::string_view text;
    if (!next_lines(lines, text, limits::parallel_block) || !session.take(text, lines.mid_token))
        return std::nullopt;
    const bool in_line = text.back() != '\n';
    if (!in_line)
        if (const std::optional<file_blocks> f = rest_of_file(in, lines, limits::file_block))
            return work_file(plan, *f, session, input_name);
    work_lines(plan, lines, in_line, session);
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
    const std::optional<run_error> fault = read_blocks(in, lines, plan, session, options.input_name);
    note_threads(sinks, threads, plan.threads);
    if (fault)
        return *fault;
    return session.finish();
}

}  // namespace groupstat

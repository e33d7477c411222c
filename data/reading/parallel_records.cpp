#include "data/reading/parallel_records.h"

#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/limits.h"
#include "data/reading/block_queue.h"
#include "io/file_blocks.h"
#include "io/line_reader.h"

namespace groupstat {

namespace {

// What a helper made of a block of whole lines.
struct gathered_block {
    table_gathering gathered;
    plain_counts counts;
    bool plain = false;        // gathered; else to be read the ordinary way
    bool quoted = false;       // it holds a quote: it and the rest go to one reader
    bool many_groups = false;  // it made more groups than helpers are for
};

// What every helper reads with.
struct block_reading {
    const plain_reading& plain;
    const sink_maker& make_sink;
    class_plan plan;  // the gathering's, kept apart from it as the reading thread merges into it
    bool quotes;      // a quote may begin a field
};

void read_block(gathered_block& b, std::string_view text, const block_reading& how)
{
    try {
        b.gathered = start_gathering(how.plan, how.plain.layout.values.size());
        b.gathered.batching = true;
        b.counts = plain_counts{};
        b.plain = b.many_groups = false;
        b.quoted = how.quotes && text.find('"') != std::string_view::npos;
        if (b.quoted)
            return;
        const record_sink gather = how.make_sink(b.gathered);
        const record_sink sink = [&b, &gather](const record& r) -> std::optional<run_error> {
            if (b.gathered.groups.size() > limits::block_groups) {
                b.many_groups = true;
                return run_error{"", 0};
            }
            return gather(r);
        };
        // The line numbers only name lines in messages, and a block that needs one is
        // read again the ordinary way, numbered as it stands.
        b.plain = take_plain_records(text, how.plain, 1, sink, b.counts);
        if (b.plain)
            flush_gathering(b.gathered);
    } catch (...) {
        b.plain = false;  // out of memory, say: the ordinary way reports it
    }
}

// The reading thread's own, and what the helpers made of the blocks in each slot.
struct record_reading {
    table_gathering& g;
    record_session& session;
    std::uint64_t line = 0;  // the last line merged
    std::optional<run_error> error;
    std::vector<gathered_block> blocks;
};

// A block's lines the ordinary way, numbered as they stand in the input.
std::optional<run_error> read_ordinarily(std::string_view block, record_reading& r)
{
    std::stringbuf text{std::string(block)};
    line_reader lines = make_rest_reader(&text);
    lines.started = true;  // a byte-order mark counts only at the input's start
    for (std::string_view line; next_line(lines, line);)
        if (std::optional<run_error> error = r.session.take_line(line, r.line + lines.number, lines))
            return error;
    r.line += lines.number;
    return std::nullopt;
}

// A block merged into the gathering, or read the ordinary way where it is not plain or
// would not merge exactly.
merge_step merge_block(record_reading& r, gathered_block& b, std::string_view text, bool worked)
{
    if (worked && b.quoted)
        return merge_step::rest_here;
    if (worked && b.plain && merge_gathering(r.g, b.gathered)) {
        r.session.add_plain(b.counts);
        r.line += b.counts.lines;
    } else if ((r.error = read_ordinarily(text, r))) {
        return merge_step::stop;
    }
    return worked && b.many_groups ? merge_step::rest_after : merge_step::go_on;
}

block_plan plan_blocks(record_reading& r, unsigned threads, const block_reading& how)
{
    r.blocks.resize(threads + 1);
    const block_work work = [&r, &how](std::size_t slot, std::string_view text) {
        read_block(r.blocks[slot], text, how);
    };
    const block_merge merge = [&r](std::size_t slot, const file_block& b, bool worked) {
        return merge_block(r, r.blocks[slot], b.text, worked);
    };
    return block_plan{threads, work, merge};
}

// The blocks of `lines` while they come whole and without quotes; false once a merge has
// stopped the reading. What is left is for one reader, `lines` numbered on.
bool work_lines(block_plan& plan, line_reader& lines, record_reading& r, bool quotes)
{
    r.line = lines.number;
    const bool read = work_given_blocks(plan, [&lines, quotes](std::string_view& text, bool&) {
        if (!next_whole_lines(lines, text, limits::parallel_block))
            return false;
        if (quotes && std::memchr(text.data(), '"', text.size()) != nullptr) {
            lines.begin -= text.size();
            return false;
        }
        return true;
    });
    lines.number = r.line;
    return read;
}

// The records of `lines` one by one.
outcome<record_counts> read_rest(line_reader& lines, record_session& session)
{
    for (std::string_view line; next_line(lines, line);)
        if (std::optional<run_error> error = session.take_line(line, lines.number, lines))
            return *error;
    return session.finish();
}

// The rest of a regular file: its blocks, each read by a helper, then what they leave (a
// long line, or what the file grew by) as `work_lines` reads it, or where a block holds a
// quote or makes many groups, the rest by one reader.
outcome<record_counts> read_file(block_plan& plan, const file_blocks& f, record_reading& r, bool quotes,
                                 const std::string& input_name)
{
    const file_blocks_end end = work_file_blocks(plan, f);
    if (end.how == file_blocks_end::stopped)
        return *r.error;
    if (std::optional<run_error> fault = file_fault(end, input_name))
        return *fault;
    file_rest rest(f.fd, end.rest);
    line_reader lines = make_rest_reader(&rest);
    lines.started = true;
    lines.number = r.line;
    const bool blocks = end.how == file_blocks_end::ended || end.how == file_blocks_end::long_line;
    if (blocks && !work_lines(plan, lines, r, quotes))
        return *r.error;
    return read_rest(lines, r.session);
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
    if (!session.reading_records() || threads <= 1)
        return read_rest(lines, session);
    if (std::optional<run_error> error = settled())
        return *error;
    const plain_reading plain{session.delimiter(), options.decimal_comma, resolved};
    const block_reading how{plain, make_sink, g.plan, session.quotes()};
    record_reading r{g, session, 0, std::nullopt, {}};
    block_plan plan = plan_blocks(r, threads, how);
    if (const std::optional<file_blocks> f = rest_of_file(in, lines, limits::file_block)) {
        r.line = lines.number;
        return read_file(plan, *f, r, how.quotes, options.input_name);
    }
    if (!work_lines(plan, lines, r, how.quotes))
        return *r.error;
    return read_rest(lines, session);
}

}  // namespace groupstat

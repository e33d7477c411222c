#include "data/reading/parallel_records.h"

#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/limits.h"
#include "data/reading/block_queue.h"
#include "data/reading/part_helpers.h"
#include "io/file_blocks.h"
#include "io/line_reader.h"

namespace groupstat {

namespace {

// What a helper made of a block of whole lines.
struct gathered_block {
    table_gathering gathered;
    std::shared_ptr<routed_block> routed;  // where the reading is split by keys: the block's records
    plain_counts counts;
    bool plain = false;        // gathered; else to be read the ordinary way
    bool quoted = false;       // it holds a quote: it and the rest go to one reader
    bool many_groups = false;  // it made more groups than helpers are for
};

// What every helper reads with.
struct block_reading {
    const plain_reading& plain;
    const sink_maker& make_sink;
    class_plan plan;        // the gathering's, kept apart from it as the reading thread merges into it
    bool quotes;            // a quote may begin a field
    std::size_t parts = 0;  // where the reading is split by keys, into so many parts
};

void read_block(gathered_block& b, std::string_view text, const block_reading& how)
{
    try {
        b.gathered = start_gathering(how.plan, how.plain.layout.values.size());
        b.gathered.batching = true;
        b.routed.reset();
        if (how.parts > 0) {
            b.routed = std::make_shared<routed_block>(start_routing(how.parts));
            b.gathered.routes = b.routed.get();
        }
        b.counts = plain_counts{};
        b.plain = b.many_groups = false;
        b.quoted = how.quotes && text.find('"') != std::string_view::npos;
        if (b.quoted)
            return;
        const record_sink gather = how.make_sink(b.gathered);
        const record_sink sink = [&b, &gather, &how](const record& r) -> std::optional<run_error> {
            if (how.parts == 0 && b.gathered.groups.size() > limits::block_groups) {
                b.many_groups = true;
                return run_error{"", 0};
            }
            return gather(r);
        };
        // The line numbers only name lines in messages, and a block that needs one is
        // read again the ordinary way, numbered as it stands.
        b.plain = take_plain_records(text, how.plain, 1, sink, b.counts);
        if (b.plain && how.parts == 0)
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
    bool many_groups = false;             // a block made more groups than blocks merged are for
    bool split_here = false;              // where one does, the reading is split by keys from its start
    std::unique_ptr<part_helpers> parts;  // where the reading is split by keys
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
    // Blocks of a file that make many groups are read split by keys from this one on.
    if (worked && b.many_groups && r.split_here) {
        r.many_groups = true;
        return merge_step::rest_here;
    }
    if (worked && b.plain && merge_gathering(r.g, b.gathered)) {
        r.session.add_plain(b.counts);
        r.line += b.counts.lines;
    } else if ((r.error = read_ordinarily(text, r))) {
        return merge_step::stop;
    }
    if (worked && b.many_groups) {
        r.many_groups = true;
        return merge_step::rest_after;
    }
    return merge_step::go_on;
}

// A block of a reading split by keys: its records handed to the parts' helpers, routed by
// a helper where it is plain, else here, the ordinary way.
merge_step hand_block(record_reading& r, gathered_block& b, std::string_view text, bool worked)
{
    if (worked && b.quoted)
        return merge_step::rest_here;
    if (worked && b.plain) {
        r.session.add_plain(b.counts);
        r.line += b.counts.lines;
        r.parts->hand(std::move(b.routed));
        return merge_step::go_on;
    }
    auto routed = std::make_shared<routed_block>(start_routing(r.parts->parts()));
    r.g.routes = routed.get();
    r.error = read_ordinarily(text, r);
    r.g.routes = nullptr;
    if (r.error)
        return merge_step::stop;
    r.parts->hand(std::move(routed));
    return merge_step::go_on;
}

block_plan plan_blocks(record_reading& r, unsigned threads, const block_reading& how)
{
    r.blocks.resize(threads + 1);
    const block_work work = [&r, &how](std::size_t slot, std::string_view text) {
        read_block(r.blocks[slot], text, how);
    };
    const block_merge merge = [&r, split = how.parts > 0](std::size_t slot, const file_block& b, bool worked) {
        return split ? hand_block(r, r.blocks[slot], b.text, worked) : merge_block(r, r.blocks[slot], b.text, worked);
    };
    return block_plan{threads, work, merge};
}

// Whether the rest of a reading whose blocks made many groups is to be split by keys: where
// each record counts once (a count field's weights are checked against what a table takes
// record by record, in input order).
bool layout_counts_once(const block_reading& how) { return how.plain.layout.count == 0; }

bool split_by_keys(const record_reading& r, const block_reading& how)
{
    return r.many_groups && layout_counts_once(how);
}

// The reading split by keys from here on: the gathering's groups handed to the parts'
// helpers, and a plan whose blocks route their records to them.
block_plan start_split(record_reading& r, unsigned threads, block_reading& how)
{
    r.parts = std::make_unique<part_helpers>(r.g, threads);
    how.parts = threads;
    return plan_blocks(r, threads, how);
}

// The parts folded back into the gathering, where the reading was split.
void end_split(record_reading& r)
{
    if (r.parts) {
        r.parts->fold();
        r.parts.reset();
    }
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
outcome<record_counts> read_file(block_plan& plan, const file_blocks& f, record_reading& r, block_reading& how,
                                 unsigned threads, const std::string& input_name)
{
    file_blocks_end end = work_file_blocks(plan, f);
    if (end.how == file_blocks_end::stopped)
        return *r.error;
    if (std::optional<run_error> fault = file_fault(end, input_name))
        return *fault;
    // Blocks of many groups: the rest split by keys, in smaller blocks, as each block's
    // records are held until every part has gathered them.
    block_plan split;
    if ((end.how == file_blocks_end::rest_after || end.how == file_blocks_end::rest_here) && split_by_keys(r, how)) {
        split = start_split(r, threads, how);
        end = work_file_blocks(split, file_blocks{f.fd, end.rest, f.end, limits::split_block});
        if (end.how == file_blocks_end::stopped)
            return *r.error;
        if (std::optional<run_error> fault = file_fault(end, input_name))
            return *fault;
    }
    file_rest rest(f.fd, end.rest);
    line_reader lines = make_rest_reader(&rest);
    lines.started = true;
    lines.number = r.line;
    const bool blocks = end.how == file_blocks_end::ended || end.how == file_blocks_end::long_line;
    if (blocks && !work_lines(r.parts ? split : plan, lines, r, how.quotes))
        return *r.error;
    end_split(r);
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
    block_reading how{plain, make_sink, g.plan, session.quotes()};
    record_reading r{g, session, 0, std::nullopt, {}, false, false, nullptr};
    block_plan plan = plan_blocks(r, threads, how);
    if (const std::optional<file_blocks> f = rest_of_file(in, lines, limits::file_block)) {
        r.line = lines.number;
        r.split_here = layout_counts_once(how);
        return read_file(plan, *f, r, how, threads, options.input_name);
    }
    if (!work_lines(plan, lines, r, how.quotes))
        return *r.error;
    if (split_by_keys(r, how)) {
        block_plan split = start_split(r, threads, how);
        if (!work_lines(split, lines, r, how.quotes))
            return *r.error;
        end_split(r);
    }
    return read_rest(lines, session);
}

}  // namespace groupstat

#include "runs/tables_run.h"

#include <cerrno>
#include <ios>
#include <istream>
#include <memory>

#include "base/format.h"
#include "base/limits.h"
#include "base/shown_text.h"
#include "data/again/second_reading.h"
#include "data/collecting/table_figures.h"
#include "data/reading/observation_reader.h"
#include "data/reading/parallel_observations.h"
#include "data/reading/parallel_records.h"
#include "data/reading/record_reader.h"
#include "data/tables/partial_state.h"
#include "data/tables/table_gathering.h"
#include "io/file_blocks.h"
#include "io/file_stamp.h"
#include "io/input_buffer.h"
#include "io/input_file.h"
#include "runs/classes_made.h"
#include "runs/observation_input.h"
#include "runs/reading_again.h"

namespace groupstat {

namespace {

// What the run reads of every FILE, and what the first FILE's header settled.
struct many_reading {
    const run_options& options;
    console& con;
    class_plan plan;
    table_gathering gathering;
    reading_notes notes;    // what the reading said, kept for a state
    resolved_layout first;  // of the first FILE whose fields were settled
    bool settled = false;
    std::vector<std::string> unsettled;  // FILEs of a table each that held no record before any settled the fields
    std::optional<keyed_table> one;      // the table of a run without keys, read the fast way
    std::shared_ptr<kept_tables> kept;   // at the terminal, what the classes are made again from
    class_plan asked{};                  // the plan the tables are first made with, where values are kept
};

// An input as a message that fails to read it names it.
std::string quoted_name(const std::string& file)
{
    return file == "-" ? "standard input" : "'" + shown_text(file) + "'";
}

// A message of the reading: reported, and kept for the state of a --partial run.
void tell(many_reading& m, std::string_view text)
{
    report(m.con, text);
    if (m.options.partial)
        keep_note(m.notes, text);
}

// Whether the records are split into fields, rather than read as the observations alone.
bool reads_fields(const run_options& options)
{
    return !options.fields.empty() || !options.groups.empty() || options.count || !reads_tokens(options.reading);
}

// A FILE's reading options: its name in messages, its delimiter as its name says unless
// --delimiter gave one.
reading_options file_reading(const run_options& options, const std::string& file)
{
    reading_options r = options.reading;
    r.input_name = file == "-" ? "standard input" : shown_text(file);
    if (!options.name.empty() && options.files.size() == 1)
        r.input_name = shown_text(options.name);
    r.named_delimiter = file == "-" ? '\0' : delimiter_of_name(file, r.decimal_comma);
    if (reads_fields(options) && r.delimiter == 0) {
        r.delimiter = r.named_delimiter;
        r.delimiter_named = r.delimiter != 0;
    }
    r.find_delimiter = reads_fields(options) && r.delimiter == 0;
    return r;
}

// A record's first value with more decimals than --unit allows, which stops the reading.
std::optional<run_error> record_finer_than_unit(const reading_options& reading, int unit_decimals, const record& r,
                                                const resolved_layout& layout)
{
    for (std::size_t k = 0; k < r.values.size(); ++k)
        if (r.values[k].state == value_state::number)
            if (std::optional<run_error> error =
                    finer_than_unit(reading.input_name, r.line, layout.values[k], r.values[k].value, unit_decimals))
                return error;
    return std::nullopt;
}

// The key of a record without group fields: its FILE where several make a table each, else
// none (a state's FILEs are parts of one input).
std::span<const std::string_view> keyed_by_file(const many_reading& m, const std::string_view& file_key)
{
    if (m.options.files.size() > 1 && !m.options.partial)
        return {&file_key, 1};
    return {};
}

// Every FILE's fields must come to as many value fields as the first's did.
std::optional<run_error> same_fields(many_reading& m, const resolved_layout& layout, const reading_options& reading)
{
    if (!m.settled) {
        m.settled = true;
        m.first = layout;
        m.gathering = start_gathering(m.plan, layout.values.size());
        for (const std::string& file : m.unsettled) {
            const std::string_view key = file;
            (void)group_index(m.gathering, {&key, 1});
        }
        return std::nullopt;
    }
    if (layout.values.size() == m.first.values.size() && layout.groups.size() == m.first.groups.size())
        return std::nullopt;
    return run_error{reading.input_name + ": its header gives " +
                         plural(layout.values.size(), "value field", "value fields") + "; the first FILE gave " +
                         std::to_string(m.first.values.size()),
                     1};
}

// A FILE that makes a table of its own has it even when it held no record (empty, or a
// header alone): a table without observations, which the notes tell. In the FILEs' order.
void table_of_file(many_reading& m, const std::string& file)
{
    const std::string name = file_reading(m.options, file).input_name;
    const std::string_view file_key = name;
    if (!m.options.groups.empty() || keyed_by_file(m, file_key).empty())
        return;
    if (m.settled)
        (void)group_index(m.gathering, keyed_by_file(m, file_key));
    else
        m.unsettled.emplace_back(file_key);
}

// One FILE's records into the gathering: keyed by their group fields, or by the FILE.
outcome<record_counts> read_file(many_reading& m, const std::string& file, std::istream& in)
{
    const reading_options reading = file_reading(m.options, file);
    const record_layout layout{m.options.fields, m.options.groups, m.options.count, many_tables(m.options)};
    resolved_layout resolved;
    bool checked = false;
    const auto check = [&]() -> std::optional<run_error> {
        if (checked)
            return std::nullopt;
        checked = true;
        return same_fields(m, resolved, reading);
    };
    const std::string_view file_key = reading.input_name;
    // The main reading's sink checks the fields once; a helper's gathers into its own.
    const sink_maker make_sink = [&](table_gathering& target) -> record_sink {
        const bool main = &target == &m.gathering;
        return [&, main](const record& r) -> std::optional<run_error> {
            if (main)
                if (std::optional<run_error> error = check())
                    return error;
            if (std::optional<run_error> error =
                    record_finer_than_unit(reading, m.options.plan.unit_decimals, r, resolved))
                return error;
            const std::span<const std::string_view> keys =
                !m.options.groups.empty() ? r.keys : keyed_by_file(m, file_key);
            if (!gather(main ? m.gathering : target, keys, r))
                return run_error{reading.input_name + ":" + std::to_string(r.line) +
                                     ": the counts add up to more observations than a table takes (2^62)",
                                 1};
            return std::nullopt;
        };
    };
    const message_sink note = [&m](std::string_view text) { tell(m, text); };
    const outcome<unsigned> threads = reading_threads();
    if (!threads.ok())
        return threads.error();
    if (threads.value() > 1 && !console_input_is_terminal(m.con))
        return read_records_in_parallel(in, reading, layout, resolved, m.gathering, make_sink, note, threads.value(),
                                        check);
    return read_records(in, reading, layout, resolved, make_sink(m.gathering), note);
}

// The observations alone of a FILE, as the run of one table reads them: one table per FILE.
outcome<record_counts> read_file_tokens(many_reading& m, const std::string& file, std::istream& in)
{
    const reading_options reading = file_reading(m.options, file);
    const resolved_layout layout{{1}, {}, 0, {"value"}, {}};
    if (std::optional<run_error> error = same_fields(m, layout, reading))
        return *error;
    const std::string_view file_key = reading.input_name;
    run_options options = m.options;
    options.reading = reading;
    data_collector collector = make_collector(m.plan);
    const outcome<reading_counts> counts =
        collect_input(m.con, options, in, collector, [&m](std::string_view text) { tell(m, text); });
    if (!counts.ok())
        return counts.error();
    add_collected(m.gathering, keyed_by_file(m, file_key), collector, counts.value().missing, counts.value().bad);
    return record_counts{};
}

// How one input's values reach the tables, chosen here and nowhere else.
enum class reading_way {
    records,       // split into fields, gathered per field and group (with helpers where they read)
    observations,  // the observations alone, or one field of one table, into one collector (with
                   // helpers where they read)
    again,         // one table of a count or a rule over a regular file: read again rather than kept
};

// The way of the first input `in`: a table of one field reads the fast way, and a count or a
// rule over a regular file reads it again, whatever the threads; any other run gathers
// records or observations.
reading_way way_of(const many_reading& m, std::istream& in)
{
    const run_options& options = m.options;
    if (many_tables(options))
        return reads_fields(options) ? reading_way::records : reading_way::observations;
    if (reads_again(m.plan) && !m.plan.from_kept && !console_input_is_terminal(m.con) && origin_of(in))
        return reading_way::again;
    return reading_way::observations;
}

// The one table of a run without keys, read the fast way or again, as the set of one.
outcome<record_counts> read_one_table(many_reading& m, std::istream& in, reading_way way)
{
    outcome<data_table> table = run_error{"", 1};
    if (way == reading_way::again) {
        table = read_again_and_again(m.con, m.options, in, *origin_of(in), m.plan);
    } else {
        // Classes of a width over a regular file: the raw figures read it again rather than
        // keep its values, once a count per value outgrows its room.
        class_plan plan = m.plan;
        const std::optional<file_origin> origin = origin_of(in);
        // Kept for classes made again at the terminal, the values stay with the collector.
        plan.raw_read_again = plan.kind == plan_kind::width && origin && !console_input_is_terminal(m.con) && !m.kept;
        data_collector collector = make_collector(plan);
        const outcome<reading_counts> counts = collect_input(m.con, m.options, in, collector);
        if (!counts.ok())
            return counts.error();
        if (collector.n == 0)
            return no_observations(input_label(m.options), collector.outside, counts.value().missing);
        if (m.kept)
            plan_again(collector, m.asked);
        table = with_counts(finish_collecting(collector), counts.value());
        if (table.ok() && raw_dropped(collector.raw)) {
            const outcome<raw_figures> raw = raw_figures_read_again(m.con, m.options, *origin, collector);
            if (!raw.ok())
                return raw.error();
            table.value().raw = raw.value();
        }
        if (m.kept) {
            m.kept->one = std::move(collector);
            m.kept->counts = counts.value();
        }
    }
    if (!table.ok())
        return table.error();
    compute_data_figures(table.value());
    m.one = keyed_table{{}, std::move(table.value()), {}, 0};
    m.one->classes_made = classes_made(m.one->table, m.options.plan, classes_taken(m.options));
    return record_counts{};
}

// An input the way it is read; a read that fails names it as messages do.
outcome<record_counts> read_in_its_way(many_reading& m, const std::string& file, std::istream& in, bool first)
{
    try {
        const reading_way way = way_of(m, in);
        if (way == reading_way::records) {
            outcome<record_counts> counts = read_file(m, file, in);
            if (counts.ok())
                table_of_file(m, file);
            return counts;
        }
        if (many_tables(m.options))
            return read_file_tokens(m, file, in);
        return read_one_table(m, in, way);
    } catch (const std::ios_base::failure& failure) {
        return run_error{
            "cannot read " + (first ? input_label(m.options) : quoted_name(file)) + ": " + failure.code().message(), 1};
    }
}

// An input read, on whichever way and threads: a regular file that changed meanwhile
// (cut short, grown, or rewritten in place) is told whatever the reading made of it.
outcome<record_counts> read_input(many_reading& m, const std::string& file, std::istream& in, bool first)
{
    const int fd = kept_input_fd(in);
    const std::optional<file_stamp> before = stamp_of(fd);
    outcome<record_counts> counts = read_in_its_way(m, file, in, first);
    if (before && !unchanged_since(fd, *before))
        return file_changed(file_reading(m.options, file).input_name);
    return counts;
}

// Every FILE after the first opened again (each opened before anything was read), and read.
outcome<record_counts> open_and_read(many_reading& m, const std::string& file)
{
    const int fd = open_input_file(file);
    if (fd < 0)
        return run_error{open_failure(file, errno), 2};
    const auto buffer = std::make_unique<input_buffer>(fd);
    std::istream in(buffer.get());
    keep_input_fd(in, fd);
    outcome<record_counts> counts = read_input(m, file, in, false);
    close_input_file(fd);
    return counts;
}

// The key columns: "field", then the group fields or "file"; none for a run of one table.
// The fields are counted as the header settled them, so that `-f x -f 2` naming one
// column is one table, as `-f x,x` is.
std::vector<std::string> key_names(const run_options& options, const resolved_layout& first)
{
    if (first.value_labels.size() <= 1 && options.groups.empty() && (options.files.size() <= 1 || options.merge))
        return {};
    std::vector<std::string> names{"field"};
    if (!options.groups.empty())
        names.insert(names.end(), first.group_labels.begin(), first.group_labels.end());
    else if (options.files.size() > 1)
        names.emplace_back("file");
    return names;
}

// The tables left out, for the notes: "field=price region=south: no observations".
std::vector<std::string> empty_notes(const table_set& set, const std::vector<empty_table>& empty)
{
    std::vector<std::string> notes;
    for (const empty_table& e : empty) {
        std::string text = table_heading(set, {e.keys, {}, {}, 0}) + ": no observations";
        if (e.missing > 0)
            text += "; " + plural(e.missing, "missing value", "missing values");
        if (e.bad > 0)
            text += "; " + plural(e.bad, "bad value", "bad values");
        notes.push_back(text);
    }
    return notes;
}

// A run without an observation in any table.
run_error no_observations_in(const std::string& input, const table_gathering& g)
{
    std::uint64_t outside = 0, missing = 0;
    for (const gathered_group& group : g.groups)
        for (std::size_t f = 0; f < group.by_field.size(); ++f) {
            outside += group.by_field[f].outside;
            missing += group.missing[f];
        }
    return no_observations(input, outside, missing);
}

}  // namespace

outcome<run_result> tables_run(const run_options& options, table_gathering& gathering, const resolved_layout& first,
                               std::uint64_t bad_counts)
{
    const run_error none = no_observations_in(
        options.files.size() == 1 || !options.name.empty() ? input_label(options) : "the FILEs", gathering);
    outcome<gathered_tables> gathered =
        finish_gathering(gathering, first.value_labels, !options.groups.empty(), options.own_classes);
    if (!gathered.ok())
        return gathered.error();
    run_result r;
    r.kind = convention::data;
    r.input_name = options.files.size() == 1 || !options.name.empty() ? input_label(options) : "the FILEs";
    r.set = std::move(gathered.value().set);
    r.set.key_names = key_names(options, first);
    if (table_count(r.set) == 0)
        return none;
    r.set_notes = empty_notes(r.set, gathered.value().empty);
    if (bad_counts > 0)
        r.set_notes.push_back(plural(bad_counts, "record with a bad count", "records with a bad count") + " skipped");
    // One table without keys is made once, as the fast reading makes it.
    if (r.set.key_names.empty()) {
        keyed_table t = table_at(r.set, 0);
        t.keys.clear();
        t.classes_made = classes_made(t.table, options.plan, classes_taken(options));
        r.set = one_table_set(std::move(t));
        return r;
    }
    r.set.make = [make = std::move(r.set.make), plan = options.plan, most = classes_taken(options)](std::size_t i) {
        keyed_table t = make(i);
        t.classes_made = classes_made(t.table, plan, most);
        return t;
    };
    const outcome<unsigned> threads = reading_threads();
    r.set.threads = threads.ok() ? threads.value() : 1;
    return r;
}

namespace {

// At the terminal, the values kept whatever the plan, to make the classes again at each key.
void keep_values_if_shown(many_reading& m)
{
    if (!keeps_values(m.con, m.options))
        return;
    m.kept = std::make_shared<kept_tables>();
    m.asked = m.plan;
    m.plan = keeping_plan(m.plan);
}

// The state behind the tables, for --partial.
run_result partial_run(many_reading& m, std::uint64_t bad_counts)
{
    partial_state s;
    s.shaping = shaping_words(m.options);
    s.input = m.options.files.size() == 1 ? input_label(m.options) : "the FILEs";
    s.settled = m.settled;
    s.field_labels = m.first.value_labels;
    s.group_labels = m.first.group_labels;
    s.bad_counts = bad_counts;
    s.notes = m.notes;
    s.gathering = std::move(m.gathering);
    run_result r;
    r.kind = convention::data;
    r.partial_text = state_text(s);
    return r;
}

// The tables of what was gathered keeping the values, which the run then keeps.
outcome<run_result> kept_tables_run(many_reading& m, std::uint64_t bad_counts)
{
    m.kept->many = std::move(m.gathering);
    m.kept->first = m.first;
    m.kept->bad_counts = bad_counts;
    outcome<run_result> r = tables_again(*m.kept, m.options);
    if (r.ok())
        r.value().kept = m.kept;
    return r;
}

}  // namespace

outcome<run_result> read_tables_run(console& con, const run_options& options, std::istream& first_input)
{
    outcome<class_plan> plan = plan_for(options);
    if (!plan.ok())
        return plan.error();
    if (options.partial) {
        // A state serves every output form: the most classes any takes, and the values
        // the screen lists.
        plan.value().most_classes = limits::data_classes;
        plan.value().list_largest = true;
    }
    if (console_input_is_terminal(con))
        report(con, "type the observations, then Ctrl-D at the start of a line to end them");
    many_reading m{options, con, plan.value(), {}, {}, {}, false, {}, std::nullopt, nullptr, {}};
    keep_values_if_shown(m);
    std::uint64_t bad_counts = 0;
    // No FILE named is standard input.
    const std::vector<std::string> files = options.files.empty() ? std::vector<std::string>{"-"} : options.files;
    for (std::size_t k = 0; k < files.size(); ++k) {
        const outcome<record_counts> counts =
            k == 0 ? read_input(m, files[0], first_input, true) : open_and_read(m, files[k]);
        if (!counts.ok())
            return counts.error();
        bad_counts += counts.value().bad_counts;
    }
    if (options.partial)
        return partial_run(m, bad_counts);
    if (m.one) {
        run_result r;
        r.kind = convention::data;
        r.input_name = input_label(options);
        r.set = one_table_set(std::move(*m.one));
        r.kept = m.kept;
        return r;
    }
    if (m.kept)
        return kept_tables_run(m, bad_counts);
    return tables_run(options, m.gathering, m.first, bad_counts);
}

bool keeps_values(const console& con, const run_options& options)
{
    return console_draws(con) && options.output == table_format::screen && !options.partial && !options.merge;
}

outcome<run_result> tables_again(kept_tables& kept, const run_options& options)
{
    const outcome<class_plan> plan = plan_for(options);
    if (!plan.ok())
        return plan.error();
    if (kept.one) {
        // The collector keeps its values through a finish: it is laid out again in place.
        plan_again(*kept.one, plan.value());
        outcome<data_table> table = with_counts(finish_collecting(*kept.one), kept.counts);
        if (!table.ok())
            return table.error();
        compute_data_figures(table.value());
        keyed_table t{{}, std::move(table.value()), {}, 0};
        t.classes_made = classes_made(t.table, options.plan, classes_taken(options));
        run_result r;
        r.kind = convention::data;
        r.input_name = input_label(options);
        r.set = one_table_set(std::move(t));
        return r;
    }
    if (!kept.many)
        return run_error{"no values were kept to make the classes again", 1};
    table_gathering g = *kept.many;
    g.plan = plan.value();
    g.plan.from_kept = true;
    for (gathered_group& group : g.groups)
        for (data_collector& c : group.by_field)
            plan_again(c, plan.value());
    return tables_run(options, g, kept.first, kept.bad_counts);
}

}  // namespace groupstat

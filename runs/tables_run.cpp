#include "runs/tables_run.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <ios>
#include <istream>
#include <memory>
#include <unistd.h>

#include "base/format.h"
#include "base/limits.h"
#include "base/shown_text.h"
#include "data/reading/observation_reader.h"
#include "data/reading/parallel_observations.h"
#include "data/reading/parallel_records.h"
#include "data/reading/record_reader.h"
#include "data/tables/partial_state.h"
#include "data/tables/table_gathering.h"
#include "io/file_blocks.h"
#include "io/input_buffer.h"
#include "runs/one_table_run.h"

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
};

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
    if (reads_fields(options) && r.delimiter == 0 && file != "-")
        r.delimiter = delimiter_of_name(file, r.decimal_comma);
    r.find_delimiter = reads_fields(options) && r.delimiter == 0;
    return r;
}

std::optional<run_error> finer_than_unit(const reading_options& reading, int unit_decimals, const record& r,
                                         const resolved_layout& layout)
{
    for (std::size_t k = 0; k < r.values.size(); ++k) {
        const decimal& v = r.values[k].value;
        if (r.values[k].state != value_state::number || unit_decimals < 0 || v.scale <= unit_decimals)
            continue;
        return run_error{reading.input_name + ":" + std::to_string(r.line) + ": field " +
                             std::to_string(layout.values[k]) + ": " + fixed_text(v.value, v.scale) +
                             " has more decimals than --unit " +
                             fixed_text(std::pow(10.0, -unit_decimals), unit_decimals),
                         1};
    }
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
        return std::nullopt;
    }
    if (layout.values.size() == m.first.values.size() && layout.groups.size() == m.first.groups.size())
        return std::nullopt;
    return run_error{reading.input_name + ": its header gives " +
                         plural(layout.values.size(), "value field", "value fields") + "; the first FILE gave " +
                         std::to_string(m.first.values.size()),
                     1};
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
            if (std::optional<run_error> error = finer_than_unit(reading, m.options.plan.unit_decimals, r, resolved))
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
    if (!add_collected(m.gathering, keyed_by_file(m, file_key), collector, counts.value().missing, counts.value().bad))
        return run_error{reading.input_name + ": its sum and those before it add up past what is kept exactly", 1};
    return record_counts{};
}

// Standard input, or the FILE opened again (it opened before anything was read).
outcome<record_counts> open_and_read(many_reading& m, const std::string& file)
{
    const int fd = file == "-" ? STDIN_FILENO : open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return run_error{"cannot open '" + shown_text(file) + "': " + std::strerror(errno), 2};
    const auto buffer = std::make_unique<input_buffer>(fd);
    std::istream in(buffer.get());
    keep_input_fd(in, fd);
    outcome<record_counts> counts = run_error{"", 1};
    try {
        counts = reads_fields(m.options) ? read_file(m, file, in) : read_file_tokens(m, file, in);
    } catch (const std::ios_base::failure& failure) {
        counts = run_error{"cannot read '" + shown_text(file) + "': " + failure.code().message(), 1};
    }
    if (fd != STDIN_FILENO)
        (void)close(fd);
    return counts;
}

// The key columns: "field", then the group fields or "file"; none for a run of one table.
std::vector<std::string> key_names(const run_options& options, const resolved_layout& first)
{
    if (options.fields.size() <= 1 && options.groups.empty() && (options.files.size() <= 1 || options.merge))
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
        std::string text = table_heading(set, {e.keys, {}, "", 0}) + ": no observations";
        if (e.missing > 0)
            text += "; " + plural(e.missing, "missing value", "missing values");
        if (e.bad > 0)
            text += "; " + plural(e.bad, "bad value", "bad values");
        notes.push_back(text);
    }
    return notes;
}

// A run without an observation in any table, as the run of one table says it: between the
// breaks where some lay outside them, with the missing values skipped.
run_error no_observations(const std::string& input, const table_gathering& g)
{
    std::uint64_t outside = 0, missing = 0;
    for (const gathered_group& group : g.groups)
        for (std::size_t f = 0; f < group.by_field.size(); ++f) {
            outside += group.by_field[f].outside;
            missing += group.missing[f];
        }
    std::string message = input + (outside > 0 ? " holds no observation between the breaks" : " holds no observations");
    if (missing > 0)
        message += "\n" + plural(missing, "missing value", "missing values") + " skipped";
    return run_error{message, 1};
}

}  // namespace

outcome<run_result> tables_run(const run_options& options, table_gathering& gathering, const resolved_layout& first,
                               std::uint64_t bad_counts)
{
    const run_error none = no_observations(
        options.files.size() == 1 || !options.name.empty() ? options.input_name : "the FILEs", gathering);
    outcome<gathered_tables> gathered =
        finish_gathering(gathering, first.value_labels, !options.groups.empty(), options.own_classes);
    if (!gathered.ok())
        return gathered.error();
    run_result r;
    r.kind = convention::data;
    r.input_name = options.files.size() == 1 || !options.name.empty() ? options.input_name : "the FILEs";
    r.set = std::move(gathered.value().set);
    r.set.key_names = key_names(options, first);
    if (table_count(r.set) == 0)
        return none;
    r.set_notes = empty_notes(r.set, gathered.value().empty);
    if (bad_counts > 0)
        r.set_notes.push_back(plural(bad_counts, "record with a bad count", "records with a bad count") + " skipped");
    // One table without keys is written as the run of one table is.
    if (r.set.key_names.empty()) {
        keyed_table t = table_at(r.set, 0);
        r.table = std::move(t.table);
        r.classes_made = classes_made(r.table, options.plan);
        r.set = {};
        return r;
    }
    r.set.make = [make = std::move(r.set.make), plan = options.plan](std::size_t i) {
        keyed_table t = make(i);
        t.classes_made = classes_made(t.table, plan);
        return t;
    };
    return r;
}

namespace {

// The state behind the tables, for --partial.
run_result partial_run(const many_reading& m, std::uint64_t bad_counts)
{
    partial_state s;
    s.shaping = shaping_words(m.options);
    s.input = m.options.files.size() == 1 ? m.options.input_name : "the FILEs";
    s.settled = m.settled;
    s.field_labels = m.first.value_labels;
    s.group_labels = m.first.group_labels;
    s.bad_counts = bad_counts;
    s.notes = m.notes;
    s.gathering = m.gathering;
    run_result r;
    r.kind = convention::data;
    r.partial_text = state_text(s);
    return r;
}

}  // namespace

outcome<run_result> read_many_run(console& con, const run_options& options)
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
    many_reading m{options, con, plan.value(), {}, {}, {}};
    std::uint64_t bad_counts = 0;
    for (const std::string& file : options.files) {
        const outcome<record_counts> counts = open_and_read(m, file);
        if (!counts.ok())
            return counts.error();
        bad_counts += counts.value().bad_counts;
    }
    if (options.partial)
        return partial_run(m, bad_counts);
    return tables_run(options, m.gathering, m.first, bad_counts);
}

}  // namespace groupstat

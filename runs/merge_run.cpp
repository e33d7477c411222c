#include "runs/merge_run.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ios>
#include <istream>
#include <iterator>
#include <memory>
#include <optional>
#include <unistd.h>

#include "base/limits.h"
#include "base/shown_text.h"
#include "data/tables/partial_state.h"
#include "io/file_identity.h"
#include "io/input_buffer.h"
#include "io/input_file.h"
#include "job/output_targets.h"
#include "runs/observation_input.h"
#include "runs/tables_run.h"

namespace groupstat {

namespace {

struct state_text_of {
    std::string name;   // as messages name it
    std::string place;  // where its states are, as messages say it: "in 's0'", "on standard input"
    std::string text;
};

// A STATE FILE's whole text (states are small: classes, not observations).
outcome<state_text_of> read_whole(const std::string& file)
{
    const std::string name = file == "-" ? "standard input" : shown_text(file);
    const int fd = open_input_file(file);
    if (fd < 0)
        return run_error{open_failure(file, errno), 2};
    const auto buffer = std::make_unique<input_buffer>(fd);
    std::istream in(buffer.get());
    state_text_of s{name, file == "-" ? "on standard input" : "in '" + name + "'", {}};
    try {
        s.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure& failure) {
        s.text.clear();
        close_input_file(fd);
        return run_error{"cannot read '" + name + "': " + failure.code().message(), 1};
    }
    close_input_file(fd);
    return s;
}

// A state made with other options than the merge asks for.
run_error differs(const std::string& name, const std::vector<std::string>& these, const std::vector<std::string>& those)
{
    return run_error{
        name + ": the state was made with " + joined_words(these) + "; this merge asks for " + joined_words(those), 2};
}

// A state names the FILE its part was read from ('FILE', as its messages named it): where
// that file is here, none of the merge's targets may be it, as none may be its own input.
std::optional<run_error> target_over_part(const std::vector<output_target>& targets, const partial_state& s,
                                          const state_text_of& t)
{
    if (s.input.size() < 3 || !s.input.starts_with('\'') || !s.input.ends_with('\''))
        return std::nullopt;
    const std::optional<file_identity> part = identity_of(s.input.substr(1, s.input.size() - 2));
    if (!part || is_character_device(*part))
        return std::nullopt;
    for (const output_target& target : targets)
        if (const std::optional<file_identity> named = identity_of(target.file); named && same_file(*named, *part))
            return run_error{cannot_write(target) + ": it is the input of a state " + t.place, 2};
    return std::nullopt;
}

// Every state of every FILE, in order, merged into the first; their options checked, and
// the files the merge writes kept off the parts' inputs.
outcome<partial_state> merged_states(const std::vector<state_text_of>& texts, const state_shape& shape,
                                     const std::vector<output_target>& targets)
{
    std::optional<partial_state> merged;
    for (const state_text_of& t : texts) {
        outcome<std::vector<partial_state>> states = read_states(t.text, t.name, shape);
        if (!states.ok())
            return states.error();
        for (partial_state& s : states.value()) {
            if (std::optional<run_error> error = target_over_part(targets, s, t))
                return *error;
            if (!merged)
                merged = std::move(s);
            else if (!merge_state(*merged, s))
                return run_error{t.name + ": its counts and those before it pass the 2^62 a table takes", 1};
        }
    }
    return std::move(*merged);
}

// Each collector held to what the output takes: more classes of the width than it shows
// are too many, as they would have been in one run.
void hold_to_plan(partial_state& s, const class_plan& plan)
{
    for (gathered_group& group : s.gathering.groups)
        for (data_collector& c : group.by_field) {
            c.plan = plan;
            if (plan.kind == plan_kind::width && c.counts.size() > static_cast<std::size_t>(plan.most_classes))
                c.too_many = true;
            if (!plan.list_largest)
                c.largest.clear();
        }
    s.gathering.plan = plan;
}

}  // namespace

// The options a state was made with, given the output options of the merge.
void with_output_of(const run_options& merge, run_options& into)
{
    into.partial = merge.partial;
    into.merge = true;
    into.output = merge.output;
    into.blocks = merge.blocks;
    into.layout = merge.layout;
    into.svg_file = merge.svg_file;
    into.html_file = merge.html_file;
    into.digits = merge.digits;
    into.na = merge.na;
    into.na_given = merge.na_given;
    into.name = merge.name;
    into.reading.input_name = merge.name.empty() ? "standard input" : merge.reading.input_name;
    into.files = {"-"};
}

// Every STATE FILE's text, in order.
outcome<std::vector<state_text_of>> read_texts(const run_options& options)
{
    std::vector<state_text_of> texts;
    for (const std::string& file : options.files) {
        outcome<state_text_of> t = read_whole(file);
        if (!t.ok())
            return t.error();
        texts.push_back(std::move(t.value()));
    }
    return texts;
}

// The merged state as a run's result, for --merge --partial.
run_result state_result(partial_state& s, const run_options& merged)
{
    s.input = input_label(merged);
    run_result r;
    r.kind = convention::data;
    r.partial_text = state_text(s);
    return r;
}

outcome<run_result> read_merge_run(console& con, const run_options& options, const words_reader& read_words,
                                   run_options& merged)
{
    const outcome<std::vector<state_text_of>> read = read_texts(options);
    if (!read.ok())
        return read.error();
    const std::vector<state_text_of>& texts = read.value();
    const outcome<std::vector<std::string>> words = shaping_of(texts.front().text, texts.front().name);
    if (!words.ok())
        return words.error();
    if (options.shaping_given && shaping_words(options) != words.value())
        return differs(texts.front().name, words.value(), shaping_words(options));
    std::string error;
    if (!read_words(words.value(), merged, error))
        return run_error{texts.front().name + ": its options do not read: " + error, 2};
    with_output_of(options, merged);
    outcome<class_plan> plan = plan_for(merged);
    if (!plan.ok())
        return plan.error();
    class_plan kept = plan.value();
    kept.most_classes = limits::data_classes;
    kept.list_largest = true;
    const state_shape shape{words.value(),
                            kept,
                            std::max<std::size_t>(merged.fields.size(), 1),
                            merged.groups.size(),
                            merged.count.has_value(),
                            merged.reading.skip_bad};
    outcome<partial_state> state = merged_states(texts, shape, output_targets(options));
    if (!state.ok())
        return state.error();
    partial_state& s = state.value();
    if (merged.partial)
        return state_result(s, merged);
    for (const std::string& text : note_texts(s.notes))
        report(con, text);
    hold_to_plan(s, plan.value());
    resolved_layout first;
    first.value_labels = s.field_labels;
    first.group_labels = s.group_labels;
    return tables_run(merged, s.gathering, first, s.bad_counts);
}

}  // namespace groupstat

#include "data/tables/table_gathering.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <optional>
#include <system_error>
#include <thread>

#include "base/limits.h"
#include "data/classes/class_layout.h"
#include "data/classes/unit_of_measure.h"
#include "data/collecting/fast_collect.h"
#include "data/collecting/table_figures.h"
#include "data/reading/number_text.h"
#include "data/reading/parallel_observations.h"
#include "data/tables/partitioned_gathering.h"

namespace groupstat {

// A single key as it is, more each with its length first (in four bytes), so no key's
// bytes can run into another's.
std::string_view joined_keys(std::string& buffer, std::span<const std::string_view> keys)
{
    if (keys.size() == 1)
        return keys.front();
    buffer.clear();
    for (const std::string_view k : keys) {
        const auto size = static_cast<std::uint32_t>(k.size());
        buffer.append(reinterpret_cast<const char*>(&size), sizeof size).append(k);
    }
    return buffer;
}

namespace {

std::string_view joined_of(table_gathering& g, std::span<const std::string_view> keys)
{
    return joined_keys(g.joined, keys);
}

gathered_group& group_of(table_gathering& g, std::span<const std::string_view> keys)
{
    // Without keys there is one group: no key to join or look up for every record.
    if (keys.empty() && g.groups.size() == 1)
        return g.groups.front();
    const std::string_view joined = joined_of(g, keys);
    bool added = false;
    const std::size_t at = find_or_add(g.index, joined, key_hash(joined), added);
    if (added) {
        gathered_group group;
        group.keys.assign(keys.begin(), keys.end());
        group.by_field.assign(g.fields, make_collector(g.plan));
        if (g.groups.size() >= limits::groups_of_full_tally && !g.plan.raw_read_again)
            for (data_collector& c : group.by_field)
                c.raw.tally_room = limits::group_tally_room;
        group.missing.assign(g.fields, 0);
        group.bad.assign(g.fields, 0);
        g.groups.push_back(std::move(group));
    }
    return g.groups[at];
}

// Whether every key of column j that is not missing reads as a number.
bool numeric_column(const table_gathering& g, std::size_t j)
{
    return std::all_of(g.groups.begin(), g.groups.end(), [j](const gathered_group& group) {
        const std::string& k = group.keys[j];
        return k.empty() || parse_for_order(k).has_value();
    });
}

// Negative, zero or positive as key a comes before, with or after key b in column j.
int compare_key(const std::string& a, const std::string& b, bool numeric)
{
    const bool ma = a.empty(), mb = b.empty();
    if (ma || mb)
        return ma == mb ? 0 : ma ? 1 : -1;
    if (numeric)
        if (const int c = compare(*parse_for_order(a), *parse_for_order(b)); c != 0)
            return c;
    return a.compare(b);
}

// The places of the groups in the order their tables come.
std::vector<std::size_t> group_order(const table_gathering& g, bool sort_groups)
{
    std::vector<std::size_t> order(g.groups.size());
    std::iota(order.begin(), order.end(), 0);
    if (!sort_groups || g.groups.empty())
        return order;
    std::vector<bool> numeric;
    for (std::size_t j = 0; j < g.groups.front().keys.size(); ++j)
        numeric.push_back(numeric_column(g, j));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (std::size_t j = 0; j < numeric.size(); ++j)
            if (const int c = compare_key(g.groups[a].keys[j], g.groups[b].keys[j], numeric[j]); c != 0)
                return c < 0;
        return false;
    });
    return order;
}

// The classes of field f of the groups from `begin` to `end`, merged in their order.
data_collector field_classes(const table_gathering& g, std::size_t f, std::size_t begin, std::size_t end)
{
    class_plan plan = g.plan;
    plan.raw = false;  // only the classes are wanted of the whole
    data_collector whole = make_collector(plan);
    whole.beside.clear();  // nor the values kept beside breaks
    for (std::size_t k = begin; k < end; ++k) {
        data_collector part = g.groups[k].by_field[f];
        part.sum = {};  // only the classes are wanted of the whole
        part.raw = {};
        part.beside.clear();
        merge_into(whole, part);
    }
    return whole;
}

// The table of everything field f collected, in every group: the classes its groups share.
// Of many groups, runs of them are merged on threads of their own, then those in order.
outcome<data_table> whole_field(const table_gathering& g, std::size_t f)
{
    const outcome<unsigned> threads = reading_threads();
    const std::size_t runs =
        std::min<std::size_t>(threads.ok() ? threads.value() : 1, g.groups.size() / limits::groups_merged_alone + 1);
    std::vector<data_collector> merged(runs);
    const auto run = [&](std::size_t r) {
        merged[r] = field_classes(g, f, g.groups.size() * r / runs, g.groups.size() * (r + 1) / runs);
    };
    std::vector<std::thread> helpers;
    for (std::size_t r = 1; r < runs; ++r) {
        try {
            helpers.emplace_back(run, r);
        } catch (const std::system_error&) {
            run(r);  // a thread the system would not start: this one merges its run
        }
    }
    run(0);
    for (std::thread& t : helpers)
        t.join();
    for (std::size_t r = 1; r < runs; ++r)
        merge_into(merged.front(), merged[r]);
    return finish_collecting(merged.front());
}

// What the set's tables are made from when asked: the gathering, the classes each field's
// groups share, and which group and field each table counts.
struct table_source {
    table_gathering g;
    std::vector<std::optional<data_table>> shared;           // per field, unless each group has its own
    std::vector<int> field_scale;                            // per field, the most decimals of all its values
    std::vector<std::pair<std::size_t, std::size_t>> order;  // group, field
    std::vector<std::string> labels;
};

std::vector<std::string> keys_of(const table_source& src, std::size_t group, std::size_t field)
{
    std::vector<std::string> keys{src.labels[field]};
    const std::vector<std::string>& k = src.g.groups[group].keys;
    keys.insert(keys.end(), k.begin(), k.end());
    return keys;
}

// Table i, from a copy of its collector, so that it can be made again.
keyed_table make_table(const table_source& src, std::size_t i)
{
    const auto [group, field] = src.order[i];
    const gathered_group& from = src.g.groups[group];
    data_collector c = from.by_field[field];
    // A group's own classes are still at the unit of its field, found over all its values.
    if (!src.shared[field] && c.plan.unit_decimals < 0)
        c.max_scale = std::max(c.max_scale, src.field_scale[field]);
    data_table t = src.shared[field] ? finish_in_classes(c, *src.shared[field]) : finish_collecting(c).value();
    t.missing = from.missing[field];
    t.bad = from.bad[field];
    compute_data_figures(t);
    return {keys_of(src, group, field), std::move(t), {}, field};
}

// The tables of field f, in the groups' order: the empty left out, told in `empty`.
std::optional<run_error> order_field(table_source& src, std::size_t f, const std::vector<std::size_t>& groups,
                                     std::vector<empty_table>& empty)
{
    for (const std::size_t k : groups) {
        data_collector& c = src.g.groups[k].by_field[f];
        if (c.n == 0) {
            empty.push_back({keys_of(src, k, f), src.g.groups[k].missing[f], src.g.groups[k].bad[f]});
            continue;
        }
        // Classes of their own that do not fit are the run's error, found before any table.
        // Of the values kept at a terminal, a width's classes are counted only when laid out.
        const bool kept_too_many =
            c.plan.kind == plan_kind::width && c.plan.from_kept && !width_fits(c, table_decimals(c));
        if (!src.shared[f] &&
            ((c.plan.kind == plan_kind::width && c.too_many) || kept_too_many || near_double_reach(c))) {
            data_collector copy = c;
            if (copy.plan.unit_decimals < 0)
                copy.max_scale = std::max(copy.max_scale, src.field_scale[f]);
            if (outcome<data_table> t = finish_collecting(copy); !t.ok())
                return t.error();
        }
        src.order.emplace_back(k, f);
    }
    return std::nullopt;
}

}  // namespace

table_gathering start_gathering(const class_plan& plan, std::size_t fields)
{
    table_gathering g;
    g.plan = plan;
    g.fields = fields;
    return g;
}

namespace {

// The groups whose values a batching gathering holds: a block's few groups, each in a few
// kilobytes a field.
constexpr std::size_t held_groups = 16;

// What is held of group k's field f, collected.
void flush_held(table_gathering& g, std::size_t k, std::size_t f)
{
    table_gathering::held_values& held = g.held[k * g.fields + f];
    if (held.size == 0)
        return;
    data_collector& c = g.groups[k].by_field[f];
    prepare_fast(c);  // a value collected alone since the last batch leaves it unprepared
    collect_all(c, std::span<const observation>(held.values.data(), held.size));
    held.size = 0;
}

// The values of group k's field f held and not yet collected.
std::size_t held_count(const table_gathering& g, std::size_t k, std::size_t f)
{
    const std::size_t at = k * g.fields + f;
    return at < g.held.size() ? g.held[at].size : 0;
}

// A number of field f of group k that counts `weight` times into its collector, after
// what is held of it.
void take_number(table_gathering& g, std::size_t k, std::size_t f, const decimal& x, std::uint64_t weight)
{
    if (k * g.fields + f < g.held.size())
        flush_held(g, k, f);
    collect_weighted(g.groups[k].by_field[f], x, weight);
}

// A record that counts once, of one of the first groups, held; false, nothing taken, as
// for gather.
bool hold_record(table_gathering& g, std::size_t k, const record& r)
{
    if (g.held.size() < (k + 1) * g.fields)
        g.held.resize((k + 1) * g.fields);
    table_gathering::held_values* const held = g.held.data() + k * g.fields;
    gathered_group& group = g.groups[k];
    for (std::size_t f = 0; f < r.values.size(); ++f)
        if (r.values[f].state == value_state::number && group.by_field[f].n + held[f].size >= limits::weighted_total)
            return false;
    for (std::size_t f = 0; f < r.values.size(); ++f) {
        const record_value& v = r.values[f];
        if (v.state == value_state::missing) {
            ++group.missing[f];
        } else if (v.state == value_state::bad) {
            ++group.bad[f];
        } else {
            held[f].values[held[f].size++] = {v.value, 0};
            if (held[f].size == held[f].values.size())
                flush_held(g, k, f);
        }
    }
    return true;
}

}  // namespace

bool gather(table_gathering& g, std::span<const std::string_view> keys, const record& r)
{
    if (g.routes != nullptr) {
        route_record(*g.routes, keys, r);
        return true;
    }
    // Without keys there is one group, found here without a call for every record.
    const std::size_t k = keys.empty() && g.groups.size() == 1 ? 0 : group_index(g, keys);
    if (g.batching && k < held_groups && r.weight == 1)
        return hold_record(g, k, r);
    gathered_group& group = g.groups[k];
    for (std::size_t f = 0; f < r.values.size(); ++f)
        if (r.values[f].state == value_state::number &&
            group.by_field[f].n + held_count(g, k, f) + r.weight > limits::weighted_total)
            return false;
    for (std::size_t f = 0; f < r.values.size(); ++f) {
        const record_value& v = r.values[f];
        if (v.state == value_state::number)
            take_number(g, k, f, v.value, r.weight);
        else if (v.state == value_state::missing)
            ++group.missing[f];
        else
            ++group.bad[f];
    }
    return true;
}

void flush_gathering(table_gathering& g)
{
    for (std::size_t k = 0; k < g.groups.size() && k * g.fields < g.held.size(); ++k)
        for (std::size_t f = 0; f < g.fields; ++f)
            flush_held(g, k, f);
}

std::size_t group_index(table_gathering& g, std::span<const std::string_view> keys)
{
    return static_cast<std::size_t>(&group_of(g, keys) - g.groups.data());
}

void index_groups(table_gathering& g)
{
    g.index = group_lookup{};
    for (std::size_t k = 0; k < g.groups.size(); ++k) {
        const std::vector<std::string_view> keys(g.groups[k].keys.begin(), g.groups[k].keys.end());
        const std::string_view joined = joined_of(g, keys);
        bool added = false;
        (void)find_or_add(g.index, joined, key_hash(joined), added);
    }
}

namespace {

// Whether every count of `from` added to that of the same group and field in `into` stays
// within what a table takes.
bool counts_merge(table_gathering& into, const table_gathering& from)
{
    for (const gathered_group& group : from.groups) {
        const std::vector<std::string_view> keys(group.keys.begin(), group.keys.end());
        const std::string_view joined = joined_of(into, keys);
        const std::size_t found = find_group(into.index, joined, key_hash(joined));
        if (found == no_group)
            continue;
        for (std::size_t f = 0; f < group.by_field.size(); ++f)
            if (into.groups[found].by_field[f].n > limits::weighted_total - group.by_field[f].n)
                return false;
    }
    return true;
}

}  // namespace

bool merge_gathering(table_gathering& into, table_gathering& from)
{
    flush_gathering(into);
    flush_gathering(from);
    if (!counts_merge(into, from))
        return false;
    if (into.fields == 0 && into.groups.empty()) {
        into.fields = from.fields;
        into.plan = from.plan;
    }
    for (gathered_group& group : from.groups) {
        const std::vector<std::string_view> keys(group.keys.begin(), group.keys.end());
        const std::size_t before = into.groups.size();
        gathered_group& target = into.groups[group_index(into, keys)];
        if (into.groups.size() > before) {
            target = std::move(group);
            continue;
        }
        for (std::size_t f = 0; f < target.by_field.size(); ++f) {
            target.missing[f] += group.missing[f];
            target.bad[f] += group.bad[f];
            merge_into(target.by_field[f], group.by_field[f]);
        }
    }
    return true;
}

void add_collected(table_gathering& g, std::span<const std::string_view> keys, data_collector& c, std::uint64_t missing,
                   std::uint64_t bad)
{
    gathered_group& group = group_of(g, keys);
    group.missing[0] += missing;
    group.bad[0] += bad;
    merge_into(group.by_field[0], c);
}

void add_skipped(table_gathering& g, std::span<const std::string_view> keys, std::uint64_t missing, std::uint64_t bad)
{
    gathered_group& group = group_of(g, keys);
    group.missing[0] += missing;
    group.bad[0] += bad;
}

outcome<gathered_tables> finish_gathering(table_gathering& g, const std::vector<std::string>& field_labels,
                                          bool sort_groups, bool own_classes)
{
    flush_gathering(g);
    auto src = std::make_shared<table_source>();
    src->labels = field_labels;
    const std::vector<std::size_t> groups = group_order(g, sort_groups);
    gathered_tables out;
    for (std::size_t f = 0; f < g.fields; ++f) {
        const bool any = std::any_of(g.groups.begin(), g.groups.end(),
                                     [f](const gathered_group& group) { return group.by_field[f].n > 0; });
        src->shared.emplace_back();
        int scale = 0;
        for (const gathered_group& group : g.groups)
            if (group.by_field[f].n > 0)
                scale = std::max(scale, group.by_field[f].max_scale);
        src->field_scale.push_back(scale);
        if (own_classes || !any)
            continue;
        outcome<data_table> whole = whole_field(g, f);
        if (!whole.ok())
            return whole.error();
        src->shared.back() = std::move(whole.value());
    }
    src->g = std::move(g);
    for (std::size_t f = 0; f < src->g.fields; ++f)
        if (std::optional<run_error> error = order_field(*src, f, groups, out.empty))
            return *error;
    out.set.fields = field_labels;
    out.set.shared_classes = !own_classes;
    out.set.count = src->order.size();
    out.set.make = [src](std::size_t i) { return make_table(*src, i); };
    return out;
}

}  // namespace groupstat

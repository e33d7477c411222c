#include "data/table_gathering.h"

#include <algorithm>
#include <numeric>

#include "base/limits.h"
#include "data/data_figures.h"
#include "data/number_text.h"

namespace groupstat {

namespace {

// The keys as one text: each with its length first, so no key's bytes can run into another's.
std::string joined_keys(std::span<const std::string_view> keys)
{
    std::string text;
    for (const std::string_view k : keys)
        text.append(std::to_string(k.size())).append(":").append(k);
    return text;
}

gathered_group& group_of(table_gathering& g, std::span<const std::string_view> keys)
{
    const auto [at, added] = g.index.try_emplace(joined_keys(keys), g.groups.size());
    if (added) {
        gathered_group group;
        group.keys.assign(keys.begin(), keys.end());
        group.by_field.assign(g.fields, make_collector(g.plan));
        group.missing.assign(g.fields, 0);
        group.bad.assign(g.fields, 0);
        g.groups.push_back(std::move(group));
    }
    return g.groups[at->second];
}

// Whether every key of column j that is not missing reads as a number.
bool numeric_column(const table_gathering& g, std::size_t j)
{
    return std::all_of(g.groups.begin(), g.groups.end(), [j](const gathered_group& group) {
        const std::string& k = group.keys[j];
        return k == missing_key || parse_decimal(k, false).has_value();
    });
}

// Negative, zero or positive as key a comes before, with or after key b in column j.
int compare_key(const std::string& a, const std::string& b, bool numeric)
{
    const bool ma = a == missing_key, mb = b == missing_key;
    if (ma || mb)
        return ma == mb ? 0 : ma ? 1 : -1;
    if (numeric)
        if (const int c = compare(*parse_decimal(a, false), *parse_decimal(b, false)); c != 0)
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

// The table of everything field f collected, in every group: the classes its groups share.
outcome<data_table> whole_field(const table_gathering& g, std::size_t f)
{
    data_collector whole = make_collector(g.plan);
    for (const gathered_group& group : g.groups) {
        data_collector part = group.by_field[f];
        part.sum = {};  // only the classes are wanted of the whole, and no sum can fail to merge
        (void)merge_into(whole, part);
    }
    return finish_collecting(whole);
}

struct field_context {
    std::size_t field;
    const std::string& label;
    const data_table* shared;  // null: each group its own classes
};

// Group `group`'s table of the field, into the set or, with no observation, the empty list.
std::optional<run_error> add_table(gathered_tables& out, gathered_group& group, const field_context& f)
{
    data_collector& c = group.by_field[f.field];
    std::vector<std::string> keys{f.label};
    keys.insert(keys.end(), group.keys.begin(), group.keys.end());
    if (c.n == 0) {
        out.empty.push_back({std::move(keys), group.missing[f.field], group.bad[f.field]});
        return std::nullopt;
    }
    outcome<data_table> t =
        f.shared != nullptr ? outcome<data_table>(finish_in_classes(c, *f.shared)) : finish_collecting(c);
    if (!t.ok())
        return t.error();
    data_table& table = t.value();
    table.missing = group.missing[f.field];
    table.bad = group.bad[f.field];
    compute_data_figures(table);
    out.set.tables.push_back({std::move(keys), std::move(table), "", f.field});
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

bool gather(table_gathering& g, std::span<const std::string_view> keys, const record& r)
{
    gathered_group& group = group_of(g, keys);
    for (std::size_t f = 0; f < r.values.size(); ++f)
        if (r.values[f].state == value_state::number && group.by_field[f].n + r.weight > limits::weighted_total)
            return false;
    for (std::size_t f = 0; f < r.values.size(); ++f) {
        const record_value& v = r.values[f];
        if (v.state == value_state::number)
            collect_weighted(group.by_field[f], v.value, r.weight);
        else if (v.state == value_state::missing)
            ++group.missing[f];
        else
            ++group.bad[f];
    }
    return true;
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
    gathered_tables out;
    out.set.fields = field_labels;
    out.set.shared_classes = !own_classes;
    const std::vector<std::size_t> order = group_order(g, sort_groups);
    for (std::size_t f = 0; f < g.fields; ++f) {
        std::optional<data_table> shared;
        if (!own_classes) {
            outcome<data_table> whole = whole_field(g, f);
            if (!whole.ok() && whole.error().status != 1)
                return whole.error();
            if (whole.ok())
                shared = std::move(whole.value());
        }
        const field_context context{f, field_labels[f], shared ? &*shared : nullptr};
        for (const std::size_t k : order)
            if (std::optional<run_error> error = add_table(out, g.groups[k], context))
                return *error;
    }
    return out;
}

}  // namespace groupstat

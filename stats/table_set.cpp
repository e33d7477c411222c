/*
 * Lets callers count and fetch tables the same way whether a set stores them or makes them on
 * demand; the presence of `make` decides which. A set made on demand can be turned into a stored
 * one. Headings pair key names with keys by position.
 */
#include "stats/table_set.h"

#include <utility>

#include "base/shown_text.h"

namespace groupstat {

table_set one_table_set(keyed_table t)
{
    table_set s;
    s.tables.push_back(std::move(t));
    return s;
}

std::size_t table_count(const table_set& s) { return s.make ? s.count : s.tables.size(); }

// Each call with `make` builds the table anew; otherwise the stored one is copied.
keyed_table table_at(const table_set& s, std::size_t i) { return s.make ? s.make(i) : s.tables[i]; }

std::string shown_key(const std::string& key)
{
    if (key.empty())
        return missing_key;
    if (key != missing_key && key.front() != '"')
        return key;
    // Inner quotes are doubled: the key "a (opening quote only) becomes """a".
    std::string text = "\"";
    for (const char c : key)
        text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text + '"';
}

table_set all_made(const table_set& s)
{
    if (!s.make)
        return s;
    table_set made = s;
    // With `make` cleared, counting and lookup use the stored tables; the loop still calls the
    // source's own.
    made.make = nullptr;
    made.tables.reserve(s.count);
    for (std::size_t i = 0; i < s.count; ++i)
        made.tables.push_back(s.make(i));
    return made;
}

// Keys and column names come from the data: shown so that no byte of theirs drives a terminal.
std::string table_heading(const table_set& s, const keyed_table& t)
{
    std::string text;
    for (std::size_t k = 0; k < s.key_names.size() && k < t.keys.size(); ++k)
        text.append(text.empty() ? "" : " ")
            .append(shown_text(s.key_names[k]))
            .append("=")
            .append(shown_text(shown_key(t.keys[k])));
    return text;
}

}  // namespace groupstat

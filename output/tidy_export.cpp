/*
 * Joins many tables into one rectangle per block by putting each table's keys before the rows
 * data_table_text makes for it. write_tidy_table goes through the whole set once for each block
 * asked for and hands out one piece per table; tidy_table_text gathers the same pieces into a
 * string.
 */
#include "output/tidy_export.h"

#include "output/data_export.h"

namespace groupstat {

namespace {

// The last key is followed by a separator too, so a row can be appended directly: price and north
// give "price,north,". No keys give an empty prefix.
std::string keys_prefix(const std::vector<std::string>& keys, char separator)
{
    std::string text;
    for (const std::string& k : keys)
        text.append(key_cell(k, separator)).push_back(separator);
    return text;
}

// One table's rows of a block, after its keys; with the block's header first for the first.
std::string block_rows(const table_set& s, const keyed_table& t, char separator, bool classes, int digits, bool header)
{
    // Passing classes and !classes asks for exactly one block, which the code below takes as a
    // header line followed by rows.
    const std::string block = data_table_text(t.table, separator, classes, !classes, digits);
    const std::size_t header_end = block.find('\n') + 1;
    std::string text;
    if (header)
        text.append(keys_prefix(s.key_names, separator)).append(block, 0, header_end);
    const std::string prefix = keys_prefix(t.keys, separator);
    for (std::size_t at = header_end; at < block.size();) {
        // Relies on each row ending in a line end: without one, find gives npos, end wraps to 0
        // and the loop would start again from the top.
        const std::size_t end = block.find('\n', at) + 1;
        text.append(prefix).append(block, at, end - at);
        at = end;
    }
    return text;
}

// One block of every table: the header once, each row after its table's keys.
void write_block(const table_set& s, char separator, bool classes, int digits,
                 const std::function<void(std::string_view)>& out)
{
    const std::size_t count = table_count(s);
    // A table from s.make is a temporary, gone before the next is made. With both blocks asked
    // for, table i is made twice, so make must give the same table each time. An empty set writes
    // no header.
    for (std::size_t i = 0; i < count; ++i)
        out(block_rows(s, table_at(s, i), separator, classes, digits, i == 0));
}

}  // namespace

std::string key_cell(std::string_view key, char separator)
{
    // Tabs and line ends would split the row, so they become two-character escapes. The backslash
    // is escaped as well, to keep a key that really holds \t apart from one that holds a tab.
    if (separator == '\t') {
        std::string cell;
        for (const char c : key) {
            const char* escaped = c == '\t'   ? "\\t"
                                  : c == '\n' ? "\\n"
                                  : c == '\r' ? "\\r"
                                  : c == '\\' ? "\\\\"
                                              : nullptr;
            if (escaped != nullptr)
                cell += escaped;
            else
                cell += c;
        }
        return cell;
    }
    // The separator in use is what counts: a,b is quoted when fields are split by commas and left
    // bare when they are split by semicolons.
    if (key.find_first_of(std::string{separator, '"', '\n', '\r'}) == std::string_view::npos)
        return std::string(key);
    std::string cell = "\"";
    for (const char c : key)
        cell += c == '"' ? std::string("\"\"") : std::string(1, c);
    return cell + "\"";
}

void write_tidy_table(const table_set& s, char separator, bool classes, bool summary, int digits,
                      const std::function<void(std::string_view)>& out)
{
    if (classes)
        write_block(s, separator, true, digits, out);
    if (classes && summary)
        out("\n");
    if (summary)
        write_block(s, separator, false, digits, out);
}

std::string tidy_table_text(const table_set& s, char separator, bool classes, bool summary, int digits)
{
    std::string text;
    write_tidy_table(s, separator, classes, summary, digits, [&text](std::string_view piece) { text += piece; });
    return text;
}

}  // namespace groupstat

#include "output/tidy_export.h"

#include "output/data_export.h"
#include "output/ordered_pieces.h"

namespace groupstat {

namespace {

// The key columns of a row, or with `names` of the header, whose empty name is no missing key.
std::string keys_prefix(const std::vector<std::string>& keys, const export_style& style, bool names = false)
{
    std::string text;
    for (const std::string& k : keys)
        text.append(names && k.empty() ? std::string() : key_cell(k, style)).push_back(style.separator);
    return text;
}

// One table's rows of a block, after its keys; with the block's header first for the first.
std::string block_rows(const table_set& s, const keyed_table& t, const export_style& style, bool classes, bool header)
{
    const std::string block = data_table_text(t.table, style, classes, !classes);
    const std::size_t header_end = block.find('\n') + 1;
    std::string text;
    if (header)
        text.append(keys_prefix(s.key_names, style, true)).append(block, 0, header_end);
    const std::string prefix = keys_prefix(t.keys, style);
    for (std::size_t at = header_end; at < block.size();) {
        const std::size_t end = block.find('\n', at) + 1;
        text.append(prefix).append(block, at, end - at);
        at = end;
    }
    return text;
}

// One block of every table: the header once, each row after its table's keys.
void write_block(const table_set& s, const export_style& style, bool classes,
                 const std::function<void(std::string_view)>& out)
{
    write_in_order(
        table_count(s), s.threads, [&](std::size_t i) { return block_rows(s, table_at(s, i), style, classes, i == 0); },
        out);
}

}  // namespace

std::string key_cell(std::string_view key, const export_style& style)
{
    if (key.empty())
        return style.na;
    if (key.find_first_of(std::string{style.separator, '"', '\n', '\r'}) == std::string_view::npos)
        return std::string(key);
    std::string cell = "\"";
    for (const char c : key)
        cell += c == '"' ? std::string("\"\"") : std::string(1, c);
    return cell + "\"";
}

void write_tidy_table(const table_set& s, const export_style& style, bool classes, bool summary,
                      const std::function<void(std::string_view)>& out)
{
    if (classes)
        write_block(s, style, true, out);
    if (classes && summary)
        out("\n");
    if (summary)
        write_block(s, style, false, out);
}

std::string tidy_table_text(const table_set& s, const export_style& style, bool classes, bool summary)
{
    std::string text;
    write_tidy_table(s, style, classes, summary, [&text](std::string_view piece) { text += piece; });
    return text;
}

}  // namespace groupstat

// The export of the data modes' tables as tidy rectangles: the key columns first (field, then
// the group fields or file), then the columns of one table's export, one header line a block.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "output/data_export.h"
#include "stats/table_set.h"

namespace groupstat {

// The classes block of every table, or the summary block, or both split by an empty line. A
// key holding the separator, a quote or a line end is quoted as CSV quotes it (quotes
// doubled), in TSV as in CSV, so that readers' defaults read it back as the bytes it was.
std::string tidy_table_text(const table_set& s, const export_style& style, bool classes, bool summary);

// The same a table's rows at a time, each piece handed to `out` as it is made.
void write_tidy_table(const table_set& s, const export_style& style, bool classes, bool summary,
                      const std::function<void(std::string_view)>& out);

// A key as one field of the export: a missing key as the style's text for it.
std::string key_cell(std::string_view key, const export_style& style);

}  // namespace groupstat

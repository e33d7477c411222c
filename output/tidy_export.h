// The export of many tables as tidy rectangles: the key columns first (field, then the
// group fields or file), then the columns of one table's export, one header line a block.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "stats/table_set.h"

namespace groupstat {

// The classes block of every table, an empty line, and the summary block of every table,
// or one of them alone. A key holding the separator, a quote or a line end is quoted in
// CSV (quotes doubled); in TSV, tabs, line ends and backslashes are written \t, \n, \r, \\.
std::string tidy_table_text(const table_set& s, char separator, bool classes, bool summary, int digits);

// The same a table's rows at a time, each piece handed to `out` as it is made.
void write_tidy_table(const table_set& s, char separator, bool classes, bool summary, int digits,
                      const std::function<void(std::string_view)>& out);

// A key as one field of the export.
std::string key_cell(std::string_view key, char separator);

}  // namespace groupstat

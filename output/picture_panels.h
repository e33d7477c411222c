// The picture of a run that makes many tables: small multiples, a panel for each table with
// its histogram and frequency polygon, laid out in rows of up to four.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "stats/table_set.h"

namespace groupstat {

// A panel for each table of `s`, in its order, titled by the table's heading; where the set's
// classes are shared, the panels of one field on one scale across and one up, so they compare
// at a glance. The title names `input_name`. Past limits::picture_panels tables, or with none,
// nothing is written and the error says why.
std::optional<run_error> draw_table_set_picture(const table_set& s, const std::string& path,
                                                const std::string& input_name);

// Each table's panel as a picture of its own, drawn as in the set's picture and on the same
// scale, for a document that shows each beside its table.
std::vector<std::string> panel_pictures(const table_set& s);

}  // namespace groupstat

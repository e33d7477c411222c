// The data modes' report: each table of the set with its classes at the unit, its textbook
// figures, its picture (the run's own for one table, its panel of the set's for many), its
// worked sheet and its notes.
#pragma once

#include <string>
#include <vector>

#include "output/html_report.h"
#include "stats/table_set.h"

namespace groupstat {

// What the run tells beside the tables: each table's notes in the set's order, the notes on
// the set, and what the picture of one table names in its title (as --svg's does).
struct data_report_words {
    std::vector<std::vector<std::string>> notes;
    std::vector<std::string> set_notes;
    std::string field_name;
    int field = 0;
    std::string classes;
};

// From a set whose tables are made (all_made); `single` when it is the one table of a run
// without keys.
html_report data_report(const table_set& s, bool single, const std::string& input_name, const data_report_words& words);

}  // namespace groupstat

// The dialogue's report: its classic table with the observations of each class, its own
// figures as its screen prints them, its picture and its worked sheet, in the page the data
// modes' report has.
#pragma once

#include <string>
#include <vector>

#include "output/html_report.h"
#include "stats/dialogue_table.h"

namespace groupstat {

// From the record with its columns and figures computed (a fault held); `notes` are the
// run's, its fault report among them when a fault ends it.
html_report dialogue_report(const tesu_type& x, const dialogue_figures& figures, const unfiled_type& unfiled,
                            const std::string& input_name, const std::vector<std::string>& notes);

}  // namespace groupstat

// How a table's classes were made, as the notes, the sheet's heading and the picture's
// title say it, and in the fields the JSON gives scripts.
#pragma once

#include "data/collecting/collector.h"
#include "job/options.h"
#include "stats/data_table.h"
#include "stats/made_classes.h"

namespace groupstat {

// The classes the run's output form takes: the screen's few, or the data modes' most.
int classes_taken(const run_options& options);

// How `t`'s classes were made by `plan`, for an output that takes `most` classes: the text
// as the options that made them ("--width 5", "9 classes of width 2; 11 asked",
// "--breaks 0,10,25") and the same in fields.
made_classes classes_made(const data_table& t, const class_plan& plan, int most);

}  // namespace groupstat

// A count or a rule over a regular file that is read again rather than keeping its values,
// so that memory stays flat however many there are.
#pragma once

#include <istream>

#include "base/outcome.h"
#include "console/console.h"
#include "data/collecting/collector.h"
#include "io/file_blocks.h"
#include "job/options.h"
#include "stats/data_table.h"

namespace groupstat {

// The table of `in`, which begins at `origin`, by the plan (one that reads_again allows):
// read once for the size and the extremes, again for fd's quartiles or for scott's and
// doane's moments, then once more into the classes they give; where the values would not
// fall in those as kept values do, read once more keeping them. Only the first reading
// tells what it finds.
outcome<data_table> read_again_and_again(console& con, const run_options& options, std::istream& in,
                                         const file_origin& origin, const class_plan& plan);

// The observations' own figures of a FILE whose values `first` read and let go (its plan's
// raw_read_again): their places in order by readings between breaks, D by one more
// reading in input order; not known where their units do not allow that.
outcome<raw_figures> raw_figures_read_again(console& con, const run_options& options, const file_origin& origin,
                                            const data_collector& first);

}  // namespace groupstat

// Reading the observations alone with helpers: blocks of whole lines that hold nothing
// but plain numbers are counted by worker threads into collectors of their own and merged
// in input order; any other block is read the ordinary way at its turn, so messages, line
// numbers and every figure come out as from one reader.
#pragma once

#include <istream>

#include "data/collecting/collector.h"
#include "data/reading/observation_reader.h"

namespace groupstat {

// How many threads read: GROUPSTAT_THREADS when set (1 reads alone), else one per
// processor, up to limits::reading_threads. A GROUPSTAT_THREADS that is no whole number
// from 1 to limits::threads_asked is an error (status 2).
outcome<unsigned> reading_threads();

// Reads `in` into `collector` with up to `threads` helpers: where the system starts fewer,
// with those that started (or alone), the same figures, and a note when GROUPSTAT_THREADS
// asked for more; `sinks.take` hands observations read the ordinary way to
// it, and `unit_decimals`, when not negative, is the most decimals an observation may
// have. Gives the counts, or the error that stopped the reading, as read_data does.
outcome<reading_counts> read_in_parallel(std::istream& in, const reading_options& options, data_collector& collector,
                                         int unit_decimals, const reading_sinks& sinks, unsigned threads);

}  // namespace groupstat

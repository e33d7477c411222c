// Reading records of several fields with helpers: once the header is read, blocks of whole
// lines without quotes are read by worker threads into gatherings of their own and merged
// in input order; a block that needs a message is read the ordinary way at its turn, and a
// quote (a field that may run over lines) hands the rest of the input to one reader. The
// tables, messages and line numbers come out as from one reader.
#pragma once

#include <functional>
#include <istream>

#include "data/reading/record_reader.h"
#include "data/tables/table_gathering.h"

namespace groupstat {

// The sink that gathers a record into `g`: the caller's checks and keys.
using sink_maker = std::function<record_sink(table_gathering& g)>;

// Reads `in` into `g` with up to `threads` helpers, as read_records does with the sink
// `make_sink(g)`; `settled` is called once the fields are settled, before any helper reads.
outcome<record_counts> read_records_in_parallel(std::istream& in, const reading_options& options,
                                                const record_layout& layout, resolved_layout& resolved,
                                                table_gathering& g, const sink_maker& make_sink,
                                                const message_sink& note, unsigned threads,
                                                const std::function<std::optional<run_error>()>& settled);

}  // namespace groupstat

// What a run at the terminal keeps of its reading to make its tables again in other classes
// without reading its input again: the values of each table (a count per value while that
// fits, else the values compactly) and what the tables are made with beside them.
#pragma once

#include <cstdint>
#include <optional>

#include "data/collecting/collector.h"
#include "data/reading/observation_reader.h"
#include "data/reading/record_reader.h"
#include "data/tables/table_gathering.h"

namespace groupstat {

struct kept_tables {
    // The one table of a run without keys: its collector and what its reading skipped.
    std::optional<data_collector> one;
    reading_counts counts;
    // Many tables: the gathering, every collector keeping its values, the labels its first
    // FILE settled and the records skipped for their count.
    std::optional<table_gathering> many;
    resolved_layout first;
    std::uint64_t bad_counts = 0;
};

}  // namespace groupstat

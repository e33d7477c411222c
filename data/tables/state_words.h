// The words of a partial state's shaping line: the options that shape the tables, as a
// command line gives them, in one order, so that two runs that shape them alike give the
// same words. They read back as the command line's options.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/collecting/collector.h"
#include "data/reading/record_reader.h"

namespace groupstat {

// What shapes a run's tables: how the classes are made and how the records are read.
struct table_shaping {
    const class_plan& plan;
    const reading_options& reading;
    const std::vector<field_ref>& fields;
    const std::vector<field_ref>& groups;
    const std::optional<field_ref>& count;
    bool own_classes = false;
};

std::vector<std::string> shaping_words(const table_shaping& shaping);

}  // namespace groupstat

// What a run has read and computed: the one result that the dispatcher hands to every
// output, whichever convention made it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/tables/kept_tables.h"
#include "stats/data_table.h"
#include "stats/dialogue_table.h"
#include "stats/table_set.h"

namespace groupstat {

enum class convention { dialogue, data };

struct run_result {
    convention kind = convention::dialogue;
    std::string input_name;
    // The dialogue: its table is the record; which figures it could compute, the
    // observations in no class, and whether input was left after the last observation.
    const tesu_type* record = nullptr;
    dialogue_figures figures;
    unfiled_type unfiled;
    bool input_left = false;
    bool hint_due = false;  // the hint to the data modes, after the notes
    // The data modes: the tables, one without keys or many, each with its figures and how
    // its classes were made; and the notes on what the set leaves out, after each table's own.
    table_set set;
    std::vector<std::string> set_notes;
    std::string partial_text;  // --partial: the state, written instead of the tables
    // At the terminal, what the tables are made again from in other classes; none elsewhere.
    std::shared_ptr<kept_tables> kept;
};

}  // namespace groupstat

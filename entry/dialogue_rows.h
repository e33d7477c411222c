// The dialogue's table in the rows layout, from the statistics record.
#pragma once

namespace groupstat {

void print_dialogue_rows();

}  // namespace groupstat

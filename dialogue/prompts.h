// The dialogue's questions and the numbers typed in answer: the count, the classes, then
// the observations, filed as they come.
#pragma once

#include <optional>

#include "base/outcome.h"
#include "dialogue/dialogue_run.h"
#include "dialogue/read_number.h"

namespace groupstat {

// Asks every question into the record. Input that ends before the last observation is the
// run's error (status 1); the tokens skipped without a message are counted first.
std::optional<run_error> enter_dialogue(dialogue_run& run, token_reader& in);

}  // namespace groupstat

// The dialogue's questions and the numbers typed in answer: the count, the classes, then
// the observations, filed as they come.
#pragma once

#include <optional>

#include "base/outcome.h"
#include "dialogue/dialogue_run.h"
#include "dialogue/read_number.h"

namespace groupstat {

// Said once when input that is not a terminal went wrong as the dialogue (a fault, a
// refusal, input left unread): it may have been meant for the data modes.
inline constexpr const char* data_modes_hint = "read as the dialogue; data modes: groupstat -k sturges FILE, -f, -H";

// Gives the hint, unless the input is a terminal or it was given already.
void hint_data_modes(dialogue_run& run);

// Asks every question into the record. Input that ends before the last observation is the
// run's error (status 1); the tokens skipped without a message are counted first, and
// where tokens were skipped the hint to the data modes follows the error's message.
std::optional<run_error> enter_dialogue(dialogue_run& run, token_reader& in);

}  // namespace groupstat

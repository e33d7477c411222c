// The --help text, its ranges made from the limits.
#pragma once

namespace groupstat {

extern const char* const help_text;

}  // namespace groupstat

// Splitting a record a piece at a time: a record with quotes, which may run over lines,
// and a line too long to hold, of which only the fields read are kept.
#pragma once

#include <string_view>

#include "data/reading/field_split.h"
#include "io/line_reader.h"

namespace groupstat {

// The record that starts with `head` (a whole line, or the head of one that came cut) into
// `s.quoted`, its fields read on from `lines` as far as the record goes; the fields past
// `s.kept_fields` are passed over without being kept.
split_end split_in_pieces(field_splitter& s, std::string_view head, line_reader& lines);

}  // namespace groupstat

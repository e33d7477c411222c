// The worked sheet in a web page: the same sheet the text form writes, its paragraphs, its
// class table with the sums and its line of working for each figure, as HTML.
#pragma once

#include <string>

#include "output/sheet_text.h"

namespace groupstat {

// The sheet's body without its heading, which the page gives; `id` sets its tables apart.
std::string sheet_html(const sheet& s, const std::string& id);

}  // namespace groupstat

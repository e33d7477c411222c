// Several result screens shown one after another, one for each table of a run that makes
// many: written plainly where the console does not draw, paged with keys at a terminal.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace groupstat {

// Fills con.screen with page i's 80x25 screen, clearing it first.
using page_drawer = std::function<void(console&, std::size_t)>;
// Page i's heading line, such as "field=price region=north".
using page_heading = std::function<std::string(std::size_t)>;

// What a key does to the pages shown.
enum class page_action { none, next, previous, first, last, quit };

// The action of one key's bytes (as key_length cuts them); keys of no action give none.
page_action page_action_of(std::string_view key);

// The page shown after `action` at page `current` of `count`: next at the last page and
// previous at the first stay where they are.
std::size_t page_after(page_action action, std::size_t current, std::size_t count);

// Shows the pages. Where the console does not draw, and at a terminal smaller than 80x27
// (with a note saying so), each page is written as its heading line and its 25 plain lines,
// then before_keys runs. At a terminal, page 1 is drawn under its heading and above a line
// of help, before_keys runs, and keys move through the pages until one ends it; the cursor
// is then left on a fresh line below, so leave_screen is not called after it.
void show_pages(console& con, std::size_t count, const page_drawer& draw, const page_heading& heading,
                const std::function<void()>& before_keys);

}  // namespace groupstat

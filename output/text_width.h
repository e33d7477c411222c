// How wide the picture's words are drawn, estimated here so that the layout can keep every
// label apart and inside the page, and text cut or wrapped to fit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace groupstat {

// The width of `text` at `font_size`, in the picture's units: each character's advance in
// a common sans-serif face with a little to spare, so a real font draws it no wider; a
// character outside ASCII counts a whole em.
double text_width(std::string_view text, double font_size);

// `text` when it fits `width`, else as much of it as fits, cut between characters, with an
// ellipsis after it.
std::string fitted_text(const std::string& text, double width, double font_size);

// `text` when it fits `width`, else its start and its end with an ellipsis between them,
// cut between characters, so a path keeps both its first folders and its file's name.
std::string middle_fitted_text(const std::string& text, double width, double font_size);

// `name` followed by `rest`, the name shortened in its middle so that the whole fits
// `width` and the rest (the figures and classes a title names) stays whole; cut at its end
// only where the rest alone is too wide.
std::string fitted_title(const std::string& name, const std::string& rest, double width, double font_size);

// The items on as many lines as they need, each line at most `width` wide with `gap`
// between its items; an item too wide for a line of its own is shortened.
std::vector<std::string> wrapped_items(const std::vector<std::string>& items, const std::string& gap, double width,
                                       double font_size);

}  // namespace groupstat

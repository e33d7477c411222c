// The worked sheet: a Markdown document that also reads as plain text, showing how every
// figure follows from the class table. The fillers of each convention say what it holds;
// this writes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace groupstat {

// One line of working: NAME = formula = numbers = result, then the remark as it stands
// (its own punctuation first). Numbers or result are left empty where a figure is
// undefined, and the remark then says why.
struct sheet_figure {
    std::string name;
    std::string formula;
    std::string numbers;
    std::string result;
    std::string remark;
};

struct sheet_column {
    std::string title;
    bool text = false;  // aligned left; numbers align right
};

struct sheet {
    std::string heading;
    std::vector<std::string> intro;  // paragraphs under the heading
    std::vector<sheet_column> columns;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> notes;  // paragraphs under the table
    std::vector<sheet_figure> figures;
};

inline constexpr std::size_t sheet_columns = 80;

// The class table's columns, with the boundaries after the limits where a mode has them.
std::vector<sheet_column> class_table_columns(bool boundaries);

// The document. Without UTF-8 the symbols are written as sum, *, ^2 and -.
std::string sheet_text(const sheet& s, bool utf8);

// Text from outside the program (a file name) made literal in Markdown.
std::string markdown_escaped(std::string_view text);

// The columns a text takes at a terminal: one per code point.
std::size_t text_columns(std::string_view text);

}  // namespace groupstat

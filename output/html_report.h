// The report: one web page that needs nothing beside it, holding a run's tables, each with
// its frequency table, figures, picture, worked sheet and notes. The fillers of each
// convention say what it holds; this writes it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "output/sheet_text.h"

namespace groupstat {

// A number as the screen shows it, and its full value for scripts (empty where the figure
// is undefined, or for text).
struct html_cell {
    std::string shown;
    std::string value;
};

struct html_column {
    std::string name;   // as the export and the JSON name it
    std::string title;  // for a reader
    bool text = false;  // aligned left; numbers align right
};

struct html_figure {
    std::string name;     // as the export names it: xbar
    std::string symbol;   // as the screen writes it: Xbar
    std::string spelled;  // mean
    html_cell cell;
};

struct html_picture {
    std::string svg;          // the picture's document; empty where there is none
    std::string description;  // what it shows, for those who cannot see it
    std::string missing;      // why there is none
};

struct html_table {
    std::string heading;  // the keys as the screen heads the table; empty for the one table of a run
    std::string made;     // the classes made and asked, and the unit
    std::string caption;  // of the frequency table
    std::vector<html_column> columns;
    std::vector<std::vector<html_cell>> rows;  // the first cell of each heads its row
    std::vector<html_figure> figures;
    html_picture picture;
    sheet worked;
    std::vector<std::string> notes;
};

struct html_report {
    std::string title;  // the input's name
    std::vector<html_table> tables;
    std::vector<std::string> notes;  // on the run as a whole, after every table's own
};

// The whole page, the same bytes for the same report: no date, no script, nothing fetched.
std::string html_text(const html_report& r);

// The page written whole to `path`, or the error that says why it is not.
std::optional<run_error> write_html_report(const html_report& r, const std::string& path);

}  // namespace groupstat

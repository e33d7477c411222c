// The command line: what a run reads and what it writes, parsed in one place.
#pragma once

#include <string>

#include "data/data_collect.h"
#include "data/data_reader.h"

namespace groupstat {

// What a run writes: the screen, the export in one of two forms, or the worked sheet.
enum class table_format { screen, tsv, csv, sheet };

// The screen's layout: columns of classes, or a row per class; automatic picks rows in the
// data modes when the columns would not show the table whole.
enum class screen_layout { automatic, columns, rows };

// Which blocks of the export are written.
enum class table_blocks { both, classes, summary };

struct run_options {
    table_format output = table_format::screen;
    table_blocks blocks = table_blocks::both;
    screen_layout layout = screen_layout::automatic;
    std::string svg_file;  // where to draw the picture, if anywhere
    int digits = 0;        // significant digits of the data modes' exported reals; 0: the shortest round trip
    // The data modes: the input is the observations alone and the classes are made from
    // them by `plan`. Without them, the dialogue.
    bool data_mode = false;
    class_plan plan;
    reading_options reading;
    std::string input_name = "standard input";  // as messages name it
};

struct command_line {
    run_options run;
    std::string file = "-";  // "-" for standard input
    bool help = false;
    bool version = false;
};

// Parses the arguments with getopt_long. On a usage error returns false with `error`
// saying what is wrong.
bool parse_command_line(int argc, char** argv, command_line& cl, std::string& error);

// The --help text, its ranges made from the limits.
extern const char* const help_text;

}  // namespace groupstat

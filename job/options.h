// The command line: what a run reads and what it writes, parsed in one place.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/collecting/collector.h"
#include "data/reading/observation_reader.h"
#include "data/reading/record_reader.h"

namespace groupstat {

// What a run writes: the screen, the export in one of two forms, or the worked sheet.
enum class table_format { screen, tsv, csv, sheet, json };

// The screen's layout: columns of classes, or a row per class; automatic picks rows in the
// data modes when the columns would not show the table whole.
enum class screen_layout { automatic, columns, rows };

// Which blocks of the export are written; automatic: the dialogue's both, the data modes'
// class rows alone, one rectangle.
enum class table_blocks { automatic, both, classes, summary };

struct run_options {
    table_format output = table_format::screen;
    table_blocks blocks = table_blocks::automatic;
    screen_layout layout = screen_layout::automatic;
    std::string svg_file;   // where to draw the picture, if anywhere
    std::string html_file;  // where to write the report, one web page of every form, if anywhere
    int digits = 0;         // significant digits of the data modes' exported reals; 0: the shortest round trip
    std::string na;         // the data modes' export's text for an undefined figure or a missing key
    bool na_given = false;
    // The data modes: the input is the observations alone and the classes are made from
    // them by `plan`. Without them, the dialogue.
    bool data_mode = false;
    class_plan plan;
    reading_options reading;
    // Many tables: the value fields in order (-f), the fields whose text groups the records
    // (-g), the field that says how many times each record counts (--count), and whether each
    // group makes its own classes rather than those of its field.
    std::vector<field_ref> fields;
    std::vector<field_ref> groups;
    std::optional<field_ref> count;
    bool own_classes = false;
    bool no_raw = false;             // without the observations' own figures, in the room and time of the classes alone
    std::vector<std::string> files;  // the FILEs, "-" for standard input; one when none is given
    // Past one machine: the state behind the tables written instead of them (--partial);
    // FILEs that are such states, merged (--merge); and whether the command line gave any
    // option that shapes the tables, which a merge must then agree with.
    bool partial = false;
    bool merge = false;
    std::string name;  // --name: the input's name as titles and headings show it
    bool shaping_given = false;
};

// The options that shape the tables, as a partial state's words.
std::vector<std::string> shaping_words(const run_options& options);

// Reads a state's shaping words back into options, as the command line reads them; false
// with `error` set where they do not parse.
using words_reader = std::function<bool(const std::vector<std::string>& words, run_options& into, std::string& error)>;

// The input as messages and titles name it: 'FILE' quoted, or standard input, or the text of
// --name, from the one name the reading keeps (reading.input_name).
std::string input_label(const run_options& options);

// Whether the run makes its tables the way of many: several fields, groups, a count field or
// several FILEs. Otherwise it is the one table of one field, or of the observations alone.
bool many_tables(const run_options& options);

}  // namespace groupstat

/*
 * Decides whether the options of one command line can stand together, and derives from them the
 * mode and the output of the run. check_combination is the way in: it asks conflicts first, then
 * sets data_mode, output and a default class plan in the options it was handed, and last runs the
 * checks that read those settings. That order matters, since check_digits and check_na look at
 * data_mode and output. A refusal leaves its message in `error`, so an empty `error` means nothing
 * has been refused so far.
 */
#include "entry/option_checks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/classes/class_rules.h"
#include "entry/option_values.h"

namespace groupstat {

namespace {

// --digits rounds the reals of the data modes' export, and nothing else.
bool check_digits(const run_options& options, std::string& error)
{
    // Zero stands for --digits not given.
    if (options.digits == 0)
        return true;
    if (!options.data_mode)
        error = "--digits is for the data modes: it wants a class or reading option";
    else if (options.output != table_format::tsv && options.output != table_format::csv)
        error = "--digits is for the export: it wants --tsv, --csv or --table";
    // Right only if `error` was empty on entry, which the caller tests first.
    return error.empty();
}

// --na writes the data modes' export's missing fields, which no other form writes as text.
bool check_na(const run_options& options, std::string& error)
{
    if (!options.na_given)
        return true;
    // The last test depends on the format: a,b is refused with --csv for its comma but passes with
    // --tsv, where the separator is a tab.
    if (!options.data_mode)
        error = "--na is for the data modes: it wants a class or reading option";
    else if (options.output != table_format::tsv && options.output != table_format::csv)
        error = "--na is for the export: it wants --tsv, --csv or --table";
    else if (options.na.find_first_of(std::string{options.output == table_format::tsv ? '\t' : ',', '"', '\n', '\r'}) !=
             std::string::npos)
        error = "--na cannot hold the separator, a quote or a line end";
    return error.empty();
}

// --json is an output of its own.
std::string json_alone(const seen_options& seen)
{
    if (seen.json && (seen.tsv || seen.csv || seen.table || seen.layout || seen.sheet))
        return "--json is an output of its own; it cannot go with --tsv, --csv, --table, --layout or --sheet";
    return "";
}

// The count field cannot also be a value field, where the command line already says so.
bool check_count(const run_options& options, std::string& error)
{
    if (!options.count)
        return true;
    // Without --field the values come from field 1, so --count 1 on its own is refused, as --count
    // 3 is with --field 2-4.
    const std::vector<field_ref> values = options.fields.empty() ? std::vector<field_ref>{{1, ""}} : options.fields;
    if (std::find(values.begin(), values.end(), *options.count) == values.end())
        return true;
    const field_ref& f = *options.count;
    error = "--count " + (f.name.empty() ? std::to_string(f.number) : quoted(f.name)) +
            " is also a value field; a record's count cannot be one of its values";
    return false;
}

// Options that cannot go together: the error, or "" where none is.
std::string conflicts(const run_options& options, const seen_options& seen)
{
    std::string error;
    // The chain stops at the first clash, so one message is given even where several apply.
    if (seen.tsv && seen.csv)
        error = "--tsv and --csv cannot be used together";
    else if (seen.class_options > 1)
        error = "only one of --classes, --width and --breaks can be used";
    else if (seen.closed && options.plan.kind == plan_kind::breaks)
        error = "--closed is for classes of a width, a count or a rule; --breaks gives each class its limits";
    else if (const std::string json = json_alone(seen); !json.empty())
        error = json;
    else if (options.reading.decimal_comma && options.reading.delimiter == ',')
        error = "--decimal-comma cannot go with --delimiter ','";
    else if (seen.sheet && (seen.tsv || seen.csv || seen.table || seen.layout))
        error = "--sheet is an output of its own; it cannot go with --tsv, --csv, --table or --layout";
    else if (seen.layout && (seen.tsv || seen.csv || seen.table))
        error = "--layout is for the screen; it cannot go with --tsv, --csv or --table";
    return error;
}

}  // namespace

// What the options ask for together.
bool check_combination(command_line& cl, const seen_options& seen, std::string& error)
{
    run_options& options = cl.options;
    error = conflicts(options, seen);
    if (!error.empty())
        return false;
    options.data_mode = seen.class_options > 0 || seen.reading;
    // conflicts has ruled out these flags in pairs, so at most one is set here and the order of
    // the tests picks no winner.
    options.output = seen.sheet  ? table_format::sheet
                     : seen.json ? table_format::json
                     : seen.tsv  ? table_format::tsv
                     : seen.csv  ? table_format::csv
                                 : table_format::screen;
    // --table alone asks for an export and gets tabs; with --csv the output is no longer the
    // screen and stays as it is.
    if (seen.table && options.output == table_format::screen)
        options.output = table_format::tsv;
    // Taken before --partial and --merge widen data_mode, so it tells whether class or reading
    // options were given.
    options.shaping_given = options.data_mode;
    options.data_mode = options.data_mode || options.partial || options.merge;
    if (options.data_mode && seen.class_options == 0) {
        options.plan.kind = plan_kind::rule;
        options.plan.rule = class_rule::sturges;
    }
    // data_mode is already widened here, so --merge --json passes without a class option.
    if (seen.json && !options.data_mode)
        error = "--json is for the data modes: it wants a class or reading option";
    else if (seen.name && !options.data_mode)
        error = "--name is for the data modes: it wants a class or reading option";
    else if (options.partial &&
             (seen.tsv || seen.csv || seen.json || seen.sheet || seen.table || seen.layout || options.digits != 0 ||
              options.na_given || !options.svg_file.empty() || !options.html_file.empty()))
        error = "--partial writes the state behind the tables; it cannot go with an output option";
    // Waits for the final data_mode, which settles what an automatic choice means.
    if (options.blocks == table_blocks::automatic)
        options.blocks = options.data_mode ? table_blocks::classes : table_blocks::both;
    // The && stops at the first refusal, so each check starts with an empty `error`.
    return error.empty() && check_digits(options, error) && check_na(options, error) && check_count(options, error);
}

}  // namespace groupstat

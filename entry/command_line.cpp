/*
 * Turns argv into a command_line, or into one message saying what was wrong. parse_command_line
 * loops over getopt_long and gives each option to take_option, which stores it or passes it to a
 * handler; seen_options notes what the later check of combinations needs. Rules that span several
 * options wait until the loop has ended, then come the FILEs and last the delimiter.
 * options_of_words sends a list of words through the same parser. getopt_long keeps its place in
 * globals, so two parses must not overlap.
 */
#include "entry/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <getopt.h>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/format.h"
#include "base/limits.h"
#include "base/shown_text.h"
#include "data/classes/class_rules.h"
#include "entry/option_checks.h"
#include "entry/option_values.h"

namespace groupstat {

namespace {

// Long options return their letter + long_flag, so a refusal tells which form was used.
constexpr int long_flag = 256;

// Options with no short form.
constexpr int decimal_comma_option = 1;
// These numbers share a switch with the option letters once long_flag is taken off, so each must
// be unique and differ from the letters' codes.
constexpr int skip_bad_option = 2;
constexpr int table_option = 3;
constexpr int layout_option = 4;
constexpr int svg_option = 5;
constexpr int sheet_option = 6;
constexpr int digits_option = 7;
constexpr int count_option = 8;
constexpr int own_classes_option = 9;
constexpr int json_option = 10;
constexpr int partial_option = 11;
constexpr int merge_option = 12;
constexpr int name_option = 13;
constexpr int na_option = 14;
constexpr int html_option = 15;
constexpr int no_raw_option = 16;
constexpr int closed_option = 17;

// The null flag pointers make getopt_long return the last column: --tsv gives 116 + 256 = 372,
// where -t gives 116. The row of nulls ends the table for getopt_long and for the loop in
// candidates.
const option long_options[] = {
    {"tsv", no_argument, nullptr, 't' + long_flag},
    {"csv", no_argument, nullptr, 'c' + long_flag},
    {"classes", required_argument, nullptr, 'k' + long_flag},
    {"width", required_argument, nullptr, 'w' + long_flag},
    {"breaks", required_argument, nullptr, 'b' + long_flag},
    {"unit", required_argument, nullptr, 'u' + long_flag},
    {"closed", required_argument, nullptr, closed_option + long_flag},
    {"field", required_argument, nullptr, 'f' + long_flag},
    {"group-by", required_argument, nullptr, 'g' + long_flag},
    {"count", required_argument, nullptr, count_option + long_flag},
    {"own-classes", no_argument, nullptr, own_classes_option + long_flag},
    {"no-raw", no_argument, nullptr, no_raw_option + long_flag},
    {"json", no_argument, nullptr, json_option + long_flag},
    {"partial", no_argument, nullptr, partial_option + long_flag},
    {"merge", no_argument, nullptr, merge_option + long_flag},
    {"name", required_argument, nullptr, name_option + long_flag},
    {"delimiter", required_argument, nullptr, 'd' + long_flag},
    {"header", no_argument, nullptr, 'H' + long_flag},
    {"decimal-comma", no_argument, nullptr, decimal_comma_option + long_flag},
    {"skip-bad", no_argument, nullptr, skip_bad_option + long_flag},
    {"table", required_argument, nullptr, table_option + long_flag},
    {"layout", required_argument, nullptr, layout_option + long_flag},
    {"svg", required_argument, nullptr, svg_option + long_flag},
    {"html", required_argument, nullptr, html_option + long_flag},
    {"sheet", no_argument, nullptr, sheet_option + long_flag},
    {"digits", required_argument, nullptr, digits_option + long_flag},
    {"na", required_argument, nullptr, na_option + long_flag},
    {"help", no_argument, nullptr, 'h' + long_flag},
    {"version", no_argument, nullptr, 'V' + long_flag},
    {nullptr, 0, nullptr, 0},
};

// The long options that `name` (without its dashes) abbreviates, when it is no option's
// whole name.
std::vector<std::string> candidates(std::string_view name)
{
    // For "de" the answer is '--decimal-comma' and '--delimiter'. A whole name gives an empty list
    // even if it also begins a longer one, as it is then not ambiguous. Sorting keeps the message
    // independent of the table's order.
    std::vector<std::string> found;
    for (const option* o = long_options; o->name != nullptr; ++o) {
        const std::string_view full = o->name;
        if (full == name)
            return {};
        if (full.starts_with(name))
            found.push_back("'--" + std::string(full) + "'");
    }
    std::sort(found.begin(), found.end());
    return found;
}

// What getopt_long's last refusal means: `c` is ':' for a missing value, '?' otherwise.
std::string option_error(int c, char** argv)
{
    // getopt_long leaves the option's code in optopt, or 0 for a long option it could not match. A
    // code below long_flag is therefore a letter: -k without a value leaves 107, while --width
    // without one leaves 119 + 256 = 375 and goes on to the part for long options.
    if (optopt != 0 && optopt < long_flag) {
        const std::string name = std::string("-") + static_cast<char>(optopt);
        return c == ':' ? "option " + quoted(name) + " needs a value" : "unknown option " + quoted(name);
    }
    // A long option is always consumed whole, so it is the argument just passed.
    const std::string arg = argv[optind - 1];
    // Cuts off a value given with =, so --foo=3 is named as --foo; without one, find gives npos
    // and substr keeps the whole argument.
    const std::string name = arg.substr(0, arg.find('='));
    if (c == ':')
        return "option " + quoted(name) + " needs a value";
    // A long option that was matched and still refused with '?' was given a value it does not
    // take, as in --tsv=1.
    if (optopt != 0)
        return "option " + quoted(name) + " takes no value";
    if (name.starts_with("--")) {
        const std::vector<std::string> found = candidates(std::string_view(name).substr(2));
        if (found.size() > 1) {
            std::string text = "option " + quoted(name) + " is ambiguous; possibilities:";
            for (const std::string& candidate : found)
                text += " " + candidate;
            return text;
        }
    }
    return "unknown option " + quoted(name);
}

// A wrong value: `wants` says what the option takes, and the value follows.
bool refused(const std::string& wants, const char* value, std::string& error)
{
    // Returns false in every case, so a handler can set the message and fail in one return
    // statement.
    error = wants + ", not " + quoted(value);
    return false;
}

// --classes K or --classes RULE.
bool take_classes(const char* value, class_plan& plan, std::string& error)
{
    // Rule names are tried before numbers. The count is parsed into a local, so a refused value
    // leaves the plan as it was.
    if (const auto rule = rule_named(value)) {
        plan.kind = plan_kind::rule;
        plan.rule = *rule;
        return true;
    }
    int k = 0;
    if (parse_count(value, 1, limits::data_classes, k)) {
        plan.kind = plan_kind::count;
        plan.count = k;
        return true;
    }
    return refused("--classes wants a whole number from 1 to " + std::to_string(limits::data_classes) +
                       " or a rule (sturges, sqrt, rice, scott, fd, doane)",
                   value, error);
}

// --classes, --width, --breaks: how the classes are made.
bool take_class_option(int c, const char* value, class_plan& plan, std::string& error)
{
    // Each of the three sets plan.kind, so the last one given decides it. Unlike take_classes, 'w'
    // and 'b' set the kind before the value is parsed, so the plan must not be used after a
    // refusal.
    switch (c) {
    case 'k':
        return take_classes(value, plan, error);
    case 'w':
        plan.kind = plan_kind::width;
        plan.width_text = shown_text(value);
        if (parse_positive(value, plan.width))
            return true;
        return refused("--width wants a number above 0", value, error);
    case 'b':
        plan.kind = plan_kind::breaks;
        if (parse_breaks(value, plan.breaks))
            return true;
        return refused("--breaks wants two or more increasing numbers split by commas", value, error);
    default:
        return true;
    }
}

// --count FIELD: one field, by number or name.
bool take_count_field(const char* value, run_options& options, std::string& error)
{
    std::vector<field_ref> one;
    // The comma is looked for first, so a list is refused even if its first item is a good field.
    // front() relies on take_field_item adding an entry when it succeeds.
    if (std::string_view(value).find(',') == std::string_view::npos && take_field_item(value, one, false)) {
        options.count = one.front();
        return true;
    }
    // Asked only once the value has failed, to choose the message: a field number past the limit
    // is answered with the range, another wrong value with the general form.
    if (field_number_too_large(value))
        return refused("--count takes a field number from 1 to " + std::to_string(limits::field_number), value, error);
    return refused("--count wants one field, by number from 1 or by name", value, error);
}

// The fields that group the records, and how their classes are made.
bool take_group_option(int c, const char* value, run_options& options, std::string& error)
{
    switch (c) {
    case 'g':
        if (take_field_list(value, options.groups, true))
            return true;
        if (field_number_too_large(value))
            return refused("--group-by takes field numbers from 1 to " + std::to_string(limits::field_number), value,
                           error);
        return refused("--group-by wants fields by number from 1 or by name, split by commas", value, error);
    case count_option:
        return take_count_field(value, options, error);
    case own_classes_option:
        options.own_classes = true;
        return true;
    default:
        return true;
    }
}

// --unit and the options of reading the input, which only the data modes take.
bool take_reading_option(int c, const char* value, run_options& options, std::string& error)
{
    switch (c) {
    case 'u':
        if (parse_unit(value, options.plan.unit_decimals))
            return true;
        return refused("--unit wants a power of ten such as 1, 0.1 or 0.01", value, error);
    case closed_option:
        // The side is stored in the plan, as --unit is, because it shapes the classes; it is
        // written only when the word is one of the two.
        if (std::string_view(value) == "left" || std::string_view(value) == "right") {
            options.plan.closed_right = std::string_view(value) == "right";
            return true;
        }
        return refused("--closed wants left or right", value, error);
    case 'f':
        if (take_field_list(value, options.fields, true))
            return true;
        if (field_number_too_large(value))
            return refused("--field takes field numbers from 1 to " + std::to_string(limits::field_number), value,
                           error);
        return refused("--field wants fields by number from 1, range (2-4) or name", value, error);
    case 'd':
        if (parse_delimiter(value, options.reading.delimiter))
            return true;
        return refused("--delimiter wants one character, or tab", value, error);
    case 'H':
        options.reading.header = true;
        return true;
    case decimal_comma_option:
        options.reading.decimal_comma = true;
        return true;
    case skip_bad_option:
        options.reading.skip_bad = true;
        return true;
    case no_raw_option:
        options.no_raw = true;
        return true;
    default:
        return true;
    }
}

// A value that is one of a few words: --table classes|summary, --layout rows|columns.
template <class Choice>
bool take_word(const char* value, std::initializer_list<std::pair<std::string_view, Choice>> words, Choice& into,
               const std::string& wants, std::string& error)
{
    // Words are compared whole, so --table sum is refused, and into keeps its earlier value when
    // no word fits.
    for (const auto& [word, choice] : words) {
        if (word == value) {
            into = choice;
            return true;
        }
    }
    return refused(wants, value, error);
}

// --svg FILE, --html FILE: a file of its own, never standard output.
bool take_file(const char* option, const char* value, std::string& file, std::string& error)
{
    // Refuses the empty value that --svg= gives as well as -, so a stored file name is never
    // empty.
    if (std::string_view(value) == "-" || *value == '\0')
        return refused(std::string(option) + " wants a file name", value, error);
    file = value;
    return true;
}

// --json, --name, and the states past one machine: --partial, --merge.
bool take_form_option(int c, const char* value, run_options& options, seen_options& seen)
{
    // The default case is --name, because take_output_option sends just four codes here; a fifth
    // sent without its own case would overwrite the name. seen.name is a separate mark, so --name
    // with an empty value still counts as given.
    switch (c) {
    case json_option:
        seen.json = true;
        break;
    case partial_option:
        options.partial = true;
        break;
    case merge_option:
        options.merge = true;
        break;
    default:
        options.name = value;
        seen.name = true;
        break;
    }
    return true;
}

// --na and --digits: how the data modes' export writes its fields.
bool take_export_value(int c, const char* value, run_options& options, std::string& error)
{
    // na_given records that --na was there whatever its text, even an empty one.
    if (c == na_option) {
        options.na = value;
        options.na_given = true;
        return true;
    }
    if (parse_count(value, 1, limits::export_digits, options.digits))
        return true;
    return refused("--digits wants a whole number from 1 to " + std::to_string(limits::export_digits), value, error);
}

// The options of what the run writes; which forms go together is checked at the end.
bool take_output_option(int c, const char* value, run_options& options, seen_options& seen, std::string& error)
{
    // --tsv, --csv and --sheet only leave marks, because whether they may stand together is known
    // when the whole line has been read. The marks for --table and --layout are set before the
    // word is checked; a wrong word ends the parse anyway.
    switch (c) {
    case 't':
        seen.tsv = true;
        return true;
    case 'c':
        seen.csv = true;
        return true;
    case sheet_option:
        seen.sheet = true;
        return true;
    case json_option:
    case partial_option:
    case merge_option:
    case name_option:
        return take_form_option(c, value, options, seen);
    case table_option:
        seen.table = true;
        return take_word(
            value,
            {{"classes", table_blocks::classes}, {"summary", table_blocks::summary}, {"both", table_blocks::both}},
            options.blocks, "--table wants classes, summary or both", error);
    case layout_option:
        seen.layout = true;
        return take_word(value, {{"rows", screen_layout::rows}, {"columns", screen_layout::columns}}, options.layout,
                         "--layout wants rows or columns", error);
    case svg_option:
        return take_file("--svg", value, options.svg_file, error);
    case html_option:
        return take_file("--html", value, options.html_file, error);
    case na_option:
    case digits_option:
        return take_export_value(c, value, options, error);
    default:
        return true;
    }
}

// One option and its value (getopt_long's optarg); false with `error` set when the value
// is wrong.
bool take_option(int c, const char* value, command_line& cl, seen_options& seen, std::string& error)
{
    // Codes arrive without long_flag, so -w and --width meet in one case. A new option needs a
    // case here as well as in its handler: an unlisted code goes to take_output_option, whose
    // default accepts it without storing anything.
    switch (c) {
    case 'k':
    case 'w':
    case 'b':
        // A count and not a mark, so that -w 5 -k 10 can be told from a single class option.
        ++seen.class_options;
        return take_class_option(c, value, cl.options.plan, error);
    case closed_option:
        seen.closed = true;
        seen.reading = true;
        return take_reading_option(c, value, cl.options, error);
    case 'u':
    case 'f':
    case 'd':
    case 'H':
    case decimal_comma_option:
    case skip_bad_option:
    case no_raw_option:
        seen.reading = true;
        return take_reading_option(c, value, cl.options, error);
    case 'g':
    case count_option:
    case own_classes_option:
        seen.reading = true;
        return take_group_option(c, value, cl.options, error);
    case 'h':
        // Neither --help nor --version stops the parse, so a wrong option later on the line still
        // fails.
        cl.help = true;
        return true;
    case 'V':
        cl.version = true;
        return true;
    default:
        return take_output_option(c, value, cl.options, seen, error);
    }
}

// Without --delimiter, --field and --header split the fields as the FILE's name says
// (NAME.csv, NAME.tsv), else as the first line that is no comment shows them; a reading
// of tokens checks its first line for columns at the delimiter the name gives.
void default_delimiter(reading_options& reading, const std::string& file, bool fields)
{
    reading.named_delimiter = file != "-" ? delimiter_of_name(file, reading.decimal_comma) : '\0';
    if (!fields || reading.delimiter != 0)
        return;
    // From here exactly one of delimiter_named and find_delimiter comes out true: a name that
    // gives a delimiter settles it, while standard input has no name and leaves the delimiter to
    // be found.
    reading.delimiter = reading.named_delimiter;
    reading.delimiter_named = reading.delimiter != 0;
    reading.find_delimiter = reading.delimiter == 0;
}

// Whether a field is given by a column's name, which only a header gives.
bool names_a_column(const run_options& options)
{
    // A field given by number has an empty name.
    const auto named = [](const field_ref& f) { return !f.name.empty(); };
    return std::any_of(options.fields.begin(), options.fields.end(), named) ||
           std::any_of(options.groups.begin(), options.groups.end(), named) || (options.count && named(*options.count));
}

// The FILEs: one without the data modes, any number with them, standard input at most once.
bool take_files(int argc, char** argv, command_line& cl, std::string& error)
{
    // getopt_long has moved the operands behind the options, so what stands from optind on are the
    // FILEs. The message names the second of them.
    if (argc - optind > 1 && !cl.options.data_mode) {
        error = "only one FILE can be read, not " + quoted(argv[optind + 1]) + " too";
        return false;
    }
    for (int k = optind; k < argc; ++k) {
        const std::string file = argv[k];
        if (file == "-" &&
            std::find(cl.options.files.begin(), cl.options.files.end(), file) != cl.options.files.end()) {
            error = "standard input (-) can be read only once";
            return false;
        }
        cl.options.files.push_back(file);
    }
    // With no FILE the list becomes a lone -, so files is not empty from here on and front() is
    // valid.
    if (cl.options.files.empty())
        cl.options.files.push_back("-");
    cl.file = cl.options.files.front();
    return true;
}

}  // namespace

// Expects a fresh cl: FILEs are appended, so a used one would keep its old ones. The parse stops
// at the first thing wrong and then leaves cl partly filled.
bool parse_command_line(int argc, char** argv, command_line& cl, std::string& error)
{
    // Silences getopt_long's own messages on standard error; option_error words them instead.
    opterr = 0;
    optind = 0;  // 0, not 1: getopt_long forgets what it kept of an earlier parse
    seen_options seen;
    for (;;) {
        // The leading colon in the letters makes getopt_long return ':' for a missing value, which
        // option_error tells from '?'.
        const int c = getopt_long(argc, argv, ":tck:w:b:u:f:d:g:HhV", long_options, nullptr);
        if (c == -1)
            break;
        if (c == '?' || c == ':') {
            error = option_error(c, argv);
            return false;
        }
        // Refusals have been handled above, so c is an option's code here: 375 for --width leaves
        // 119, the code of -w.
        if (!take_option(c % long_flag, optarg, cl, seen, error))
            return false;
    }
    // Done before the sizes are added up, so a field dropped here does not count towards the
    // limit, which the two lists share.
    keep_first_of_each(cl.options.fields);
    keep_first_of_each(cl.options.groups);
    if (const std::size_t named = cl.options.fields.size() + cl.options.groups.size(); named > limits::named_fields) {
        error = std::to_string(named) + " fields named; --field and --group-by take at most " +
                std::to_string(limits::named_fields);
        return false;
    }
    // A column's name implies --header, so that a state's shaping words agree either way.
    if (names_a_column(cl.options))
        cl.options.reading.header = true;
    // Comes before take_files, which allows several FILEs only if data_mode is set; none of the
    // option handlers sets it, so it has to be settled by now. The check also sees the header that
    // a column's name switched on.
    if (!check_combination(cl, seen, error))
        return false;
    if (!take_files(argc, argv, cl, error))
        return false;
    run_options& options = cl.options;
    options.reading.field_unchosen = options.data_mode && options.fields.empty();
    // Only a run of one table gets its first --field copied into the reading options; with many
    // tables the fields are left to options.fields.
    if (!many_tables(options) && !options.fields.empty()) {
        options.reading.field = options.fields.front().number;
        options.reading.field_name = options.fields.front().name;
    }
    // A header counts as fields even when no field is named. default_delimiter goes by the first
    // FILE's name, so it has to follow take_files, which sets cl.file.
    const bool fields = !options.fields.empty() || !options.groups.empty() || options.count || options.reading.header;
    if (!many_tables(options))
        default_delimiter(options.reading, cl.file, fields);
    return true;
}

// Parses into a command_line of its own and copies its options out only on success, so a failure
// leaves into unchanged. Without a FILE among the words, into.files is a lone -.
bool options_of_words(const std::vector<std::string>& words, run_options& into, std::string& error)
{
    // The first word stands where the program's name does, and getopt_long skips it. --partial is
    // added every time, so the options given back have partial set whatever the words say.
    std::vector<std::string> args{"groupstat", "--partial"};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<char*> argv;
    argv.reserve(args.size());
    // argv points into the strings of args, so args must not grow or change from here on.
    // getopt_long may reorder the pointers, which leaves args itself as it was.
    for (std::string& a : args)
        argv.push_back(a.data());
    command_line cl;
    if (!parse_command_line(static_cast<int>(argv.size()), argv.data(), cl, error))
        return false;
    into = cl.options;
    return true;
}

}  // namespace groupstat

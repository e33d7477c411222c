/*
 * Turns the command line into run options, and turns the options that shape tables back into words
 * that parse to the same options. parse_command_line drives getopt_long; take_option hands each
 * option to a small taker that stores its value in the run and notes in seen_options that it was
 * given. After the loop the field lists are cleaned, the combination is checked, the FILEs are
 * taken and the defaults that depend on them are filled in, in that order. shaping_words and
 * merged_options carry a plan from a saved state into a merging run by way of the same parser. The
 * parser works on getopt's global variables, so two parses must not overlap.
 */
#include "job/options.h"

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
#include "base/powers_of_ten.h"
#include "base/shown_text.h"
#include "data/classes/class_rules.h"
#include "data/reading/number_text.h"

namespace groupstat {

namespace {

// The ranges the help states are the limits the options are checked against.
const std::string help =
    "usage: groupstat [--tsv | --csv | --sheet] [FILE]\n"
    "       groupstat [--classes K|RULE | --width W | --breaks B0,B1,...] [--unit U]\n"
    "                 [--field LIST] [--group-by LIST] [--count F] [--own-classes]\n"
    "                 [--delimiter C] [--header] [--decimal-comma] [--skip-bad]\n"
    "                 [--tsv | --csv | --json] [--table classes|summary] [--digits N]\n"
    "                 [--layout rows|columns | --sheet] [--svg PICTURE] [FILE...]\n"
    "       groupstat --partial [class and reading options] [FILE...]\n"
    "       groupstat --merge [--partial] [output options] STATE...\n"
    "       groupstat --help | --version\n"
    "\n"
    "Descriptive statistics of numbers grouped into classes: the frequency table\n"
    "with Xi, fi, gi and Si, and R, Xbar, Mo, D, S2, S and CU, on an 80x25 screen.\n"
    "\n"
    "Input (FILE, or standard input when FILE is absent or -; the data modes read\n"
    "each FILE given, a table per FILE):\n"
    "  without a class or reading option, the dialogue: the number of data, the\n"
    "  number of baze, each baze's start and end, then the data, whole numbers\n"
    "  from -32768 to 32767 with the classic figures in single precision.\n"
    "  With one, the data modes: the observations alone, decimals of any size,\n"
    "  classes at the data's unit and textbook figures in double precision.\n"
    "\n"
    "Classes (the data modes; Sturges' rule when none is given):\n"
    "  -k, --classes K    about K classes (1 to " +
    std::to_string(limits::data_classes) +
    ") of a nice width\n"
    "                     (1, 2, 2.5 or 5 x 10^n)\n"
    "  -k, --classes RULE sturges, sqrt, rice, scott, fd or doane\n"
    "  -w, --width W      classes W wide (above 0), from a multiple of W\n"
    "  -b, --breaks LIST  classes between the breaks B0,B1,... (increasing)\n"
    "  -u, --unit U       the unit of measurement, 1, 0.1, 0.01, ...\n"
    "Reading (the data modes):\n"
    "  -f, --field LIST   the fields to count, each its own table: numbers (2),\n"
    "                     ranges (2-4) or column names, split by commas\n"
    "  -g, --group-by LIST  a table per distinct key of these fields\n"
    "      --count FIELD  each record counts as many times as FIELD says\n"
    "      --own-classes  each group its own classes, not those of its field\n"
    "  -d, --delimiter C  fields split by C (tab or \\t for a tab); by default as the\n"
    "                     FILE's name says (.csv, .tsv), else as the first line does\n"
    "  -H, --header       the first line names the columns\n"
    "      --decimal-comma  172,5 is 172.5\n"
    "      --skip-bad     skip values that are not numbers instead of stopping\n"
    "Output:\n"
    "  -t, --tsv          write the complete table as tab-separated values\n"
    "  -c, --csv          write the complete table as comma-separated values\n"
    "      --json         write every table and its figures as one JSON document\n"
    "      --table BLOCK  write only the classes or the summary block\n"
    "      --digits N     the export's reals with N significant digits (1 to " +
    std::to_string(limits::export_digits) +
    ")\n"
    "      --layout L     the screen in rows (one per class, with bars) or columns\n"
    "      --sheet        write the worked sheet: how each figure follows from the\n"
    "                     table, in Markdown\n"
    "      --svg FILE     also draw the histogram, polygon and ogive into FILE\n"
    "      --name TEXT    the input's name in titles and headings\n"
    "Past one machine (the data modes):\n"
    "      --partial      write the state behind the tables instead of them\n"
    "      --merge        read states (FILEs) and write the tables of them all, as\n"
    "                     one run over the parts joined would\n"
    "  -h, --help         show this help and exit\n"
    "  -V, --version      show the version and exit\n"
    "\n"
    "At a terminal the screen is drawn and a key ends the program; otherwise the\n"
    "screen is printed as 25 lines. The export does not wait for a key.\n"
    "\n"
    "Exit status: 0 normal end; 1 input that ended early or could not be read or\n"
    "used, or output that could not be written; 2 a command-line error, a FILE\n"
    "that cannot be opened, or classes that do not fit; 3 an arithmetic fault.\n";

}  // namespace

// Points into `help`, which is defined above it in this file and so is built first; the pointer
// stays good because that string is const and lives as long as the program.
const char* const help_text = help.c_str();

namespace {

// Long options return their letter + long_flag, so a refusal tells which form was used.
constexpr int long_flag = 256;

// Options with no short form.
constexpr int decimal_comma_option = 1;
// These codes lie far below the letters used as short options, so the two kinds cannot collide
// once long_flag is taken off.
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

// The flag pointers are null, so getopt_long returns the last member: --tsv gives 116 + 256 = 372,
// and 372 % 256 is 't' again, the code the short form gives. The row of nulls at the end is needed
// by getopt_long and also stops the loop in candidates.
const option long_options[] = {
    {"tsv", no_argument, nullptr, 't' + long_flag},
    {"csv", no_argument, nullptr, 'c' + long_flag},
    {"classes", required_argument, nullptr, 'k' + long_flag},
    {"width", required_argument, nullptr, 'w' + long_flag},
    {"breaks", required_argument, nullptr, 'b' + long_flag},
    {"unit", required_argument, nullptr, 'u' + long_flag},
    {"field", required_argument, nullptr, 'f' + long_flag},
    {"group-by", required_argument, nullptr, 'g' + long_flag},
    {"count", required_argument, nullptr, count_option + long_flag},
    {"own-classes", no_argument, nullptr, own_classes_option + long_flag},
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
    {"sheet", no_argument, nullptr, sheet_option + long_flag},
    {"digits", required_argument, nullptr, digits_option + long_flag},
    {"help", no_argument, nullptr, 'h' + long_flag},
    {"version", no_argument, nullptr, 'V' + long_flag},
    {nullptr, 0, nullptr, 0},
};

// A whole number from low to high, the whole text: digits with an optional minus, no blanks.
bool parse_count(const char* text, int low, int high, int& value)
{
    // strtol would skip leading blanks and take a plus sign, so the first character after an
    // optional minus must be a digit. This also refuses an empty text and a lone minus.
    const char* digits = text[0] == '-' ? text + 1 : text;
    if (*digits < '0' || *digits > '9')
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure here.
    errno = 0;
    long parsed = std::strtol(text, &end, 10);
    // Text left over, as in 12x, a number too large for a long and one outside low to high are all
    // refused, and `value` is then left untouched.
    if (*end != '\0' || errno != 0 || parsed < low || parsed > high)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// Command-line text goes through shown_text before it enters a message, so the messages here use
// this instead of adding the quotes themselves.
std::string quoted(std::string_view raw) { return "'" + shown_text(raw) + "'"; }

// The long options that `name` (without its dashes) abbreviates, when it is no option's
// whole name.
std::vector<std::string> candidates(std::string_view name)
{
    // For --de this finds --decimal-comma and --delimiter. option_error calls a name ambiguous
    // only when two or more are found, so an empty result falls through to the plain message of an
    // unknown option.
    std::vector<std::string> found;
    for (const option* o = long_options; o->name != nullptr; ++o) {
        const std::string_view full = o->name;
        if (full == name)
            return {};
        if (full.starts_with(name))
            found.push_back("'--" + std::string(full) + "'");
    }
    // Sorted so that the message does not depend on the order of the table.
    std::sort(found.begin(), found.end());
    return found;
}

// What getopt_long's last refusal means: `c` is ':' for a missing value, '?' otherwise.
std::string option_error(int c, char** argv)
{
    // A value of optopt below long_flag is the letter of a short option. Long ones leave either
    // their code, which is at least 257, or 0 when the name was not recognised.
    if (optopt != 0 && optopt < long_flag) {
        const std::string name = std::string("-") + static_cast<char>(optopt);
        return c == ':' ? "option " + quoted(name) + " needs a value" : "unknown option " + quoted(name);
    }
    // A long option is always consumed whole, so it is the argument just passed.
    const std::string arg = argv[optind - 1];
    // Cuts off a value written with the name, so --tsv=x is reported as --tsv; without an equals
    // sign find gives npos and the whole argument is kept.
    const std::string name = arg.substr(0, arg.find('='));
    if (c == ':')
        return "option " + quoted(name) + " needs a value";
    // The name was recognised and no value is missing, so what remains is a value given to an
    // option that takes none.
    if (optopt != 0)
        return "option " + quoted(name) + " takes no value";
    if (name.starts_with("--")) {
        const std::vector<std::string> found = candidates(std::string_view(name).substr(2));
        // getopt_long accepts an abbreviation that fits one option, so this is reached with
        // several candidates or with none.
        if (found.size() > 1) {
            std::string text = "option " + quoted(name) + " is ambiguous; possibilities:";
            for (const std::string& candidate : found)
                text += " " + candidate;
            return text;
        }
    }
    return "unknown option " + quoted(name);
}

}  // namespace

namespace {

// A decimal above 0 from the command line, the whole text.
bool parse_positive(const char* text, decimal& value)
{
    // The value is handed over only once it has passed both tests; the caller's decimal is
    // otherwise unchanged.
    const auto d = parse_decimal(text, false);
    if (!d || d->value <= 0)
        return false;
    value = *d;
    return true;
}

// Splits at the commas and checks the order as it goes: 0,10,20 gives three breaks, 0,10,10 fails
// at the third because equal breaks would make an empty class, and 10 alone fails at the end
// because one break bounds no class. After a failure `breaks` holds the part read so far, so the
// caller must not use it.
bool parse_breaks(std::string_view text, std::vector<decimal>& breaks)
{
    breaks.clear();
    for (;;) {
        // Without a comma this is npos, and substr then takes all that is left as the last item.
        const std::size_t comma = text.find(',');
        const auto d = parse_decimal(text.substr(0, comma), false);
        if (!d || (!breaks.empty() && compare(*d, breaks.back()) <= 0))
            return false;
        breaks.push_back(*d);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return breaks.size() >= 2;
}

// 1, 0.1, 0.01, ... (or 1e-3): the number of decimals of that unit.
bool parse_unit(const char* text, int& decimals)
{
    auto d = parse_decimal(text, false);
    // The steps below work on the mantissa and scale, so a value held only approximately cannot be
    // used.
    if (!d || !d->exact)
        return false;
    // Strips trailing zeros after the point, so that a mantissa of 10 with scale 3 becomes 1 with
    // scale 2, giving 2 decimals. It stops at scale 0, so 10 itself keeps its mantissa and is
    // refused below.
    while (d->scale > 0 && d->mantissa % 10 == 0) {
        d->mantissa /= 10;
        --d->scale;
    }
    // A unit finer than the finest power of ten that 64 bits hold has no exact mantissa.
    if (d->mantissa != 1 || d->scale >= std::ssize(powers_of_ten64))
        return false;
    decimals = d->scale;
    return true;
}

// Three spellings mean a tab: the word, a backslash followed by t, and the character itself.
// Anything else must be a single byte, and a line end or a double quote is refused.
bool parse_delimiter(std::string_view text, char& delimiter)
{
    if (text == "tab" || text == "\\t" || text == "\t") {
        delimiter = '\t';
        return true;
    }
    if (text.size() != 1 || text[0] == '\n' || text[0] == '"')
        return false;
    delimiter = text[0];
    return true;
}

bool all_digits(std::string_view text)
{
    // The test for empty text matters, since all_of is true of an empty range.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Records which options were given, where run_options holds only the resulting values and cannot
// always tell a given option from a default. The takers fill it during the loop, and conflicts and
// check_combination read it afterwards.
struct seen_options {
    bool tsv = false;
    bool csv = false;
    // A count, not a flag, so that two of them can be refused; the same option given twice counts
    // as two as well.
    int class_options = 0;  // --classes, --width, --breaks
    bool reading = false;   // any option that only the data modes read with
    bool table = false;
    bool layout = false;
    bool sheet = false;
    bool json = false;
    bool name = false;
};

// A wrong value: `wants` says what the option takes, and the value follows.
bool refused(const std::string& wants, const char* value, std::string& error)
{
    // The result is false in every case, so a taker can set the message and fail in one return
    // statement.
    error = wants + ", not " + quoted(value);
    return false;
}

// --classes K or --classes RULE.
bool take_classes(const char* value, class_plan& plan, std::string& error)
{
    // Names are tried before numbers: sqrt gives a plan by rule, and 7 gives a plan by count with
    // K = 7.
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
    // The kind is set before the value is checked. A refused value ends the whole parse, so a plan
    // left half filled this way is not used.
    switch (c) {
    case 'k':
        return take_classes(value, plan, error);
    case 'w':
        plan.kind = plan_kind::width;
        // Keeps W as it was typed, made fit to show, beside the parsed number.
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

// A field number from 1, the whole text.
bool field_number(std::string_view text, int& number)
{
    // all_digits comes first because parse_count would accept a minus. The copy is needed because
    // a string_view need not end in a null byte, which parse_count reads up to.
    return all_digits(text) && parse_count(std::string(text).c_str(), 1, limits::field_number, number);
}

// One item of a list of fields: digits are a number, digits-digits a range, anything else
// a column's name. A field given twice is dropped later, by keep_first_of_each.
bool take_field_item(std::string_view item, std::vector<field_ref>& into, bool ranges)
{
    const auto add = [&into](field_ref f) { into.push_back(std::move(f)); };
    const std::size_t dash = item.find('-');
    int low = 0, high = 0;
    // Both sides of the first dash must be digits for a range. So 2-4 adds fields 2, 3 and 4,
    // while 2- and a-b are taken further down as column names.
    if (ranges && dash != std::string_view::npos && all_digits(item.substr(0, dash)) &&
        all_digits(item.substr(dash + 1))) {
        // A range that runs backwards, such as 4-2, is refused, as is an end of 0 or one past the
        // limit. Both ends are checked before the loop, which bounds the number of fields one
        // range can add.
        if (!field_number(item.substr(0, dash), low) || !field_number(item.substr(dash + 1), high) || low > high)
            return false;
        for (int k = low; k <= high; ++k)
            add({k, ""});
        return true;
    }
    // All digits means a number even if a column has that name, so a column called 2024 cannot be
    // picked by name.
    if (all_digits(item)) {
        if (!field_number(item, low))
            return false;
        add({low, ""});
        return true;
    }
    // Comes from a doubled, leading or trailing comma, and from an empty value.
    if (item.empty())
        return false;
    // Number 0 marks a field given by name; numbers start at 1, so the two forms stay distinct.
    add({0, std::string(item)});
    return true;
}

// --field LIST, --group-by LIST: fields split by commas, added to those given before.
bool take_field_list(const char* value, std::vector<field_ref>& into, bool ranges)
{
    std::string_view text = value;
    for (;;) {
        const std::size_t comma = text.find(',');
        // Items before a wrong one stay in `into`, which does no harm because the callers then end
        // the parse.
        if (!take_field_item(text.substr(0, comma), into, ranges))
            return false;
        if (comma == std::string_view::npos)
            return true;
        text.remove_prefix(comma + 1);
    }
}

// Each field once, where it first comes, in time linear in the list however long.
void keep_first_of_each(std::vector<field_ref>& fields)
{
    // Indexed by field number, with slot 0 unused. Its size is bounded because the numbers were
    // checked against limits::field_number.
    std::vector<bool> numbers_seen;
    // The views point into the names held by `fields`, so that vector must stay unchanged until
    // the loop is done.
    std::unordered_set<std::string_view> names_seen;
    std::vector<field_ref> kept;
    for (const field_ref& f : fields) {
        bool first = false;
        if (f.name.empty()) {
            const auto k = static_cast<std::size_t>(f.number);
            // Grows to at least double the size, so rising numbers do not cause a resize each: at
            // size 8, field 8 makes it 16.
            if (numbers_seen.size() <= k)
                numbers_seen.resize(std::max(k + 1, numbers_seen.size() * 2));
            first = !numbers_seen[k];
            numbers_seen[k] = true;
        } else {
            // insert says in `second` whether the name was new.
            first = names_seen.insert(f.name).second;
        }
        if (first)
            kept.push_back(f);
    }
    // Replaced only now, after the last use of the views into the old names.
    fields = std::move(kept);
}

// --count FIELD: one field, by number or name.
bool take_count_field(const char* value, run_options& run, std::string& error)
{
    std::vector<field_ref> one;
    // A comma would mean a list, so it is refused first. Ranges are off, so 2-4 here is a column's
    // name and not three fields. A later --count replaces an earlier one.
    if (std::string_view(value).find(',') == std::string_view::npos && take_field_item(value, one, false)) {
        run.count = one.front();
        return true;
    }
    return refused("--count wants one field, by number from 1 or by name", value, error);
}

// The fields that group the records, and how their classes are made.
bool take_group_option(int c, const char* value, run_options& run, std::string& error)
{
    switch (c) {
    case 'g':
        // Repeated options add to the same list: -g 1 -g 2 is the same as -g 1,2.
        if (take_field_list(value, run.groups, true))
            return true;
        return refused("--group-by wants fields by number from 1 or by name, split by commas", value, error);
    case count_option:
        return take_count_field(value, run, error);
    case own_classes_option:
        run.own_classes = true;
        return true;
    default:
        return true;
    }
}

// --unit and the options of reading the input, which only the data modes take.
bool take_reading_option(int c, const char* value, run_options& run, std::string& error)
{
    // take_option sets seen.reading for each option handled here, which is what selects the data
    // modes; a new case here needs its code listed there too.
    switch (c) {
    case 'u':
        // Stored as a number of decimals, so 0.01 becomes 2. A negative value means no unit was
        // given, as plan_words reads it.
        if (parse_unit(value, run.plan.unit_decimals))
            return true;
        return refused("--unit wants a power of ten such as 1, 0.1 or 0.01", value, error);
    case 'f':
        if (take_field_list(value, run.fields, true))
            return true;
        return refused("--field wants fields by number from 1, range (2-4) or name", value, error);
    case 'd':
        if (parse_delimiter(value, run.reading.delimiter))
            return true;
        return refused("--delimiter wants one character, or tab", value, error);
    case 'H':
        run.reading.header = true;
        return true;
    case decimal_comma_option:
        run.reading.decimal_comma = true;
        return true;
    case skip_bad_option:
        run.reading.skip_bad = true;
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
    // The words are few, so they are compared one by one; `into` keeps its old value when none of
    // them matches.
    for (const auto& [word, choice] : words) {
        if (word == value) {
            into = choice;
            return true;
        }
    }
    return refused(wants, value, error);
}

// --svg FILE: a file of its own, never standard output.
bool take_svg(const char* value, std::string& svg_file, std::string& error)
{
    // A dash stands for standard input among the FILEs, so it is refused here instead of becoming
    // a file of that name.
    if (std::string_view(value) == "-" || *value == '\0')
        return refused("--svg wants a file name", value, error);
    svg_file = value;
    return true;
}

// --json, --name, and the states past one machine: --partial, --merge.
bool take_form_option(int c, const char* value, run_options& run, seen_options& seen)
{
    switch (c) {
    case json_option:
        seen.json = true;
        break;
    case partial_option:
        run.partial = true;
        break;
    case merge_option:
        run.merge = true;
        break;
    // take_output_option passes only four codes, and the other three have cases above, so this is
    // --name.
    default:
        run.name = value;
        seen.name = true;
        break;
    }
    return true;
}

// The options of what the run writes; which forms go together is checked at the end.
bool take_output_option(int c, const char* value, run_options& run, seen_options& seen, std::string& error)
{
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
        return take_form_option(c, value, run, seen);
    case table_option:
        seen.table = true;
        // The block is stored at once, while seen.table remembers that it was asked for, since
        // that also changes the output format in check_combination.
        return take_word(value, {{"classes", table_blocks::classes}, {"summary", table_blocks::summary}}, run.blocks,
                         "--table wants classes or summary", error);
    case layout_option:
        seen.layout = true;
        return take_word(value, {{"rows", screen_layout::rows}, {"columns", screen_layout::columns}}, run.layout,
                         "--layout wants rows or columns", error);
    case svg_option:
        return take_svg(value, run.svg_file, error);
    case digits_option:
        // The range starts at 1, which leaves 0 free to mean that --digits was not given, as
        // check_digits reads it.
        if (parse_count(value, 1, limits::export_digits, run.digits))
            return true;
        return refused("--digits wants a whole number from 1 to " + std::to_string(limits::export_digits), value,
                       error);
    default:
        return true;
    }
}

// One option and its value (getopt_long's optarg); false with `error` set when the value
// is wrong.
bool take_option(int c, const char* value, command_line& cl, seen_options& seen, std::string& error)
{
    // Expects the code with long_flag already taken off. `value` is null for an option without an
    // argument, so the cases of such options must not read it.
    switch (c) {
    case 'k':
    case 'w':
    case 'b':
        // Counted before the value is read, for the check in conflicts that only one way of making
        // classes was given.
        ++seen.class_options;
        return take_class_option(c, value, cl.run.plan, error);
    case 'u':
    case 'f':
    case 'd':
    case 'H':
    case decimal_comma_option:
    case skip_bad_option:
        seen.reading = true;
        return take_reading_option(c, value, cl.run, error);
    case 'g':
    case count_option:
    case own_classes_option:
        seen.reading = true;
        return take_group_option(c, value, cl.run, error);
    case 'h':
        // Only noted here: the parse goes on, so a wrong option after --help is still reported as
        // an error.
        cl.help = true;
        return true;
    case 'V':
        cl.version = true;
        return true;
    default:
        return take_output_option(c, value, cl.run, seen, error);
    }
}

// --digits rounds the reals of the data modes' export, and nothing else.
bool check_digits(const run_options& run, std::string& error)
{
    // 0 is the value left when the option was not given.
    if (run.digits == 0)
        return true;
    if (!run.data_mode)
        error = "--digits is for the data modes: it wants a class or reading option";
    else if (run.output != table_format::tsv && run.output != table_format::csv)
        error = "--digits is for the export: it wants --tsv, --csv or --table";
    // check_combination calls this with an empty `error`, so a message here can only be one set
    // above.
    return error.empty();
}

// A field named by a column's name, which needs --header: the error, or "" when none is.
std::string named_without_header(const run_options& run)
{
    // With a header any name may be looked up in the first line, so there is nothing to refuse.
    if (run.reading.header)
        return "";
    // Finds the first field of one list that has a name and blames the option it came from. Only
    // the first such option is reported, in the order --field, --group-by, --count.
    const auto named = [](const std::vector<field_ref>& refs, const char* option) -> std::string {
        for (const field_ref& f : refs)
            if (!f.name.empty())
                return std::string(option) + " " + quoted(f.name) + " names a column, which needs --header";
        return "";
    };
    std::string error = named(run.fields, "--field");
    if (error.empty())
        error = named(run.groups, "--group-by");
    if (error.empty() && run.count && !run.count->name.empty())
        error = named({*run.count}, "--count");
    return error;
}

// --json is an output of its own.
std::string json_alone(const seen_options& seen)
{
    if (seen.json && (seen.tsv || seen.csv || seen.table || seen.layout || seen.sheet))
        return "--json is an output of its own; it cannot go with --tsv, --csv, --table, --layout or --sheet";
    return "";
}

// The count field cannot also be a value field, where the command line already says so.
bool check_count(const run_options& run, std::string& error)
{
    if (!run.count)
        return true;
    // With no --field the values come from field 1, so --count 1 alone is refused. Ranges are
    // already expanded here, so --field 2-4 --count 3 is refused too.
    const std::vector<field_ref> values = run.fields.empty() ? std::vector<field_ref>{{1, ""}} : run.fields;
    if (std::find(values.begin(), values.end(), *run.count) == values.end())
        return true;
    const field_ref& f = *run.count;
    error = "--count " + (f.name.empty() ? std::to_string(f.number) : quoted(f.name)) +
            " is also a value field; a record's count cannot be one of its values";
    return false;
}

// Options that cannot go together: the error, or "" where none is.
std::string conflicts(const run_options& run, const seen_options& seen)
{
    std::string error;
    // One chain, so the first clash found is the one reported. It runs before the mode and output
    // are set, and therefore reads only what the command line gave.
    if (seen.tsv && seen.csv)
        error = "--tsv and --csv cannot be used together";
    else if (seen.class_options > 1)
        error = "only one of --classes, --width and --breaks can be used";
    else if (const std::string named = named_without_header(run); !named.empty())
        error = named;
    else if (const std::string json = json_alone(seen); !json.empty())
        error = json;
    else if (run.reading.decimal_comma && run.reading.delimiter == ',')
        error = "--decimal-comma cannot go with --delimiter ','";
    else if (seen.sheet && (seen.tsv || seen.csv || seen.table || seen.layout))
        error = "--sheet is an output of its own; it cannot go with --tsv, --csv, --table or --layout";
    else if (seen.layout && (seen.tsv || seen.csv || seen.table))
        error = "--layout is for the screen; it cannot go with --tsv, --csv or --table";
    return error;
}

// What the options ask for together.
bool check_combination(command_line& cl, const seen_options& seen, std::string& error)
{
    run_options& run = cl.run;
    error = conflicts(run, seen);
    if (!error.empty())
        return false;
    // Any class or reading option selects the data modes; without one the run is the dialogue,
    // unless --partial or --merge widens this below.
    run.data_mode = seen.class_options > 0 || seen.reading;
    // At most one of the four flags can be set here, because conflicts has refused them in pairs.
    run.output = seen.sheet  ? table_format::sheet
                 : seen.json ? table_format::json
                 : seen.tsv  ? table_format::tsv
                 : seen.csv  ? table_format::csv
                             : table_format::screen;
    // --table without a format means the export with tabs. With --csv the output has already been
    // chosen and is kept.
    if (seen.table && run.output == table_format::screen)
        run.output = table_format::tsv;
    // Must come before the next line: it keeps whether the user gave options that shape the
    // tables, which data_mode no longer tells once --partial and --merge have widened it.
    run.shaping_given = run.data_mode;
    run.data_mode = run.data_mode || run.partial || run.merge;
    // A data mode needs some plan, so Sturges' rule fills in when no class option was given, for
    // example with --field 2 alone.
    if (run.data_mode && seen.class_options == 0) {
        run.plan.kind = plan_kind::rule;
        run.plan.rule = class_rule::sturges;
    }
    // These tests need the widened data_mode: --merge --json is accepted, while --json alone is
    // refused.
    if (seen.json && !run.data_mode)
        error = "--json is for the data modes: it wants a class or reading option";
    else if (seen.name && !run.data_mode)
        error = "--name is for the data modes: it wants a class or reading option";
    else if (run.partial && (seen.tsv || seen.csv || seen.json || seen.sheet || seen.table || seen.layout ||
                             run.digits != 0 || !run.svg_file.empty()))
        error = "--partial writes the state behind the tables; it cannot go with an output option";
    return error.empty() && check_digits(run, error) && check_count(run, error);
}

// Without --delimiter, --field and --header split the fields as the FILE's name says
// (NAME.csv, NAME.tsv), else as the first line that is no comment shows them.
void default_delimiter(reading_options& reading, const std::string& file, bool fields)
{
    // A delimiter from the command line is kept, and 0 means none was given. Without any option
    // about fields nothing is set, so the input is not split by a guessed character.
    if (!fields || reading.delimiter != 0)
        return;
    // Standard input has no name to judge by, so it goes straight to the search below.
    if (file != "-")
        reading.delimiter = delimiter_of_name(file, reading.decimal_comma);
    // Still 0 means the name did not settle it, and the reader is asked to look at the input
    // itself.
    reading.find_delimiter = reading.delimiter == 0;
}

// The FILEs: one without the data modes, any number with them, standard input at most once.
bool take_files(int argc, char** argv, command_line& cl, std::string& error)
{
    // getopt_long has moved the options to the front, so the FILEs run from optind to argc. This
    // reads data_mode and must therefore come after check_combination.
    if (argc - optind > 1 && !cl.run.data_mode) {
        error = "only one FILE can be read, not " + quoted(argv[optind + 1]) + " too";
        return false;
    }
    for (int k = optind; k < argc; ++k) {
        const std::string file = argv[k];
        // Only the dash is checked for a repeat; an ordinary file may be given twice.
        if (file == "-" && std::find(cl.run.files.begin(), cl.run.files.end(), file) != cl.run.files.end()) {
            error = "standard input (-) can be read only once";
            return false;
        }
        cl.run.files.push_back(file);
    }
    // With no FILE the list still gets one entry, so the code after this can rely on front().
    if (cl.run.files.empty())
        cl.run.files.push_back("-");
    cl.file = cl.run.files.front();
    return true;
}

}  // namespace

// On false, `error` holds the message and `cl` may be partly filled. Both `cl` and the lists in it
// are added to and not cleared, so each parse needs a fresh one.
bool parse_command_line(int argc, char** argv, command_line& cl, std::string& error)
{
    // Keeps getopt_long from printing its own messages; option_error words them instead.
    opterr = 0;
    optind = 0;  // 0, not 1: getopt_long forgets what it kept of an earlier parse
    seen_options seen;
    for (;;) {
        // The leading colon makes a missing value come back as ':' instead of '?', which
        // option_error needs to tell the two apart.
        const int c = getopt_long(argc, argv, ":tck:w:b:u:f:d:g:HhV", long_options, nullptr);
        if (c == -1)
            break;
        if (c == '?' || c == ':') {
            // Must be read at once, since optopt and optind describe only the latest call.
            error = option_error(c, argv);
            return false;
        }
        // The remainder removes long_flag, so -t and --tsv reach the same case.
        if (!take_option(c % long_flag, optarg, cl, seen, error))
            return false;
    }
    // Repeats go before the count below, so -f 2 -f 2 uses up one field of the limit. A field used
    // both as a value and as a group counts twice, because the lists are cleaned separately.
    keep_first_of_each(cl.run.fields);
    keep_first_of_each(cl.run.groups);
    if (const std::size_t named = cl.run.fields.size() + cl.run.groups.size(); named > limits::named_fields) {
        error = std::to_string(named) + " fields named; --field and --group-by take at most " +
                std::to_string(limits::named_fields);
        return false;
    }
    // Has to come before take_files, which allows several FILEs only in the data modes.
    if (!check_combination(cl, seen, error))
        return false;
    if (!take_files(argc, argv, cl, error))
        return false;
    run_options& run = cl.run;
    // many_tables looks at the FILEs too, so it can be asked only now. A run of one table has at
    // most one field, which is copied to where reading_options keeps it.
    if (!many_tables(run) && !run.fields.empty()) {
        run.reading.field = run.fields.front().number;
        run.reading.field_name = run.fields.front().name;
    }
    const bool fields = !run.fields.empty() || !run.groups.empty() || run.count || run.reading.header;
    // With many tables the delimiter stays as given, since cl.file is only the first of the FILEs
    // and the others may be split differently.
    if (!many_tables(run))
        default_delimiter(run.reading, cl.file, fields);
    return true;
}

// True for two or more fields or FILEs, and for any --group-by, --count, --partial or --merge even
// with one field and one FILE. So -f 2 with one FILE is a run of one table, and -f 2,3 is not.
bool many_tables(const run_options& run)
{
    return run.fields.size() > 1 || !run.groups.empty() || run.count || run.files.size() > 1 || run.partial ||
           run.merge;
}

namespace {

// The reverse of take_field_item: an empty name means the field was given by number.
std::string fields_word(const field_ref& f) { return f.name.empty() ? std::to_string(f.number) : f.name; }

// A decimal as the digits it was written with, the point where its scale puts it.
std::string decimal_word(const decimal& d)
{
    // Without an exact mantissa there are no written digits to rebuild, so the double is printed.
    if (!d.exact)
        return double_text(d.value);
    std::string digits = std::to_string(d.mantissa < 0 ? -d.mantissa : d.mantissa);
    if (d.scale > 0) {
        // Pads with zeros so that a digit stands before the point. Mantissa 5 with scale 2 gets 2
        // + 1 - 1 = 2 zeros, becomes 005, and the point then goes in at 3 - 2 = 1, which gives
        // 0.05.
        if (digits.size() <= static_cast<std::size_t>(d.scale))
            digits.insert(0, static_cast<std::size_t>(d.scale) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(d.scale), ".");
    }
    // The sign was left out above so that it would not be counted as a digit when padding;
    // mantissa -125 with scale 1 gives -12.5.
    return (d.mantissa < 0 ? "-" : "") + digits;
}

// Writes the class option that matches the plan's kind, and --unit if one was set. A plan that
// came from the default rule is written out as well, so the words do not depend on that default
// when they are parsed again.
void plan_words(const class_plan& plan, std::vector<std::string>& words)
{
    switch (plan.kind) {
    case plan_kind::width:
        words.insert(words.end(), {"--width", decimal_word(plan.width)});
        break;
    case plan_kind::count:
        words.insert(words.end(), {"--classes", std::to_string(plan.count)});
        break;
    case plan_kind::rule:
        words.insert(words.end(), {"--classes", rule_name(plan.rule)});
        break;
    case plan_kind::breaks: {
        std::string list;
        // A comma goes before each break but the first, the form parse_breaks splits again.
        for (const decimal& b : plan.breaks)
            list += (list.empty() ? "" : ",") + decimal_word(b);
        words.insert(words.end(), {"--breaks", list});
        break;
    }
    }
    // Negative means no unit was given. Otherwise 0 is written as 1 and 3 as 1e-3, both of which
    // parse_unit reads back.
    if (plan.unit_decimals >= 0)
        words.insert(words.end(),
                     {"--unit", plan.unit_decimals == 0 ? "1" : "1e-" + std::to_string(plan.unit_decimals)});
}

}  // namespace

// Gives the options that decide how records become tables, as words for parse_command_line. FILEs,
// output form and name are left out, because a merging run brings its own. A new option that
// changes how tables are made must be added here, or it is lost when the words are parsed again.
std::vector<std::string> shaping_words(const run_options& run)
{
    std::vector<std::string> words;
    plan_words(run.plan, words);
    // Each field gets an option of its own; take_field_list adds to the list, so the order is
    // kept. Ranges were expanded when first read, so 2-4 comes out as three options.
    for (const field_ref& f : run.fields)
        words.insert(words.end(), {"--field", fields_word(f)});
    for (const field_ref& g : run.groups)
        words.insert(words.end(), {"--group-by", fields_word(g)});
    if (run.count)
        words.insert(words.end(), {"--count", fields_word(*run.count)});
    const reading_options& r = run.reading;
    // A tab is written as a word, which parse_delimiter turns back; 0 means no delimiter and is
    // left out.
    if (r.delimiter != 0)
        words.insert(words.end(), {"--delimiter", r.delimiter == '\t' ? "tab" : std::string(1, r.delimiter)});
    // Flags without a value: the word is written only where the flag is set.
    for (const auto& [on, word] : {std::pair{run.own_classes, "--own-classes"}, std::pair{r.header, "--header"},
                                   std::pair{r.decimal_comma, "--decimal-comma"}, std::pair{r.skip_bad, "--skip-bad"}})
        if (on)
            words.emplace_back(word);
    return words;
}

// Joins two sets of options: how the tables are made comes from `words`, and how they are written
// comes from `merge`. If the words do not parse, it returns false with `error` set and `into`
// unchanged.
bool merged_options(const run_options& merge, const std::vector<std::string>& words, run_options& into,
                    std::string& error)
{
    // The first word stands where the program's name does, which getopt_long skips. --partial
    // selects the data modes whatever the words hold; the caller's own choice replaces it below.
    std::vector<std::string> args{"groupstat", "--partial"};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<char*> argv;
    argv.reserve(args.size());
    // getopt_long wants writable char pointers, so they point into the strings of `args`, which
    // must not be resized or destroyed before the parse is done.
    for (std::string& a : args)
        argv.push_back(a.data());
    command_line cl;
    if (!parse_command_line(static_cast<int>(argv.size()), argv.data(), cl, error))
        return false;
    into = cl.run;
    // The one field of a run of one table, as its picture's title names it.
    if (into.fields.size() == 1 && into.groups.empty() && !into.count) {
        into.reading.field = into.fields.front().number;
        into.reading.field_name = into.fields.front().name;
    }
    // Overwrites the --partial added above, so that states are written again only if the merging
    // run asked for them.
    into.partial = merge.partial;
    into.merge = true;
    into.output = merge.output;
    into.blocks = merge.blocks;
    into.layout = merge.layout;
    into.svg_file = merge.svg_file;
    into.digits = merge.digits;
    into.name = merge.name;
    // The name given with --name, or a fixed text when there is none, since the words carry no
    // name of the input.
    into.input_name = merge.name.empty() ? "standard input" : merge.name;
    into.files = {"-"};
    return true;
}

}  // namespace groupstat

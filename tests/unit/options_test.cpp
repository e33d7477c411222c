// The command line into its struct: what each accepted form sets, and the refusals that the
// end-to-end table of usage errors does not reach. One process parses them all in turn, as
// a parse must not keep anything of the one before.
#include <gtest/gtest.h>

#include "case_name.h"

#include <sstream>
#include <string>
#include <vector>

#include "base/limits.h"
#include "entry/command_line.h"

using namespace groupstat;

namespace {

// What one parse left behind. Accepted looks at cl once ok is true; Refused compares error and
// leaves cl alone.
struct parsed {
    bool ok = false;
    command_line cl;
    std::string error;
};

// `args` split at blanks, after the program's name.
parsed parse(const std::string& args)
{
    // words owns the characters that argv points into; the program's name goes first, in the place
    // argv[0] has by convention.
    std::vector<std::string> words{"groupstat"};
    std::istringstream in(args);
    for (std::string word; in >> word;)
        words.push_back(word);
    // The pointers are taken only when words is complete: a push_back may move the strings, and a
    // short string can keep its characters inside itself, so earlier pointers would dangle.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    // As in main, a null pointer closes argv and is not counted: for "-k 3" argc is 3 and argv has
    // four entries.
    argv.push_back(nullptr);
    parsed p;
    p.ok = parse_command_line(static_cast<int>(words.size()), argv.data(), p.cl, p.error);
    return p;
}

// A decimal as its mantissa and scale, with ~ when it is not exact: 2.5 is 25e-1 and 5 is 5e-0.
// The floating value is left out, so widths and breaks are compared by these parts alone.
std::string shown(const decimal& d)
{
    return std::to_string(d.mantissa) + "e-" + std::to_string(d.scale) + (d.exact ? "" : "~");
}

// Every field of a command line on one line, so that a failing case shows what differs.
std::string fields(const command_line& cl)
{
    // Both sides of a comparison pass through here, so a field added to the options must be added
    // to this text too, or no case notices its change.
    const run_options& r = cl.options;
    std::ostringstream out;
    out << "output=" << static_cast<int>(r.output) << " blocks=" << static_cast<int>(r.blocks)
        << " layout=" << static_cast<int>(r.layout) << " svg='" << r.svg_file << "' html='" << r.html_file
        << "' data=" << r.data_mode << " kind=" << static_cast<int>(r.plan.kind) << " width=" << shown(r.plan.width)
        << " count=" << r.plan.count << " rule=" << static_cast<int>(r.plan.rule) << " breaks=";
    // Each break ends in a comma, so that lists of different length give different text; no breaks
    // leave nothing after the equals sign.
    for (const decimal& b : r.plan.breaks)
        out << shown(b) << ",";
    // The delimiter is printed as its number, so a tab shows as 9 and not as a blank in the
    // message.
    out << " unit=" << r.plan.unit_decimals << " most=" << r.plan.most_classes << " largest=" << r.plan.list_largest
        << " field=" << r.reading.field << " name='" << r.reading.field_name
        << "' delimiter=" << static_cast<int>(r.reading.delimiter) << " header=" << r.reading.header
        << " comma=" << r.reading.decimal_comma << " skip=" << r.reading.skip_bad << " input='" << r.reading.input_name
        << "' file='" << cl.file << "' help=" << cl.help << " version=" << cl.version;
    return out.str();
}

// expect is a plain function pointer, which a lambda without captures converts to; a case must
// therefore write its expected values out in its own body.
struct accepted_case {
    const char* name;
    const char* args;
    void (*expect)(command_line&);  // what the arguments change from the defaults
};

// GoogleTest finds this overload by the argument's type and prints the arguments instead of the
// struct's bytes when a case fails.
void PrintTo(const accepted_case& c, std::ostream* os) { *os << c.args; }

// The data modes with Sturges' rule, as any reading option alone gives.
void data_modes(command_line& e)
{
    // Comes first in a case's expect, since it sets blocks, which a --table among the arguments
    // then overrides.
    e.options.data_mode = true;
    e.options.blocks = table_blocks::classes;  // the data modes' export is one rectangle
}

// An expect edits a command line that holds the defaults, so it names just what its arguments
// change; the empty first case pins the defaults themselves.
const accepted_case accepted_cases[] = {
    {"nothing: the dialogue from standard input", "", [](command_line&) {}},
    {"a FILE", "data.txt", [](command_line& e) { e.file = "data.txt"; }},
    {"options after the FILE", "data.txt -k 2",
     [](command_line& e) {
         // The option still counts after the FILE and turns the data modes on.
         data_modes(e);
         e.file = "data.txt";
         e.options.plan.kind = plan_kind::count;
         e.options.plan.count = 2;
     }},
    {"help", "--help", [](command_line& e) { e.help = true; }},
    {"help short", "-h", [](command_line& e) { e.help = true; }},
    {"version", "-V", [](command_line& e) { e.version = true; }},
    {"tsv", "--tsv", [](command_line& e) { e.options.output = table_format::tsv; }},
    {"csv short", "-c", [](command_line& e) { e.options.output = table_format::csv; }},
    {"sheet", "--sheet", [](command_line& e) { e.options.output = table_format::sheet; }},
    {"table alone is the tsv export", "--table classes",
     [](command_line& e) {
         e.options.output = table_format::tsv;
         e.options.blocks = table_blocks::classes;
     }},
    {"table both in the dialogue is its default", "--table both",
     [](command_line& e) {
         e.options.output = table_format::tsv;
         // This is the value the test starts from, so against a run without options only the
         // output differs.
         e.options.blocks = table_blocks::both;
     }},
    {"table both in the data modes", "-w 5 --table both",
     [](command_line& e) {
         data_modes(e);
         e.options.plan.kind = plan_kind::width;
         // A decimal in the order value, mantissa, scale, exact: the width 5 is 5 with no
         // decimals, as 2.5 further down is 25 with one.
         e.options.plan.width = {5, 5, 0, true};
         e.options.output = table_format::tsv;
         // Set after data_modes, which has put classes here: an explicit both wins over the data
         // modes' default.
         e.options.blocks = table_blocks::both;
     }},
    {"table with csv", "--csv --table=summary",
     [](command_line& e) {
         // The --csv given is kept, where --table alone would have selected tsv.
         e.options.output = table_format::csv;
         e.options.blocks = table_blocks::summary;
     }},
    {"layout rows", "--layout rows", [](command_line& e) { e.options.layout = screen_layout::rows; }},
    {"layout columns", "--layout=columns", [](command_line& e) { e.options.layout = screen_layout::columns; }},
    {"svg", "--svg out.svg", [](command_line& e) { e.options.svg_file = "out.svg"; }},
    {"html", "--html=out.html", [](command_line& e) { e.options.html_file = "out.html"; }},
    {"html with the data modes and an export", "-w 5 --html r.html --json",
     [](command_line& e) {
         data_modes(e);
         e.options.plan.kind = plan_kind::width;
         e.options.plan.width = {5, 5, 0, true};
         e.options.output = table_format::json;
         e.options.html_file = "r.html";
     }},
    {"classes count", "-k 3",
     [](command_line& e) {
         data_modes(e);
         e.options.plan.kind = plan_kind::count;
         e.options.plan.count = 3;
     }},
    {"classes rule", "--classes=sqrt",
     [](command_line& e) {
         data_modes(e);
         // The plan's kind is not touched: a rule named here leaves it at its default, unlike a
         // number, which sets it to count.
         e.options.plan.rule = class_rule::sqrt;
     }},
    {"width", "-w 2.5",
     [](command_line& e) {
         data_modes(e);
         e.options.plan.kind = plan_kind::width;
         e.options.plan.width = {2.5, 25, 1, true};
     }},
    {"breaks", "--breaks -1,2.5,10",
     [](command_line& e) {
         data_modes(e);
         e.options.plan.kind = plan_kind::breaks;
         // The list begins with a minus sign, yet it is the value of --breaks and not another
         // option.
         e.options.plan.breaks = {{-1, -1, 0, true}, {2.5, 25, 1, true}, {10, 10, 0, true}};
     }},
    {"unit", "-u 0.010",
     [](command_line& e) {
         data_modes(e);
         // 0.010 is ten to the minus 2; the zero after the 1 adds no decimal.
         e.options.plan.unit_decimals = 2;
     }},
    {"unit the finest", "--unit 1e-18",
     [](command_line& e) {
         data_modes(e);
         // Ten to the 18 is the largest power of ten in a signed 64-bit integer; the refused cases
         // try the next step, 1e-19.
         e.options.plan.unit_decimals = 18;
     }},
    {"unit with a width", "-u 1 -w 5",
     [](command_line& e) {
         data_modes(e);
         e.options.plan.unit_decimals = 0;
         e.options.plan.kind = plan_kind::width;
         e.options.plan.width = {5, 5, 0, true};
     }},
    {"field number", "-f 3",
     [](command_line& e) {
         data_modes(e);
         e.options.reading.field = 3;
     }},
    {"field number the largest", "--field 1000000",
     [](command_line& e) {
         data_modes(e);
         // The argument spells the limit out, as do the messages of the refused cases, so a change
         // of limits::field_number has to be made there too.
         e.options.reading.field = limits::field_number;
     }},
    {"field name with header", "-H --field 12a",
     [](command_line& e) {
         data_modes(e);
         e.options.reading.header = true;
         // 12a is not all digits, so it is taken as a name and the field number keeps its default.
         e.options.reading.field_name = "12a";
     }},
    {"delimiter", "-d ;",
     [](command_line& e) {
         data_modes(e);
         e.options.reading.delimiter = ';';
     }},
    {"delimiter tab", "--delimiter tab",
     [](command_line& e) {
         data_modes(e);
         e.options.reading.delimiter = '\t';
     }},
    // As a shell passes '\t': a backslash and a t.
    {"delimiter backslash and t", "--delimiter \\t",
     [](command_line& e) {
         data_modes(e);
         e.options.reading.delimiter = '\t';
     }},
    {"decimal comma", "--decimal-comma",
     [](command_line& e) {
         data_modes(e);
         e.options.reading.decimal_comma = true;
     }},
    {"skip bad", "--skip-bad",
     [](command_line& e) {
         data_modes(e);
         e.options.reading.skip_bad = true;
     }},
};

class Accepted : public testing::TestWithParam<accepted_case> {};

// The expected command line is built from the defaults and compared as one text, so an option that
// also alters something else fails here.
TEST_P(Accepted, SetsItsFieldsAndNoOther)
{
    const parsed p = parse(GetParam().args);
    ASSERT_TRUE(p.ok) << p.error;
    command_line expected;
    expected.options.blocks = table_blocks::both;  // the dialogue's export keeps its two blocks
    // Runs after blocks is set, so that data_modes or a --table case can replace that value.
    GetParam().expect(expected);
    EXPECT_EQ(fields(p.cl), fields(expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, Accepted, testing::ValuesIn(accepted_cases), case_name());

struct refused_case {
    const char* name;
    const char* args;
    const char* error;
};

void PrintTo(const refused_case& c, std::ostream* os) { *os << c.args; }

// The messages quote the option's value whole, even where one part of a list is refused, as in
// '2,5-01000001'. The long run of nines is too large for 64 bits and must be refused, not wrapped
// into range. Leading zeros do not count: 0001000000 is the limit itself, so that list is refused
// for its second number. An empty name after = is refused as a value, with the same message as
// '-'.
const refused_case refused_cases[] = {
    {"field beyond the largest", "--field 1000001", "--field takes field numbers from 1 to 1000000, not '1000001'"},
    {"a range's end beyond it", "--field 2,5-01000001",
     "--field takes field numbers from 1 to 1000000, not '2,5-01000001'"},
    {"a group field beyond it", "--group-by 99999999999999999999999",
     "--group-by takes field numbers from 1 to 1000000, not '99999999999999999999999'"},
    {"a count field beyond it", "--count 1000001", "--count takes a field number from 1 to 1000000, not '1000001'"},
    {"the largest field with leading zeros, then one past it", "--field 0001000000,1000001",
     "--field takes field numbers from 1 to 1000000, not '0001000000,1000001'"},
    {"unit finer than 64 bits hold", "--unit 1e-19", "--unit wants a power of ten such as 1, 0.1 or 0.01, not '1e-19'"},
    {"svg to standard output", "--svg -", "--svg wants a file name, not '-'"},
    {"svg without a name", "--svg=", "--svg wants a file name, not ''"},
    {"html to standard output", "--html -", "--html wants a file name, not '-'"},
    {"html without a name", "--html=", "--html wants a file name, not ''"},
    {"html with a partial run", "--partial -w 5 --html r.html",
     "--partial writes the state behind the tables; it cannot go with an output option"},
};

class Refused : public testing::TestWithParam<refused_case> {};

TEST_P(Refused, WithItsMessage)
{
    const parsed p = parse(GetParam().args);
    // Does not stop the test, so a case wrongly accepted still shows what error holds.
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Cases, Refused, testing::ValuesIn(refused_cases), case_name());

}  // namespace

// The data modes' reader itself: for an input and the reading options, the observations
// with their lines, the counts and the messages, or the error that stops the reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "base/limits.h"
#include "case_name.h"
#include "data/collecting/collector.h"
#include "data/reading/number_text.h"
#include "data/reading/observation_reader.h"
#include "data/reading/parallel_observations.h"

namespace groupstat {
namespace {

// A decimal as the cases write it: its digits with the point where its scale puts it
// (1.50 is 150 at scale 2), or ~ and the value where it is not exact.
std::string decimal_text(const decimal& d)
{
    // An inexact value has just its double to show, so the text is made from that. Seventeen
    // significant digits are enough to tell any two doubles apart, so comparing these strings
    // compares the doubles: 1e-19 is written "~9.9999999999999998e-20".
    if (!d.exact) {
        // The longest text is 25 characters and the closing null: the ~, a minus, one digit, the
        // point, sixteen digits and an exponent such as e-308.
        char text[40];
        std::snprintf(text, sizeof text, "~%.17g", d.value);
        return text;
    }
    // The sign is left off here and put back at the end, so that the zeros added below land
    // between the sign and the digits: -0.5 is worked on as "5".
    std::string digits = std::to_string(d.mantissa < 0 ? -d.mantissa : d.mantissa);
    if (d.scale > 0) {
        const auto scale = static_cast<std::size_t>(d.scale);
        // There must be at least one digit before the point. Mantissa 5 at scale 1 has one digit,
        // so 1 + 1 - 1 = 1 zero goes in front, giving "05" and then "0.5"; mantissa 1 at scale 18
        // gets eighteen zeros.
        if (digits.size() <= scale)
            digits.insert(0, scale + 1 - digits.size(), '0');
        // Counted from the end, since the scale is the number of digits after the point: "150" at
        // scale 2 has it inserted at index 1, which gives "1.50" and keeps the trailing zero as it
        // was written.
        digits.insert(digits.size() - scale, ".");
    }
    // A negative zero has mantissa 0, so its sign shows in the double alone; without signbit the
    // case "-0" would come out as "0".
    return (d.mantissa < 0 || std::signbit(d.value) ? "-" : "") + digits;
}

// What a reading gave. Observations are written "value@line", separated by blanks;
// messages one to a line.
struct read_result {
    // Kept as one string, so that a comparison checks the values, their lines and their order at
    // once, and a failure prints them readably.
    std::string observations{};
    // This and `bad` are set by a reading that ends well. After an error both stay 0, so a case
    // that expects an error leaves them out even where values were skipped before the stop.
    std::uint64_t missing = 0;
    std::uint64_t bad = 0;
    // Each message is followed by a line end. A message that itself holds a line break, such as
    // one with a hint after it, simply takes two lines here.
    std::string notes{};
    std::string error{};
    // 0 stands for a reading that ended without an error; take_outcome copies the error's own
    // status otherwise.
    int status = 0;
};

// EXPECT_EQ needs this to compare whole results. A member added to read_result has to be added
// here too, or the cases would pass without checking it, and to PrintTo, or a failure would not
// show the difference.
bool operator==(const read_result& a, const read_result& b)
{
    return a.observations == b.observations && a.missing == b.missing && a.bad == b.bad && a.notes == b.notes &&
           a.error == b.error && a.status == b.status;
}

// GoogleTest finds this by its name and the namespace of its argument, and prints a failing result
// with it instead of the object's raw bytes.
void PrintTo(const read_result& r, std::ostream* os)
{
    *os << "{observations \"" << r.observations << "\", missing " << r.missing << ", bad " << r.bad << ", notes \""
        << r.notes << "\", error \"" << r.error << "\", status " << r.status << "}";
}

// Sinks that write what they are given into `r`. An exact value must be the double
// nearest its digits. With `unit_decimals` not negative the observations sink refuses
// one of more decimals, as --unit does.
reading_sinks sinks_into(read_result& r, int unit_decimals)
{
    // `r` is held by reference, so it must outlive the sinks; `unit_decimals` is copied, because
    // the parameter is gone once this function returns.
    const auto take = [&r, unit_decimals](std::span<const observation> xs) -> std::optional<run_error> {
        // Observations arrive in batches and are written one by one, so those ahead of a refused
        // one in the same batch stay in `r`: of 1, 2, 3.5, 4 with whole units, "1@1 2@1" remains.
        for (const observation& o : xs) {
            const std::string value = decimal_text(o.value);
            // An inexact value's text begins with ~, which strtod reads as no number at all, so
            // the check back from the text is made for exact values alone.
            if (o.value.exact) {
                EXPECT_EQ(o.value.value, std::strtod(value.c_str(), nullptr)) << value;
            }
            // It is the scale that is compared, not the value: with unit_decimals 0, 1.5 at scale
            // 1 is refused, and so would 1.0 be if it kept its scale of 1. A negative limit turns
            // the check off.
            if (unit_decimals >= 0 && o.value.scale > unit_decimals)
                return run_error{"line " + std::to_string(o.line) + ": " + value + " is finer than the unit", 1};
            // The blank goes in front of each observation but the first, so the string has none at
            // either end and can be compared with the cases as they are written.
            r.observations += (r.observations.empty() ? "" : " ") + value + "@" + std::to_string(o.line);
        }
        // An empty optional tells the reader to go on; a run_error returned above ends the reading
        // and comes back as its outcome.
        return std::nullopt;
    };
    // The observations sink comes first and the message sink second. Both write to the same `r`,
    // but to different strings, so the order between a message and an observation is not recorded.
    return {take, [&r](std::string_view message) { r.notes += std::string(message) + "\n"; }};
}

// Fills in what the sinks can't: the counts of a reading that ended well, or the error of one that
// stopped. Observations and messages given before a stop are already in `r` and are left there.
void take_outcome(read_result& r, const outcome<reading_counts>& read)
{
    if (read.ok()) {
        r.missing = read.value().missing;
        r.bad = read.value().bad;
    } else {
        r.error = read.error().message;
        r.status = read.error().status;
    }
}

// Takes its options by value, so the constants shared by the cases are not changed. The name set
// here is the "in" that begins the expected messages, as in "in:3: '0x10' is not a number".
reading_options named(reading_options options)
{
    options.input_name = "in";
    return options;
}

// Runs one reading from a string, without helpers. The default of -1 leaves the sink without a
// unit, so it refuses nothing.
read_result read_text(const std::string& input, const reading_options& options, int unit_decimals = -1)
{
    read_result r;
    std::istringstream in(input);
    // read_data runs to its end before take_outcome is entered, so the sinks have filled in the
    // observations and notes by the time the counts or the error are added.
    take_outcome(r, read_data(in, named(options), sinks_into(r, unit_decimals)));
    return r;
}

// Each observation is written with exactly one '@', and decimal_text writes none, so counting them
// counts the observations: "1@1 2.5@1" gives 2 and an empty string 0.
std::uint64_t count_of(const std::string& observations)
{
    return static_cast<std::uint64_t>(std::count(observations.begin(), observations.end(), '@'));
}

// Read with helpers (two here), the same comes out, but for the observations of blocks
// that helpers counted into the collector, with no lines: of those, only how many.
void expect_same_with_helpers(const std::string& input, const reading_options& options, int unit_decimals,
                              read_result expected)
{
    read_result r;
    std::istringstream in(input);
    // A fresh collector for each call, so that its `n` counts the values of this reading alone.
    data_collector collector = make_collector(class_plan{});
    // The unit is given twice: values counted into the collector don't pass through the sink, so
    // the sink's own check can't refuse them, and the reader needs the limit as well.
    take_outcome(r, read_in_parallel(in, named(options), collector, unit_decimals, sinks_into(r, unit_decimals), 2));
    // No value may be lost or taken twice, whichever way it went. If three are expected and the
    // collector holds two, the sink must have been given one.
    EXPECT_EQ(collector.n + count_of(r.observations), count_of(expected.observations));
    // What reached the sink must be the end of what was expected, with the same values and lines;
    // the part counted into the collector is what came before it. An empty string passes, when the
    // collector took everything.
    EXPECT_TRUE(expected.observations.ends_with(r.observations)) << r.observations;
    // The observations have been checked above, so they are made equal here and the comparison
    // that follows decides on the counts, the messages, the error and the status. `expected` is a
    // copy, so the table's row is untouched.
    expected.observations = r.observations;
    EXPECT_EQ(r, expected);
}

// With `times` at 0 or less the loop doesn't run and the result is empty.
std::string repeated(const std::string& text, int times)
{
    std::string all;
    for (int k = 0; k < times; ++k)
        all += text;
    return all;
}

// `value` on each of the lines first to last, as the cases write observations.
std::string on_lines(const std::string& value, int first, int last)
{
    std::string observations;
    for (int line = first; line <= last; ++line)
        observations += (observations.empty() ? "" : " ") + value + "@" + std::to_string(line);
    return observations;
}

// The --skip-bad messages for 'x' on lines first to last.
std::string skipped_x(int first, int last, const std::string& field = "")
{
    std::string notes;
    for (int line = first; line <= last; ++line)
        notes += "in:" + std::to_string(line) + field + ": 'x' is not a number, skipped\n";
    return notes;
}

// With no field, delimiter or header chosen, every word of the input is an observation.
// reads_tokens is true for these options, and for the next two, so their cases are also read with
// helpers.
const reading_options tokens{};
const reading_options skip_bad{.skip_bad = true};
const reading_options comma{.decimal_comma = true};
// A delimiter without a field: field 1 is read, so "1,x" gives 1.
const reading_options csv{.delimiter = ','};
const reading_options csv_field2{.field = 2, .delimiter = ','};
const reading_options csv_header{.delimiter = ',', .header = true};
const reading_options field3{.field = 3};
const reading_options tabs2{.field = 2, .delimiter = '\t'};
// The delimiter is left to the first line that is neither blank nor a comment, and that choice
// then holds for the others: after "a,1" the line "b;2" has no second field and counts as missing.
const reading_options found2{.field = 2, .find_delimiter = true};

// Stands for a run without --field. A first line that splits into several columns at a tab, comma
// or semicolon is then refused with a list of them, while one column, or blanks between values, is
// read as usual.
const reading_options unchosen{.field_unchosen = true};
const reading_options unchosen_csv{.delimiter = ',', .field_unchosen = true};

// Shared by the cases that expect this hint, after the error or after the first skipped value. The
// cases add the line breaks around it, and as a string object it has to be defined above the table
// that uses it.
const std::string semicolons = "the fields were split at blanks; -d ';' splits them at semicolons";

// A column can be found by name just where there is a header to look in, so the two are set
// together. The name is matched with the blanks around it taken off, and the first of two equal
// names is taken.
reading_options csv_column(const char* name) { return {.field_name = name, .delimiter = ',', .header = true}; }

// `expected` is compared whole, so a member that a row leaves out is still checked: no
// observations, no messages, no error, counts and status 0.
struct reader_case {
    const char* name;
    // Made from string literals, which end at their first null character; an input that is to hold
    // one would need its length given.
    std::string input;
    reading_options options;
    read_result expected;
};

const reader_case reader_cases[] = {
    // Tokens.
    {"tokens of several forms",
     "1 2.5 -3e1 +4\n5\t6 1.50\n",
     tokens,
     {.observations = "1@1 2.5@1 -30@1 4@1 5@2 6@2 1.50@2"}},
    {"comments only at the start of a line",
     "# a comment 7\n  # another\n1 2 # not here\n",
     tokens,
     {.observations = "1@3 2@3", .error = "in:3: '#' is not a number", .status = 1}},
    {"blank lines count", "\n\n1\n \n2\n", tokens, {.observations = "1@3 2@5"}},
    {"what comes before a bad token is taken first",
     "1\n2\n0x10\n3\n",
     tokens,
     {.observations = "1@1 2@2", .error = "in:3: '0x10' is not a number", .status = 1}},
    {"a lone minus", "1 -\n", tokens, {.observations = "1@1", .error = "in:1: '-' is not a number", .status = 1}},
    {"a lone minus, last and without a line end",
     "1 -",
     tokens,
     {.observations = "1@1", .error = "in:1: '-' is not a number", .status = 1}},
    {"a lone plus", "+\n", tokens, {.error = "in:1: '+' is not a number", .status = 1}},
    {"a lone point", ".\n", tokens, {.error = "in:1: '.' is not a number", .status = 1}},
    {"points at either end", "1. .5 -.5\n", tokens, {.observations = "1@1 0.5@1 -0.5@1"}},
    {"a point twice",
     "1 1.5.2\n",
     tokens,
     {.observations = "1@1", .error = "in:1: '1.5.2' is not a number", .status = 1}},
    {"sixteen digits, the general way", "1234567890123456 1\n", tokens, {.observations = "1234567890123456@1 1@1"}},
    {"too many digits to be exact",
     "1 1234567890123456789012345\n",
     tokens,
     {.observations = "1@1", .error = "in:1: '1234567890123456789012345' has too many digits", .status = 1}},
    {"too large to be exact, taken as its double",
     "1.2345678901234567e24 1\n",
     tokens,
     {.observations = "~1.2345678901234568e+24@1 1@1"}},
    {"digits past what is kept, in a field",
     "a,1152921504606846977\n",
     csv_field2,
     {.error = "in:1: field 2: '1152921504606846977' has too many digits", .status = 1}},
    {"beyond a double",
     "1 1e999\n",
     tokens,
     {.observations = "1@1", .error = "in:1: '1e999' is out of range", .status = 1}},
    {"below the smallest double",
     "1 1e-999\n",
     tokens,
     {.observations = "1@1", .error = "in:1: '1e-999' is out of range", .status = 1}},
    {"infinity", "inf\n", tokens, {.error = "in:1: 'inf' is infinite", .status = 1}},
    {"infinity signed, in any case",
     "1\n-INF\n",
     tokens,
     {.observations = "1@1", .error = "in:2: '-INF' is infinite", .status = 1}},
    {"infinity spelled out in a field",
     "a,+Infinity\n",
     csv_field2,
     {.error = "in:1: field 2: '+Infinity' is infinite", .status = 1}},
    {"a word that begins like infinity", "info\n", tokens, {.error = "in:1: 'info' is not a number", .status = 1}},
    {"not a number is a missing value", "NaN 1 nan\n", tokens, {.observations = "1@1", .missing = 2}},
    {"skip bad: infinite and out of range",
     "1 inf 1e400 -Infinity 2\n",
     skip_bad,
     {.observations = "1@1 2@1",
      .bad = 3,
      .notes = "in:1: 'inf' is infinite, skipped\nin:1: '1e400' is out of range, skipped\n"
               "in:1: '-Infinity' is infinite, skipped\n"}},
    {"skip bad: out of range in a field",
     "a,1e-400\nb,3\n",
     {.field = 2, .delimiter = ',', .skip_bad = true},
     {.observations = "3@2", .bad = 1, .notes = "in:1: field 2: '1e-400' is out of range, skipped\n"}},
    {"control characters shown escaped",
     "\x1b[2J\n",
     tokens,
     {.error = "in:1: '\\x1b[2J' is not a number", .status = 1}},
    {"a long token cut",
     repeated("x", 41) + "\n",
     tokens,
     {.error = "in:1: '" + repeated("x", 40) + "...' is not a number", .status = 1}},
    {"a byte-order mark alone", "\xef\xbb\xbf", tokens, {}},
    {"a byte-order mark and a short value",
     "\xef\xbb\xbf"
     "5",
     tokens,
     {.observations = "5@1"}},
    {"a byte-order mark and a line",
     "\xef\xbb\xbf"
     "5 6\n",
     tokens,
     {.observations = "5@1 6@1"}},
    {"half a byte-order mark", "\xef\xbb", tokens, {.error = "in:1: '\\xef\\xbb' is not a number", .status = 1}},
    {"CRLF line ends", "1\r\n2.5\r\n", tokens, {.observations = "1@1 2.5@2"}},
    {"no line end after the last", "1\r\n2 3.25", tokens, {.observations = "1@1 2@2 3.25@2"}},
    {"a point last without a line end", "12.", tokens, {.observations = "12@1"}},
    {"missing values", "1 NA n/a NaN null Null nA 2\n", tokens, {.observations = "1@1 2@1", .missing = 6}},
    {"decimal comma", "1,5 -2 3,25e1\n", comma, {.observations = "1.5@1 -2@1 32.5@1"}},
    {"a point with decimal comma", "1.5\n", comma, {.error = "in:1: '1.5' is not a number", .status = 1}},
    {"a comma without decimal comma", "1,5\n", tokens, {.error = "in:1: '1,5' is not a number", .status = 1}},
    {"skip bad",
     "1 x 2 y\n",
     skip_bad,
     {.observations = "1@1 2@1",
      .bad = 2,
      .notes = "in:1: 'x' is not a number, skipped\nin:1: 'y' is not a number, skipped\n"}},
    {"skip bad: the message budget used up",
     repeated("x\n", limits::skip_messages),
     skip_bad,
     {.bad = limits::skip_messages, .notes = skipped_x(1, limits::skip_messages)}},
    {"skip bad: one more than the budget",
     repeated("x\n", limits::skip_messages + 1) + "4\n",
     skip_bad,
     {.observations = "4@22",
      .bad = limits::skip_messages + 1,
      .notes = skipped_x(1, limits::skip_messages) + "1 more bad values were skipped\n"}},
    {"skip bad: lone signs and point",
     "- + . 7\n",
     skip_bad,
     {.observations = "7@1",
      .bad = 3,
      .notes = "in:1: '-' is not a number, skipped\nin:1: '+' is not a number, skipped\n"
               "in:1: '.' is not a number, skipped\n"}},

    // Fields.
    {"a field beyond a line's last",
     "1 2 3\n4 5\n\n7 8 9 10\n",
     field3,
     {.observations = "3@1 9@4", .missing = 1, .notes = "1 blank line skipped\n"}},
    {"field 1 by default with a delimiter", "1,x\n2,y\n", csv, {.observations = "1@1 2@2"}},
    {"empty and missing fields",
     "a,1\nb,\nc,NA\nd, n/a \ne\nf,N/A\ng,nan\nh,NULL\n",
     csv_field2,
     {.observations = "1@1", .missing = 7}},
    {"blank and comment lines are no records",
     "# x,y\n\n  \n1,2\n",
     csv_field2,
     {.observations = "2@4", .notes = "2 blank lines skipped\n1 comment line skipped\n"}},
    {"the field named in messages",
     "a,1\nb,x\n",
     csv_field2,
     {.observations = "1@1", .error = "in:2: field 2: 'x' is not a number", .status = 1}},
    {"skip bad in a field",
     "a,x\nb,2\nc,x\n",
     {.field = 2, .delimiter = ',', .skip_bad = true},
     {.observations = "2@2", .bad = 2, .notes = skipped_x(1, 1, ": field 2") + skipped_x(3, 3, ": field 2")}},
    {"a lone sign or point in a field",
     "-\n+\n.\n",
     {.delimiter = ',', .skip_bad = true},
     {.bad = 3,
      .notes = "in:1: field 1: '-' is not a number, skipped\nin:2: field 1: '+' is not a number, skipped\n"
               "in:3: field 1: '.' is not a number, skipped\n"}},
    {"blanks around a field", "a, 2.5 \n", csv_field2, {.observations = "2.5@1"}},
    {"fields between blanks", "a  1.5e3\tz\n", {.field = 2}, {.observations = "1500@1"}},
    {"a tab delimiter", "a\t1\tz\nb\t\t2\n", tabs2, {.observations = "1@1", .missing = 1}},
    {"no quoting with another delimiter",
     "\"1\"|2\n",
     {.delimiter = '|'},
     {.error = "in:1: field 1: '\"1\"' is not a number", .status = 1}},
    {"CRLF line ends in fields", "a,1\r\nb,2\r\n", csv_field2, {.observations = "1@1 2@2"}},
    {"no line end after the last field", "a,1\r\nb,2", csv_field2, {.observations = "1@1 2@2"}},
    {"decimal comma with a semicolon",
     "1,25;x\n\"2,5\";y\n",
     {.delimiter = ';', .decimal_comma = true},
     {.observations = "1.25@1 2.5@2"}},

    // Quoting.
    {"a quoted field", "\"1\",\"a,b\"\n", csv, {.observations = "1@1"}},
    {"a doubled quote within quotes", "\"a \"\"b\"\"\",3\n\"1\"\"5\",4\n", csv_field2, {.observations = "3@1 4@2"}},
    {"a doubled quote within the field read",
     "\"1\"\"5\",4\n",
     csv,
     {.error = "in:1: field 1: '1\"5' is not a number", .status = 1}},
    {"a quote in the middle of an unquoted field",
     "1\"2,3\n",
     csv,
     {.error = "in:1: field 1: '1\"2' is not a number", .status = 1}},
    {"a quote in the middle opens nothing", "a\"b,3\nc,4\n", csv_field2, {.observations = "3@1 4@2"}},
    {"a quote after blanks opens a field", " \"1\" ,2\n", csv, {.observations = "1@1"}},
    {"text after the closing quote joins the field", "\"1\"2,3\n", csv, {.observations = "12@1"}},
    {"a line break within quotes", "\"a\nb\",1\n2,3\n", csv_field2, {.observations = "1@1 3@3"}},
    {"a quoted line break and CRLF", "\"a\r\nb\",1\r\n2,3\r\n", csv_field2, {.observations = "1@1 3@3"}},
    {"a quote left open",
     "a,1\n\"b,2\nc,3\n",
     csv_field2,
     {.error = "in:2: field 1: its quote is never closed", .status = 1}},

    // Headers.
    {"a header line is not read", "5\n6\n", csv_header, {.observations = "6@2"}},
    {"a column by name, blanks around the names",
     "# data\n a , b \n1,2\n3,4\n",
     csv_column("b"),
     {.observations = "2@3 4@4", .notes = "1 comment line skipped\n"}},
    {"a column by name, quoted", "\"x\",\"y z\"\n1,2\n", csv_column("y z"), {.observations = "2@2"}},
    {"the first column of the name", "v,v\n1,2\n", csv_column("v"), {.observations = "1@2"}},
    {"no column of the name",
     " a ,b\n1,2\n",
     csv_column("c"),
     {.error = "in:1: no column 'c'; its columns are 'a', 'b'", .status = 1}},
    {"a header after a byte-order mark", "\xef\xbb\xbfv\n3\n", csv_column("v"), {.observations = "3@2"}},
    {"the field named after a header",
     "v\nx\n",
     csv_column("v"),
     {.error = "in:2: field 1: 'x' is not a number", .status = 1}},
    {"blanks as the delimiter with a header",
     "a b\n1 2\n",
     {.field_name = "b", .header = true},
     {.observations = "2@2"}},

    // Quotes with each delimiter that takes them.
    {"quotes with a comma", "\"1,5\",\"2\"\n", csv_field2, {.observations = "2@1"}},
    {"quotes with a semicolon", "\"a;b\";\"3\"\n", {.field = 2, .delimiter = ';'}, {.observations = "3@1"}},
    {"quotes with a tab, as spreadsheets write them",
     "\"a\tb\"\t\"4\"\n\"c\"\t\"5\"\n",
     tabs2,
     {.observations = "4@1 5@2"}},
    {"a line break within quotes with a tab", "\"a\nb\"\t5\n6\t7\n", tabs2, {.observations = "5@1 7@3"}},
    {"a quote left open on a later line of its record",
     "1,\"a\nb\",\"c\n2,3\n",
     {.field = 1, .delimiter = ','},
     {.error = "in:2: field 3: its quote is never closed", .status = 1}},
    {"a quote left open with a tab",
     "a\t1\n\"b\t2\n",
     tabs2,
     {.error = "in:2: field 1: its quote is never closed", .status = 1}},

    // Blank and comment lines, reading fields: a comment only before the header or the
    // first record, every other line a record.
    {"comments before the header",
     "# a\n  # b\nv\n1\n",
     csv_header,
     {.observations = "1@4", .notes = "2 comment lines skipped\n"}},
    {"a row after the header that begins with #",
     "name,score\n#1 Hit,12\nb,14\n",
     csv_column("score"),
     {.observations = "12@2 14@3"}},
    {"a row after the first record that begins with #", "a,1\n#b,2\n", csv_field2, {.observations = "1@1 2@2"}},
    {"a # in the field read after the first record",
     "1\n#2\n",
     csv,
     {.observations = "1@1", .error = "in:2: field 1: '#2' is not a number", .status = 1}},
    {"blank lines anywhere, counted",
     "\n1,2\n\n \n3,4\n\t\n",
     csv_field2,
     {.observations = "2@2 4@5", .notes = "4 blank lines skipped\n"}},
    {"a line of tabs is a record when tabs split it", "1\t2\n\t\n", tabs2, {.observations = "2@1", .missing = 1}},
    {"a line of commas is a record", "a,1\n,\n", csv_field2, {.observations = "1@1", .missing = 1}},
    {"a blank line within quotes is the field's", "\"a\n\nb\",1\n", csv_field2, {.observations = "1@1"}},
    {"the notes of a reading that stops are not given",
     "# a\n\n1,x\n",
     csv_field2,
     {.error = "in:3: field 2: 'x' is not a number", .status = 1}},

    // The delimiter found from the first line that is neither blank nor a comment.
    {"found: a tab before a comma", "a,b\t2\n", found2, {.observations = "2@1"}},
    {"found: a comma before a semicolon", "a;b,3\n", found2, {.observations = "3@1"}},
    {"found: a semicolon", "a;4\n", found2, {.observations = "4@1"}},
    {"found: blanks", "a  5\n", found2, {.observations = "5@1"}},
    {"found: no comma within quotes", "\"a,b\";6\n", found2, {.observations = "6@1"}},
    {"found: no tab within quotes", "\"a\tb\",7\n", found2, {.observations = "7@1"}},
    {"found: quotes with the delimiter found", "\"x\"\t\"8\"\n", found2, {.observations = "8@1"}},
    {"found: never a comma with decimal comma",
     "a;1,5\n",
     {.field = 2, .find_delimiter = true, .decimal_comma = true},
     {.observations = "1.5@1"}},
    {"found: blanks with decimal comma",
     "a 2,5\n",
     {.field = 2, .find_delimiter = true, .decimal_comma = true},
     {.observations = "2.5@1"}},
    {"found: past comments and blank lines",
     "# a,b\n\nx;y\n1;8\n",
     {.field = 2, .find_delimiter = true, .header = true},
     {.observations = "8@4", .notes = "1 blank line skipped\n1 comment line skipped\n"}},
    {"found: quoted names, one holding a comma",
     "\"id\";\"name, full\";\"v\"\n1;\"a, b\";7\n2;c;8,5\n",
     {.field_name = "v", .find_delimiter = true, .header = true},
     {.observations = "7@2", .error = "in:3: field 3: '8,5' is not a number", .status = 1}},
    {"found: the first line decides for the others", "a,1\nb;2\n", found2, {.observations = "1@1", .missing = 1}},
    {"found: a one-column file with a header",
     "v\n1\nNA\n2\n",
     {.find_delimiter = true, .header = true},
     {.observations = "1@2 2@4", .missing = 1}},
    {"a one-column file with a comma", "v\n1\n2\n", csv_header, {.observations = "1@2 2@3"}},
    {"-d wins",
     "a,1\n",
     {.field = 2, .delimiter = ';', .find_delimiter = true},
     {.error = "in: no line holds field 2; the lines hold at most 1 field", .status = 1}},

    // What -d would split a line at, when blanks split it.
    {"the hint: a semicolon",
     "1;2\n",
     {.field = 1},
     {.error = "in:1: field 1: '1;2' is not a number\n" + semicolons, .status = 1}},
    {"the hint: a comma",
     "1,2\n",
     {.field = 1},
     {.error = "in:1: field 1: '1,2' is not a number\nthe fields were split at blanks; -d , splits them at commas",
      .status = 1}},
    {"the hint: a tab before a comma",
     "x,y\tz\n",
     {.field = 1},
     {.error = "in:1: field 1: 'x,y' is not a number\nthe fields were split at blanks; -d tab splits them at tabs",
      .status = 1}},
    {"the hint: no comma with decimal comma",
     "1,2,3\n",
     {.field = 1, .decimal_comma = true},
     {.error = "in:1: field 1: '1,2,3' is not a number", .status = 1}},
    {"the hint: none with a delimiter", "1;2\n", csv, {.error = "in:1: field 1: '1;2' is not a number", .status = 1}},
    {"the hint: none for the tokens alone", "1;2\n", tokens, {.error = "in:1: '1;2' is not a number", .status = 1}},
    {"the hint once with skip bad",
     "1;2\n3;4\n5\n",
     {.field = 1, .skip_bad = true},
     {.observations = "5@3",
      .bad = 2,
      .notes = "in:1: field 1: '1;2' is not a number, skipped\n" + semicolons +
               "\nin:2: field 1: '3;4' is not a number, skipped\n"}},
    {"the hint with an unknown column",
     "a;b\n1;2\n",
     {.field_name = "b", .header = true},
     {.error = "in:1: no column 'b'; its one column is 'a;b'\n" + semicolons, .status = 1}},

    // A field that no line holds.
    {"a field beyond every line's last",
     "1,2\n3\n",
     {.field = 3, .delimiter = ','},
     {.error = "in: no line holds field 3; the lines hold at most 2 fields", .status = 1}},
    {"a field beyond every line's last, after a header",
     "a b c\n1 2\n",
     {.field = 3, .header = true},
     {.error = "in: no line holds field 3; the lines hold at most 2 fields", .status = 1}},
    {"no records, so no field to miss", "# a\n\n", field3, {.notes = "1 blank line skipped\n1 comment line skipped\n"}},

    // ... where the FILE's name gave a delimiter that none of its lines holds: the -d that
    // the first line that is neither blank nor a comment seems to want.
    {"the name's commas, lines of single spaces",
     "# x,y\n\na 1\nb 2\n",
     {.field = 2, .delimiter = ',', .delimiter_named = true},
     {.error = "in: no line holds field 2; the lines hold at most 1 field\n"
               "its name splits at commas; -d ' ' splits these lines at spaces",
      .status = 1}},
    {"the name's commas, lines of blank runs",
     "a  1\n",
     {.field = 2, .delimiter = ',', .delimiter_named = true},
     {.error = "in: no line holds field 2; the lines hold at most 1 field\n"
               "its name splits at commas; standard input splits at blank runs",
      .status = 1}},
    {"the name's semicolons with decimal comma",
     "a 1,5\n",
     {.field = 2, .delimiter = ';', .delimiter_named = true, .decimal_comma = true},
     {.error = "in: no line holds field 2; the lines hold at most 1 field\n"
               "its name splits at semicolons; -d ' ' splits these lines at spaces",
      .status = 1}},
    {"the name's tabs, lines of semicolons",
     "a;1\n",
     {.field = 2, .delimiter = '\t', .delimiter_named = true},
     {.error = "in: no line holds field 2; the lines hold at most 1 field\n"
               "its name splits at tabs; -d ';' splits these lines at semicolons",
      .status = 1}},
    {"the name's commas, a header of tabs",
     "x\ty\n1\n",
     {.field = 2, .delimiter = ',', .delimiter_named = true, .header = true},
     {.error = "in: no line holds field 2; the lines hold at most 1 field\n"
               "its name splits at commas; -d tab splits these lines at tabs",
      .status = 1}},
    {"the name's delimiter, lines of one word each",
     "abc\n",
     {.field = 2, .delimiter = ',', .delimiter_named = true},
     {.error = "in: no line holds field 2; the lines hold at most 1 field", .status = 1}},
    {"the name's delimiter, the first line split by it",
     "a,b\n1\n",
     {.field = 3, .delimiter = ',', .delimiter_named = true},
     {.error = "in: no line holds field 3; the lines hold at most 2 fields", .status = 1}},
    {"-d's delimiter names no other",
     "a 1\n",
     {.field = 2, .delimiter = ','},
     {.error = "in: no line holds field 2; the lines hold at most 1 field", .status = 1}},
    // Without --field: a first line of several columns split at a comma, a semicolon or a
    // tab is refused, the line after it giving the example; one column, or blanks, are read.
    {"several columns of tokens",
     "# heights\n\ncity,height\nParis,172\n",
     unchosen,
     {.error = "in has 2 columns split at commas (city, height);\nchoose one with -f, e.g. -f height", .status = 1}},
    {"several columns found by their tab",
     "1\t2\n3\t4\n",
     unchosen,
     {.error = "in has 2 columns split at tabs (1, 2);\nchoose one with -f, e.g. -f 1", .status = 1}},
    {"several columns and no line after",
     "a;b\n",
     unchosen,
     {.error = "in has 2 columns split at semicolons (a, b);\nchoose one with -f, e.g. -f a", .status = 1}},
    {"the name's delimiter before the line's",
     "a;b\n1;2\n",
     {.field_unchosen = true, .named_delimiter = ','},
     {.error = "in:1: 'a;b' is not a number", .status = 1}},
    {"one column of tokens", "1\n\n2\n", unchosen, {.observations = "1@1 2@3"}},
    {"tokens split at blanks", "1 2\n3\t4\n", unchosen, {.observations = "1@1 2@1 3@2 4@2"}},
    {"several columns of a field",
     "city,height\nParis,172\n",
     unchosen_csv,
     {.error = "in has 2 columns split at commas (city, height);\nchoose one with -f, e.g. -f height", .status = 1}},
    {"several columns of a header",
     "city;height\n",
     {.find_delimiter = true, .header = true, .field_unchosen = true},
     {.error = "in has 2 columns split at semicolons (city, height);\nchoose one with -f, e.g. -f city", .status = 1}},
    {"one column of a field, quoted",
     "\"h\"\n1\n",
     {.delimiter = ',', .header = true, .field_unchosen = true},
     {.observations = "1@2"}},
    // A word above numbers, without --header: the hint names the line; not where the line
    // holds a number, nor above a word, nor further down, nor with --skip-bad.
    {"a word above numbers",
     "\n# heights\nheight\n\n172\n",
     unchosen,
     {.error = "in:3: 'height' is not a number\nif line 3 names the columns, add --header", .status = 1}},
    {"a word above numbers in a field",
     "a,height\nb,172\n",
     csv_field2,
     {.error = "in:1: field 2: 'height' is not a number\nif line 1 names the columns, add --header", .status = 1}},
    {"a word beside a number",
     "7 height\n1 2\n",
     tokens,
     {.observations = "7@1", .error = "in:1: 'height' is not a number", .status = 1}},
    {"a word above a word", "height\nx\n", unchosen, {.error = "in:1: 'height' is not a number", .status = 1}},
    {"a word above a missing value",
     "a,height\nb,NA\n",
     csv_field2,
     {.error = "in:1: field 2: 'height' is not a number", .status = 1}},
    {"a word further down",
     "1\nheight\n2\n",
     unchosen,
     {.observations = "1@1", .error = "in:2: 'height' is not a number", .status = 1}},
    {"a word after a missing value",
     "NA height\n1 2\n",
     unchosen,
     {.error = "in:1: 'height' is not a number\nif line 1 names the columns, add --header", .status = 1}},
    {"a word further down in a field",
     "a,1\nb,x\nc,3\n",
     csv_field2,
     {.observations = "1@1", .error = "in:2: field 2: 'x' is not a number", .status = 1}},
    {"a word skipped",
     "height\n172\n",
     {.skip_bad = true, .field_unchosen = true},
     {.observations = "172@2", .bad = 1, .notes = "in:1: 'height' is not a number, skipped\n"}},
};

// A failing case is printed by its name; the inputs can be long, and what was read is printed by
// the comparison itself.
void PrintTo(const reader_case& c, std::ostream* os) { *os << c.name; }

// Each line of `messages` within the screen's width after the program's name, but for
// what it quotes (from its first quote to its last): names and tokens shown whole.
bool fits_but_for_quotes(const std::string& messages)
{
    // The width is a matter of each line, not of the whole text, so errors with a hint and several
    // notes are taken apart at their line breaks.
    std::istringstream lines(messages);
    for (std::string line; std::getline(lines, line);) {
        // Everything from the first quote to the last goes, the words between two names too:
        // "in:1: no column 'c'; its columns are 'a', 'b'" is measured as "in:1: no column ". A
        // line with a single quote loses just that character.
        const std::size_t first = line.find('\'');
        if (first != std::string::npos)
            line.erase(first, line.rfind('\'') + 1 - first);
        // The eleven characters of "groupstat: " are counted for every line, a hint's second line
        // as well, so such a line has that much less room. The cast keeps the comparison between
        // unsigned values.
        if (std::string_view("groupstat: ").size() + line.size() > static_cast<std::size_t>(limits::screen_cols))
            return false;
    }
    return true;
}

// The fixture gives TEST_P its parameter type and holds nothing. Its cases run as the suite
// "Cases/Reader", apart from the plain tests below, which share the name but not the fixture.
class Reader : public testing::TestWithParam<reader_case> {};

// Each row is read once in the ordinary way and compared whole; rows of plain tokens are then read
// again with helpers against the same expectation, so one table holds both ways of reading to the
// same results.
TEST_P(Reader, GivesTheObservationsOrTheError)
{
    const reader_case& c = GetParam();
    const read_result r = read_text(c.input, c.options);
    EXPECT_EQ(r, c.expected);
    // The error and the notes are joined by a line break so that they are measured as separate
    // lines, not as one that is too long.
    EXPECT_TRUE(fits_but_for_quotes(r.error + "\n" + r.notes)) << r.error << "\n" << r.notes;
    // Options with a field, a delimiter or a header are not tried with helpers here; reads_tokens
    // tells them apart.
    if (reads_tokens(c.options))
        expect_same_with_helpers(c.input, c.options, -1, c.expected);
}

// Every row becomes a test of its own, so a failing row doesn't keep the rest from running.
INSTANTIATE_TEST_SUITE_P(Cases, Reader, testing::ValuesIn(reader_cases), case_name());

// A token past 8 MiB stops the reading with its line and the cap, what came before it
// taken; of 8 MiB it is read whole (and is no number); in a comment, however long, it is
// skipped.
TEST(Reader, ATokenPastEightMiBStopsTheReading)
{
    const reading_options tokens{};
    // 8 << 20 is 8388608 bytes. The tests below go one past it, exactly up to it, and to three
    // times as much.
    const std::size_t cap = std::size_t{8} << 20;
    // The 3 stands on the same line as the long token, which shows that values are kept up to the
    // token itself and not just up to the line before. The 4 after it must not appear.
    const read_result past = read_text("1 2\n3 " + std::string(cap + 1, 'x') + " 4\n", tokens);
    EXPECT_EQ(past.error, "in:2: a token is longer than 8 MiB");
    EXPECT_EQ(past.observations, "1@1 2@1 3@2");
    // Exactly at the cap the token is still handled as a token, so the message is the one for a
    // bad number. Its end alone is checked, because a long token is cut in the message.
    const read_result whole = read_text("1\n" + std::string(cap, 'x') + "\n", tokens);
    EXPECT_TRUE(whole.error.ends_with("' is not a number")) << whole.error;
    const read_result comment = read_text("1\n# " + std::string(3 * cap, 'x') + "\n2\n", tokens);
    EXPECT_EQ(comment.error, "");
    EXPECT_EQ(comment.observations, "1@1 2@3");
}

// A header far too wide to list: the message names the closest few of its names, case
// aside, the earlier of two as close, and how many columns there are.
TEST(Reader, AnUnknownColumnNamesTheClosestOfAWideHeader)
{
    // 8000 names, column0 to column7999, each with its comma, come before the four that matter, so
    // the close ones are found at the far end of the line.
    std::string header;
    for (int k = 0; k < 8000; ++k)
        header += "column" + std::to_string(k) + ",";
    header += "weight,Height,height,heights\n";
    // With "groupstat: " in front, the message with two names is 11 + 60 = 71 characters wide. A
    // third, ", 'heights'", would add 11 and make 82.
    const read_result r = read_text(header + "1,2\n", csv_column("heigth"));
    // The third, 'heights', would take the message past 80 columns.
    EXPECT_EQ(r.error, "in:1: no column 'heigth'; the closest are 'Height', 'height'");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(fits_but_for_quotes(r.error));
}

// Of a header of more than three, the columns named are those close by spelling (a slip
// for every three characters, two neighbours swapped, an abbreviation), as many as keep
// the message within 80 columns; never the first few for want of close ones.
TEST(Reader, AnUnknownColumnNamesOnlyColumnsCloseBySpelling)
{
    // Eight columns, the number that the messages for "x" and "zzzzzz" give. The last name has 41
    // characters, one more than a message shows before it cuts a name with "...".
    const std::string header = "c1,c2,c3,c4,price,prices,quantity,unit_price_in_euros_before_taxes_and_fees\n1,2\n";
    // In "prcie" two neighbours are swapped, which is one slip, and five characters allow one;
    // "prices" would need a second and is left out. "qty" has the letters of "quantity" in their
    // order. "PRICES" differs from "prices" in case alone, so that one comes before "price",
    // though it stands later in the header. The last row shows that the closest name is given even
    // where it makes the line long.
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"prcie", "in:1: no column 'prcie'; the closest is 'price'"},
        {"pric", "in:1: no column 'pric'; the closest are 'price', 'prices'"},
        {"qty", "in:1: no column 'qty'; the closest is 'quantity'"},
        {"PRICES", "in:1: no column 'PRICES'; the closest are 'prices', 'price'"},
        {"x", "in:1: no column 'x'; none of its 8 columns is close to it"},
        {"zzzzzz", "in:1: no column 'zzzzzz'; none of its 8 columns is close to it"},
        {"unit_price_in_euros_before_taxes_and_fee",
         "in:1: no column 'unit_price_in_euros_before_taxes_and_fee'; the closest is "
         "'unit_price_in_euros_before_taxes_and_fee...'"},
    };
    // The name sought is added to each check, since all rows run within one test and the failure
    // would not tell them apart otherwise.
    for (const auto& c : cases) {
        const read_result r = read_text(header, csv_column(c.name));
        EXPECT_EQ(r.error, c.message) << c.name;
        EXPECT_EQ(r.status, 1) << c.name;
    }
    // The names that fit within 80 columns, with a long name before them.
    const read_result r = read_text(header, csv_column("prices_in_the_shops_of_the_city"));
    // "the closest is", in the singular: a single name is left, and "price" is not listed after
    // it, as it is for "PRICES".
    EXPECT_EQ(r.error, "in:1: no column 'prices_in_the_shops_of_the_city'; the closest is 'prices'");
}

TEST(Reader, NamesStandardInputUnlessTold)
{
    read_result r;
    std::istringstream in("1\nx\n");
    // The options are passed without going through named(), so the input has no name of its own
    // and the message falls back to "standard input".
    take_outcome(r, read_data(in, {}, sinks_into(r, -1)));
    EXPECT_EQ(r.error, "standard input:2: 'x' is not a number");
}

// The delimiter a FILE's name gives, with --decimal-comma or not; 0 leaves it to the
// first line.
TEST(Reader, FindsTheDelimiterFromTheName)
{
    // The last extension decides, in any case of letters: "data.csv.gz" ends in gz and gives
    // nothing, as do "csv", which has no point, and "a.csv/data", whose point belongs to a
    // directory. With decimal comma a .csv is split at semicolons, since its commas stand within
    // the numbers; a .tsv is split at tabs either way.
    const struct {
        const char* file;
        bool decimal_comma;
        char delimiter;
    } cases[] = {
        {"data.csv", false, ','}, {"data.csv", true, ';'}, {"DATA.CSV", false, ','}, {"dir/a.tsv", false, '\t'},
        {"a.Tsv", true, '\t'},    {"data.txt", false, 0},  {"csv", false, 0},        {"data.csv.gz", false, 0},
        {"a.csv/data", false, 0}, {"data_csv", false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(delimiter_of_name(c.file, c.decimal_comma), c.delimiter) << c.file << " " << c.decimal_comma;
}

// The delimiter a line shows: tab, comma, semicolon, in that order, outside quotes; a
// quote opens them only at a field's start.
TEST(Reader, FindsTheDelimiterFromALine)
{
    // In "\"a\"\"\tb\",c" the doubled quote doesn't close the field, so the tab stays inside and
    // the comma is found. In "5'11\",180" the quote is in the middle of a field and opens nothing,
    // so the comma counts. In "\"open,1" the quote is never closed, which leaves the comma inside
    // and gives 0. With decimal comma, "1,5 2,5" has no delimiter left to find and also gives 0.
    const struct {
        const char* line;
        bool decimal_comma;
        char delimiter;
    } cases[] = {
        {"a;b,c\td", false, '\t'},
        {"a;b,c", false, ','},
        {"a;b", false, ';'},
        {"a b", false, 0},
        {"", false, 0},
        {"\"a\tb\",c", false, ','},
        {"\"a,b\";c", false, ';'},
        {"\"a,b\"", false, 0},
        {" \"a;b\" ", false, 0},
        {"x, \"a\tb\"", false, ','},
        {"\"a\"\"\tb\",c", false, ','},
        {"5'11\",180", false, ','},
        {"1,5;2,5", true, ';'},
        {"1,5 2,5", true, 0},
        {"1,5\t2", true, '\t'},
        {"\"open,1", false, 0},
        {"\"id\";\"name, full\";\"v\"", false, ';'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(delimiter_of_line(c.line, c.decimal_comma), c.delimiter) << c.line << " " << c.decimal_comma;
}

// The tables' tests use this same function to choose which rows are also read with helpers, so a
// wrong false here would quietly drop that second reading.
TEST(Reader, ReadsTokensOnlyWithoutFieldDelimiterOrHeader)
{
    EXPECT_TRUE(reads_tokens({}));
    EXPECT_TRUE(reads_tokens({.decimal_comma = true, .skip_bad = true}));
    EXPECT_FALSE(reads_tokens({.field = 1}));
    EXPECT_FALSE(reads_tokens({.field_name = "v"}));
    EXPECT_FALSE(reads_tokens({.delimiter = ','}));
    EXPECT_FALSE(reads_tokens({.header = true}));
}

// The observations sink refuses one of more decimals than the unit (0 here): that error
// ends the reading, after the messages that came before it and before any after it.
struct refusal_case {
    const char* name;
    std::string input;
    reading_options options;
    read_result expected;
};

const refusal_case refusal_cases[] = {
    {"tokens",
     "1 2\n3.5 4\n",
     tokens,
     {.observations = "1@1 2@1", .error = "line 2: 3.5 is finer than the unit", .status = 1}},
    {"fields",
     "a,1\nb,2.5\nc,x\n",
     csv_field2,
     {.observations = "1@1", .error = "line 2: 2.5 is finer than the unit", .status = 1}},
    {"before a bad value", "1.5 x\n", skip_bad, {.error = "line 1: 1.5 is finer than the unit", .status = 1}},
    {"after a bad value",
     "x 1.5\n",
     skip_bad,
     {.notes = "in:1: 'x' is not a number, skipped\n", .error = "line 1: 1.5 is finer than the unit", .status = 1}},
    {"before a bad value that stops",
     "1\n1.5\nx\n",
     tokens,
     {.observations = "1@1", .error = "line 2: 1.5 is finer than the unit", .status = 1}},
    {"no count of messages after it",
     repeated("x\n", limits::skip_messages + 2) + "0.5\n",
     skip_bad,
     {.notes = skipped_x(1, limits::skip_messages), .error = "line 23: 0.5 is finer than the unit", .status = 1}},
    // Handed over when a thousand or so are held: the refusal stops the reading there.
    {"among many",
     repeated("1\n", 1023) + "0.5\n" + repeated("x\n", 3) + "2\n",
     skip_bad,
     {.observations = on_lines("1", 1, 1023), .error = "line 1024: 0.5 is finer than the unit", .status = 1}},
    // An open quote is found before what was held is handed over.
    {"a quote left open comes first",
     "a,2.5\n\"b,3\n",
     csv_field2,
     {.error = "in:2: field 1: its quote is never closed", .status = 1}},
};

void PrintTo(const refusal_case& c, std::ostream* os) { *os << c.name; }

// A fixture of its own, because a fixture takes one parameter type and these rows are run with a
// unit.
class SinkRefusal : public testing::TestWithParam<refusal_case> {};

TEST_P(SinkRefusal, EndsTheReadingWithItsError)
{
    const refusal_case& c = GetParam();
    // 0 decimals: whole numbers pass, and 1.5, at scale 1, is refused.
    EXPECT_EQ(read_text(c.input, c.options, 0), c.expected);
    // With helpers, a value too fine for the unit must still end the reading with the sink's error
    // and line, although values of counted blocks don't go through the sink.
    if (reads_tokens(c.options))
        expect_same_with_helpers(c.input, c.options, 0, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SinkRefusal, testing::ValuesIn(refusal_cases), case_name());

// Input of several blocks, with helpers: plain blocks are counted into the collector,
// others read the ordinary way at their turn, and a stop in a later block still ends the
// reading with its line.
struct parallel_case {
    const char* name;
    std::string tail;  // after lines of plain numbers that fill more than two blocks
    // -1 sets no limit. At 1 the plain lines of 1.5 pass and the 0.25 after them, with two
    // decimals, is refused.
    int unit_decimals;
    // LAST is replaced by the number of the line after the plain ones, which depends on the block
    // size. An empty text stands for a reading that reaches the end.
    std::string error;
};

const parallel_case parallel_cases[] = {
    {"no stop", "", -1, ""},
    {"a bad value", "x\n", -1, "in:LAST: 'x' is not a number"},
    {"a value finer than the unit", "0.25\n", 1, "line LAST: 0.25 is finer than the unit"},
};

void PrintTo(const parallel_case& c, std::ostream* os) { *os << c.name; }

class ParallelReading : public testing::TestWithParam<parallel_case> {};

TEST_P(ParallelReading, StopsInALaterBlockWithItsLine)
{
    const parallel_case& c = GetParam();
    // A line of "1.5\n" is four bytes, so a quarter of limits::parallel_block fills a block and
    // twice that fills two. The 100 lines more, 400 bytes, carry the input past them, so the tail
    // comes in a later block.
    const int plain_lines = static_cast<int>(limits::parallel_block / 4) * 2 + 100;  // "1.5\n" each
    // The closing 2 tells the two outcomes apart: it must be counted when nothing stops the
    // reading, and must not be when the tail does.
    const std::string input = repeated("1.5\n", plain_lines) + c.tail + "2\n";
    read_result r;
    std::istringstream in(input);
    data_collector collector = make_collector(class_plan{});
    // Three helpers here, where the table's cases use two. The unit goes both to the reader, for
    // the values it counts itself, and to the sink.
    take_outcome(r, read_in_parallel(in, named(tokens), collector, c.unit_decimals, sinks_into(r, c.unit_decimals), 3));
    std::string error = c.error;
    // The replaced length, 4, is that of "LAST". The case with no error has no such text and is
    // left as it is.
    if (const auto at = error.find("LAST"); at != std::string::npos)
        error.replace(at, 4, std::to_string(plain_lines + 1));
    EXPECT_EQ(r.error, error);
    EXPECT_EQ(r.status, error.empty() ? 0 : 1);
    // Every plain line reached the collector or the sink, and nothing after a stop did.
    std::uint64_t taken = 0;
    // Values that went to the sink are counted by their '@', as count_of does; the others are in
    // the collector's `n`.
    for (const char ch : r.observations)
        taken += ch == '@';
    // Without a stop, the plain lines and the closing 2 are all taken, one more than plain_lines.
    // With a stop, neither the tail's value nor the 2 after it may be counted, even if a helper
    // had already been at work on them.
    EXPECT_EQ(collector.n + taken, static_cast<std::uint64_t>(plain_lines) + (error.empty() ? 1 : 0));
    // The sum above would also hold if every value had gone through the sink. This makes sure that
    // some blocks really were counted into the collector.
    EXPECT_GT(collector.n, 0U);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParallelReading, testing::ValuesIn(parallel_cases), case_name());

// parse_decimal alone: the text, whether with decimal comma, and the decimal as the cases
// write it, or "" where it is no number.
struct number_case {
    const char* text;
    bool decimal_comma;
    // Compared with decimal_text, so it also tells whether the value is exact, by the missing ~,
    // and how many decimals it keeps: "1.50" stays "1.50", while "1." becomes "1".
    const char* read;
};

// The rows stand in pairs on either side of a limit. 1e-18 is exact, at scale 18, and 1e-19 is
// just a double; 1e17 is exact and 1e18 is not. With an exponent of 300, seventeen digits are
// taken as a double and eighteen are refused. Zeros don't count as such digits: 25 of them before
// "1.5" leave it exact, and those that end "1.50000000000000000000" cost it its exactness but
// don't get it refused.
const number_case number_cases[] = {
    {"0", false, "0"},
    {"-0", false, "-0"},
    {"007", false, "7"},
    {"+4", false, "4"},
    {"-12.5", false, "-12.5"},
    {"1.50", false, "1.50"},
    {"1.", false, "1"},
    {".5", false, "0.5"},
    {"-.5", false, "-0.5"},
    {"1e3", false, "1000"},
    {"1E+2", false, "100"},
    {"1.5e3", false, "1500"},
    {"1.5e-3", false, "0.0015"},
    {"-2.5e-1", false, "-0.25"},
    {"1e-18", false, "0.000000000000000001"},
    {"1e-19", false, "~9.9999999999999998e-20"},
    {"1e17", false, "100000000000000000"},
    {"1e18", false, "~1e+18"},
    {"0.000000000000000000001", false, "~9.9999999999999991e-22"},
    {"123456789012345678", false, "123456789012345678"},
    {"-123456789012345678", false, "-123456789012345678"},
    {"1234567890123456789", false, ""},
    {"1152921504606846976", false, ""},
    {"1152921504606846970", false, ""},
    {"1.23456789012345678e300", false, ""},
    {"1.2345678901234567e300", false, "~1.2345678901234567e+300"},
    {"1.50000000000000000000", false, "~1.5"},
    {"0.1000000000000000055511151231257827", false, ""},
    {"0000000000000000000000001.5", false, "1.5"},
    {"1,5", true, "1.5"},
    {"-1,5e1", true, "-15"},
    {"1,5", false, ""},
    {"1.5", true, ""},
    {"", false, ""},
    {"-", false, ""},
    {"+", false, ""},
    {".", false, ""},
    {"-.", false, ""},
    {"e5", false, ""},
    {".e5", false, ""},
    {"1e", false, ""},
    {"1e+", false, ""},
    {"1e5x", false, ""},
    {"--1", false, ""},
    {"+-1", false, ""},
    {" 1", false, ""},
    {"1 ", false, ""},
    {"0x10", false, ""},
    {"inf", false, ""},
    {"nan", false, ""},
    {"1e999", false, ""},
    {"1e-999", false, ""},
    {"1e99999999999", false, ""},
};

TEST(ParseDecimal, ReadsTheWholeTextOrNothing)
{
    for (const number_case& c : number_cases) {
        // The whole text must be a number: blanks at either end, a second sign, or an exponent
        // without digits give an empty optional. Trimming a field is left to the reader.
        const std::optional<decimal> d = parse_decimal(c.text, c.decimal_comma);
        // The left side is a std::string, so its characters are compared with `c.read`, not the
        // two pointers. A refused text gives "", which no decimal is written as.
        EXPECT_EQ(d ? decimal_text(*d) : "", c.read) << "'" << c.text << "'";
        // An inexact decimal is written with a ~ that strtod can't read, so its digits in the
        // table are its only check.
        if (d && d->exact) {
            EXPECT_EQ(d->value, std::strtod(decimal_text(*d).c_str(), nullptr)) << c.text;
        }
    }
}

TEST(ParseDecimal, RoundsBeyondFifteenDigitsOnceFromTheText)
{
    // 2^53 + 1 is no double: the text gives the even neighbour, as from_chars does.
    EXPECT_EQ(parse_decimal("9007199254740993", false)->value, 9007199254740992.0);
    // The number has 17 digits and a negative exponent. Rounding the digits to a double first and
    // then scaling would round twice and could miss by one step; strtod rounds once from the whole
    // text, so it gives the value to match.
    EXPECT_EQ(parse_decimal("1.0000000000000001e-20", false)->value, std::strtod("1.0000000000000001e-20", nullptr));
    // The same number with a comma must give the same double. The text for strtod keeps the point,
    // which is what it reads in the C locale that a program starts with.
    EXPECT_EQ(parse_decimal("1,0000000000000001e-20", true)->value, std::strtod("1.0000000000000001e-20", nullptr));
    // Past the digits kept, a text is refused, but for ordering, which rounds it.
    EXPECT_FALSE(parse_decimal("1,0000000000000000000001", true));
    // The last digit adds 1e-22, far less than the gap of about 2.2e-16 between 1.0 and the next
    // double, so the rounded value is exactly 1.0.
    EXPECT_EQ(parse_for_order("1.0000000000000000000001")->value, 1.0);
}

// Why a text is no number, for its message.
TEST(RefusalOf, TellsInfinitiesNumbersOutOfRangeAndDigitsPastWhatIsKeptFromTheRest)
{
    // The form is judged before the size: "1,5e999" is out of range with decimal comma, but
    // without it is no number at all. A word must be an infinity as a whole, so "infinite" and
    // "inf1" are not. An exponent of eleven digits still counts as out of range, and
    // "-1,23456789012345678e30", of eighteen digits, as too many digits.
    const struct {
        const char* text;
        bool decimal_comma;
        number_refusal why;
    } cases[] = {
        {"inf", false, number_refusal::infinite},
        {"-INF", false, number_refusal::infinite},
        {"+Infinity", false, number_refusal::infinite},
        {"iNfInItY", true, number_refusal::infinite},
        {"1e400", false, number_refusal::out_of_range},
        {"-1.5e400", false, number_refusal::out_of_range},
        {"1e-400", false, number_refusal::out_of_range},
        {"1,5e999", true, number_refusal::out_of_range},
        {"1e99999999999", false, number_refusal::out_of_range},
        {"1152921504606846977", false, number_refusal::too_many_digits},
        {"-1,23456789012345678e30", true, number_refusal::too_many_digits},
        {"infinite", false, number_refusal::not_a_number},
        {"inf1", false, number_refusal::not_a_number},
        {"--inf", false, number_refusal::not_a_number},
        {"1,5e999", false, number_refusal::not_a_number},
        {"abc", false, number_refusal::not_a_number},
        {"1e", false, number_refusal::not_a_number},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal_of(c.text, c.decimal_comma), c.why) << c.text;
}

// In a reading, these texts add to the missing count and neither stop it nor count as bad,
// although parse_decimal refuses them as well.
TEST(IsMissing, IsEmptyNaNANullInAnyCase)
{
    // The empty text stands for an empty field, as in the line "b," read for its second field.
    for (const char* text : {"", "NA", "na", "N/A", "n/a", "NaN", "nan", "NULL", "Null", "null"})
        EXPECT_TRUE(is_missing(text)) << text;
    // The text must match whole, blanks included: " NA" is refused here, while the reader takes "
    // n/a " in a field as missing because it has taken off the blanks first. A lone "-" is a bad
    // value, not a missing one.
    for (const char* text : {"N", "NAN ", " NA", "-", "none", "nil", "0", "N.A."})
        EXPECT_FALSE(is_missing(text)) << text;
}

}  // namespace
}  // namespace groupstat

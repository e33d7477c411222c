/*
 * Builds the whole help message once, at program start, and offers it as a plain C string. The
 * text is one expression: adjacent literals are joined by the compiler, and a plus sign stands
 * only where a number from the limits is turned into text and put in. The highest class count and
 * the highest number of significant digits come in this way, so they follow a changed limit by
 * themselves. The other figures, such as the range of the dialogue's data or the exit statuses,
 * are typed into the literals and have to be kept in step by hand.
 */
#include "entry/help_text.h"

#include <string>

#include "base/limits.h"

namespace groupstat {

namespace {

// The ranges the help states are the limits the options are checked against.
const std::string help =
    "usage: groupstat [--tsv | --csv | --sheet] [FILE]\n"
    "       groupstat [--classes K|RULE | --width W | --breaks B0,B1,...] [--unit U]\n"
    "                 [--closed left|right]\n"
    "                 [--field LIST] [--group-by LIST] [--count F] [--own-classes]\n"
    "                 [--delimiter C] [--header] [--decimal-comma] [--skip-bad]\n"
    "                 [--no-raw]\n"
    "                 [--tsv | --csv | --json] [--table classes|summary|both]\n"
    "                 [--digits N] [--na TEXT]\n"
    "                 [--layout rows|columns | --sheet] [--svg PICTURE]\n"
    "                 [--html REPORT] [FILE...]\n"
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
    "      --closed SIDE  left (the default): each class of a width, a count or a\n"
    "                     rule starts on a multiple of its width (0 to 9, 10 to 19);\n"
    "                     right: each ends on one (1 to 10, 11 to 20), as R's hist\n"
    "                     and pandas' cut close them; not with --breaks\n"
    "Reading (the data modes):\n"
    "  -f, --field LIST   the fields to count, each its own table: numbers (2),\n"
    "                     ranges (2-4) or column names, split by commas; without\n"
    "                     it, a first line of several columns (split at a comma,\n"
    "                     semicolon or tab) is refused\n"
    "  -g, --group-by LIST  a table per distinct key of these fields\n"
    "      --count FIELD  each record counts as many times as FIELD says\n"
    "      --own-classes  each group its own classes, not those of its field\n"
    "  -d, --delimiter C  fields split by C (tab or \\t for a tab); by default as the\n"
    "                     FILE's name says (.csv, .tsv), else as the first line does\n"
    "  -H, --header       the first line names the columns; a name given to -f, -g\n"
    "                     or --count implies it\n"
    "      --decimal-comma  172,5 is 172.5\n"
    "      --skip-bad     skip values that are not numbers instead of stopping\n"
    "      --no-raw       without the observations' own median, quartiles, S2, S,\n"
    "                     D and CU: the grouped figures alone, in less room\n"
    "Output:\n"
    "  -t, --tsv          write the table as tab-separated values; in the data modes\n"
    "                     one rectangle, a row per class (--table summary: a row of\n"
    "                     figures per table)\n"
    "  -c, --csv          the same, comma-separated (with --decimal-comma split by\n"
    "                     semicolons, with decimal commas)\n"
    "      --json         write every table and its figures as one JSON document\n"
    "      --table BLOCK  classes, summary, or both blocks split by an empty line\n"
    "                     (the dialogue's default); for both rectangles of the data\n"
    "                     modes run twice, or use --json\n"
    "      --na TEXT      the export's text for an undefined figure or a missing key\n"
    "                     (empty by default)\n"
    "      --digits N     the export's reals with N significant digits (1 to " +
    std::to_string(limits::export_digits) +
    ")\n"
    "      --layout L     the screen in rows (one per class, with bars) or columns\n"
    "      --sheet        write the worked sheet: how each figure follows from the\n"
    "                     table, in Markdown\n"
    "      --svg FILE     also draw the histogram, polygon and ogive into FILE\n"
    "      --html FILE    also write the report into FILE: the tables, figures,\n"
    "                     pictures and sheets as one web page that needs nothing else\n"
    "      --name TEXT    the input's name in titles and headings\n"
    "Past one machine (the data modes):\n"
    "      --partial      write the state behind the tables instead of them\n"
    "      --merge        read states (FILEs) and write the tables of them all, as\n"
    "                     one run over the parts joined would\n"
    "  -h, --help         show this help and exit\n"
    "  -V, --version      show the version and exit\n"
    "\n"
    "At a terminal the screen is drawn and a key ends the program; in the data\n"
    "modes keys re-bin the classes first (+ - ] [ r 0 l, ? lists them) and q\n"
    "leaves. Otherwise the screen is printed as 25 lines. The export does not wait\n"
    "for a key.\n"
    "\n"
    "Exit status: 0 normal end; 1 input that ended early or could not be read or\n"
    "used, or output that could not be written; 2 a command-line error, a FILE\n"
    "that cannot be opened, or classes that do not fit; 3 an arithmetic fault.\n";

}  // namespace

// Points into the string above and does not own the text. Within one source file such objects are
// initialised in the order they are defined, so this line must stay below the string. The pointer
// holds for as long as the string lives, which is until the program's statics are destroyed, and
// since the string is const nothing can move its buffer. Code that runs while another source
// file's statics are being initialised must not count on it, as the order between files is not
// fixed. A const at namespace scope is private to its source file unless declared extern
// beforehand.
const char* const help_text = help.c_str();

}  // namespace groupstat

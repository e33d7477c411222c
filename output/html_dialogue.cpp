/*
 * Puts the dialogue's record into a report of one table: the classes with their observations, the
 * figures, the picture, the worked sheet and the run's notes. The figures are taken from the
 * record as computed, and the flags in dialogue_figures decide which of them are shown as
 * undefined. picture_of gives either a drawing with its description or a sentence on why there is
 * none. The columns and figures have to be filled in before dialogue_report is called.
 */
#include "output/html_dialogue.h"

#include <algorithm>

#include "base/format.h"
#include "output/dialogue_export.h"
#include "output/dialogue_sheet.h"
#include "output/picture.h"

namespace groupstat {

namespace {

// The classes entered: none for a count below 0, which the dialogue takes as none.
std::uint64_t classes(const tesu_type& x) { return static_cast<std::uint64_t>(std::max<int>(x.nbaze, 0)); }

// Whole numbers are not rounded, so both texts of the cell are the same.
html_cell whole(long v) { return {std::to_string(v), std::to_string(v)}; }

// A single-precision figure as the screen prints it, its value as the export writes it.
html_cell real(float v, bool defined)
{
    // The flag decides, not the value: an undefined figure's number is not looked at, whatever it
    // holds.
    if (!defined)
        return {"undefined", ""};
    return {format("%3.2f", static_cast<double>(v)), real_text(v)};
}

// dialogue_report fills its rows by position, so the order here and there has to agree.
const std::vector<html_column> class_columns{{"baze", "baze"},
                                             {"from", "start"},
                                             {"to", "end"},
                                             {"xi", "midpoint Xi"},
                                             {"fi", "frequency fi"},
                                             {"gi", "cumulative frequency gi"},
                                             {"si", "relative frequency Si"},
                                             {"observations", "observations, largest first", true}};

// The values filed in the class, each as many times as it was entered, as the screen lists them.
std::string observations(const baze_type& b)
{
    // Data 7 and 4 with frequencies 2 and 1 give "7 7 4". The blank goes in front of each value
    // but the first, and a class without observations gives an empty text.
    std::string text;
    for (int j = 0; j < b.ndata; ++j)
        for (int k = 0; k < b.freq[j]; ++k)
            text.append(text.empty() ? "" : " ").append(std::to_string(b.data[j]));
    return text;
}

// The whole-number figures have no flag and are written as the record has them; only the
// single-precision ones can be undefined.
std::vector<html_figure> figures_of(const tesu_type& x, const dialogue_figures& f)
{
    return {{"n", "n", "number of observations", whole(x.alldata)},
            {"sum", "sum", "sum of the observations", whole(x.sum)},
            {"smallest", "smallest", "smallest observation", whole(x.smallest_data)},
            {"biggest", "biggest", "biggest observation", whole(x.biggest_data)},
            {"r", "R", "range", whole(x.r)},
            {"xbar", "Xbar", "mean", real(x.xbar, f.xbar)},
            {"mod", "Mo", "mode", real(x.mod, f.mod)},
            {"d", "D", "mean absolute deviation", real(x.d, f.d)},
            {"s2", "S2", "variance", real(x.s2, f.s2)},
            {"s", "S", "standard deviation", real(x.s, f.s)},
            {"cu", "CU", "coefficient of variation", real(x.cu, f.cu)}};
}

std::string picture_description(const tesu_type& x, const dialogue_figures& f)
{
    std::string text = "A histogram of the " + plural(classes(x), "baze", "baze") +
                       ", each bar from its start - 0.5 to its end + 0.5 and as high as its frequency fi, the "
                       "frequency polygon through the midpoints, and the ogive of the cumulative frequency gi as a "
                       "percentage of n = " +
                       std::to_string(x.alldata);
    if (f.xbar)
        text += "; a line at the mean Xbar = " + format("%3.2f", static_cast<double>(x.xbar));
    // The mode's index points at a class only when the mode is defined, so the flag guards the
    // look into the table.
    if (f.mod) {
        const baze_type& b = x.baze[f.mode.index];
        text += "; the modal class " + std::to_string(b.from) + "-" + std::to_string(b.to) + " outlined";
    }
    return text + ".";
}

html_picture picture_of(const tesu_type& x, const dialogue_figures& f, const std::string& input_name)
{
    // Tested before anything is drawn, so that a run ended by a fault gives this sentence and not
    // a picture of figures partly worked out.
    if (f.first_fault != nullptr)
        return {"", "", "No picture: the run ends at an arithmetic fault, where a plain run draws none."};
    outcome<std::string> svg = dialogue_picture_svg(x, f, input_name);
    if (!svg.ok()) {
        std::string why = svg.error().message;
        // The message becomes a sentence of its own. The sum turns a lower-case ASCII letter into
        // its capital, 'n' as 110 − 97 + 65 = 78, 'N', and relies on the message starting with
        // such a letter.
        if (!why.empty())
            why[0] = static_cast<char>(why[0] - 'a' + 'A');
        return {"", "", why + "."};
    }
    return {svg.value(), picture_description(x, f), ""};
}

}  // namespace

html_report dialogue_report(const tesu_type& x, const dialogue_figures& figures, const unfiled_type& unfiled,
                            const std::string& input_name, const std::vector<std::string>& notes)
{
    // The heading is left empty, as there is only one table on the page.
    html_table t;
    t.made = plural(classes(x), "class", "classes") + " as entered; unit 1";
    t.caption = "Frequency table of " + input_name + ": " + plural(classes(x), "baze", "baze") +
                ", n = " + std::to_string(x.alldata);
    t.columns = class_columns;
    // A count below 0 makes no rows, in step with classes(), which tells it as 0 in the texts
    // above.
    for (int i = 0; i < x.nbaze; ++i) {
        const baze_type& b = x.baze[i];
        t.rows.push_back({whole(i),
                          whole(b.from),
                          whole(b.to),
                          whole(b.xi),
                          whole(b.fi),
                          whole(b.gi),
                          real(b.si, figures.si),
                          {observations(b), ""}});
    }
    t.figures = figures_of(x, figures);
    t.picture = picture_of(x, figures, input_name);
    // The sheet gets the same flags as the figures above, so both call the same ones undefined.
    t.worked = dialogue_sheet(x, figures, unfiled, input_name);
    t.notes = notes;
    html_report r;
    r.title = input_name;
    r.tables.push_back(std::move(t));
    return r;
}

}  // namespace groupstat

/*
 * Works out the dialogue's figures again from its class table and lays them out as a sheet: a row
 * per class, a total row, notes, and a line per figure with its formula, the numbers put into it
 * and the result. table_sums goes over the classes first, and its sums feed the rows, the totals
 * and most of the lines. A line whose figure the flags in dialogue_figures call undefined gives
 * the reason instead of a result. The others compute in whole numbers and long double, and
 * set_result compares most of their texts with the record's single-precision figure. The record is
 * only read.
 */
#include "output/dialogue_sheet.h"

#include <cmath>
#include <cstdlib>

#include "base/format.h"
#include "output/sheet_numbers.h"
#include "stats/dialogue_table.h"

namespace groupstat {

namespace {

using ext = long double;

constexpr int result_decimals = 2;                   // as the screen prints every figure
constexpr int table_decimals = result_decimals + 2;  // and the fewest for a number

// The sums of the table, exact: every xi is a whole number.
struct dialogue_sums {
    // The count of all observations, not Σ fi: one that lies in no class is in n but in none of
    // the sums below.
    ext n = 0;
    // Kept as whole numbers, so that no rounding enters before the one division a result needs.
    int128 fi = 0, fx = 0, fx2 = 0;
    bool xbar = false;  // whether the exact mean exists
    ext mean = 0;
    ext absolute = 0;  // Σ fi·abs(xi − Xbar)
};

dialogue_sums table_sums(const tesu_type& x)
{
    dialogue_sums s;
    s.n = x.alldata;
    s.xbar = x.alldata != 0;
    // Has to come before the loop, since every term of the absolute sum is taken about this mean.
    // Without observations it stays 0, and the rows and the total then leave the deviation columns
    // blank.
    s.mean = s.xbar ? static_cast<ext>(x.sum) / s.n : 0;
    for (int i = 0; i < x.nbaze; ++i) {
        const baze_type& b = x.baze[i];
        s.fi += b.fi;
        // Widening fi first makes the whole product 128 bits wide, as the multiplications run from
        // left to right.
        s.fx += int128{b.fi} * b.xi;
        s.fx2 += int128{b.fi} * b.xi * b.xi;
        s.absolute += static_cast<ext>(b.fi) * std::fabs(static_cast<ext>(b.xi) - s.mean);
    }
    return s;
}

std::string whole(int128 v, bool leads = false) { return exact_number(v, 0, leads); }

// A number a result is computed from, at the decimals it needs for that result.
std::string number(ext v, const std::string& result, bool leads = false)
{
    // At least four decimals, and more where number_decimals asks for them, so that a reader who
    // works the line out again from the printed numbers can arrive at the printed result.
    return sheet_number(v, std::max(table_decimals, number_decimals(v, result)), leads);
}

std::string exact_result(ext v) { return sheet_fixed(v, result_decimals); }

std::string screen_text(float v) { return format("%3.2f", static_cast<double>(v)); }

// The result as exact arithmetic gives it, and the screen's when single precision printed
// another.
void set_result(sheet_figure& f, ext exact, float screen)
{
    // Where exact arithmetic has no figure (from a negative count typed in), the screen's.
    if (!std::isfinite(exact) || !std::isfinite(screen)) {
        f.result = screen_text(screen);
        return;
    }
    // The texts are compared, not the values: 12.3441 against 12.3439 both print 12.34 and leave
    // no remark. The remark is appended, so a caller that has words of its own to say first puts
    // them in front after this call.
    f.result = sheet_fixed(exact, result_decimals);
    if (f.result != screen_text(screen))
        f.remark += "; the screen shows " + screen_text(screen) + ", rounded in single precision";
}

// Leaves the result empty and lets the remark carry the reason. The numbers may be empty too,
// where there is nothing useful to put into the formula.
sheet_figure undefined(const char* name, const char* formula, std::string numbers, const std::string& why)
{
    return {name, formula, std::move(numbers), "", ": undefined, " + why};
}

const std::string by_n = "a division by n = 0";

sheet_figure r_line(const tesu_type& x)
{
    // A count below 0 is turned away here as well as 0, for neither has a smallest and a biggest
    // observation.
    if (x.alldata <= 0)
        return undefined("R", "biggest \u2212 smallest", "", "there are no observations");
    // The range is a whole number, so it is taken from the record as it is, with no rounding to
    // compare.
    return {"R", "biggest \u2212 smallest", whole(x.biggest_data, true) + " \u2212 " + whole(x.smallest_data),
            std::to_string(x.r), ""};
}

sheet_figure xbar_line(const tesu_type& x, const dialogue_figures& defined, const dialogue_sums& s)
{
    if (!defined.xbar)
        return undefined("Xbar", "sum / n", whole(x.sum, true) + " / 0", by_n);
    sheet_figure f{"Xbar", "sum / n", whole(x.sum, true) + " / " + whole(x.alldata), "", ""};
    set_result(f, s.mean, x.xbar);
    // The line's own words go in front of what set_result may have added about the screen.
    f.remark = "; the raw mean, which D and CU use" + f.remark;
    return f;
}

// The mean of the grouped table: Σ fi·xi over every observation entered, as S2 takes it.
sheet_figure grouped_mean_line(const tesu_type& x, const dialogue_sums& s)
{
    const char* formula = "\u03a3 fi\u00b7xi / n";
    // No flag covers Xg, so the count is tested here. The result is not compared with the screen,
    // which has no Xg in its summary line.
    if (x.alldata == 0)
        return undefined("Xg", formula, whole(s.fx, true) + " / 0", by_n);
    return {"Xg", formula, whole(s.fx, true) + " / " + whole(x.alldata),
            exact_result(static_cast<ext>(s.fx) / static_cast<ext>(x.alldata)),
            "; the grouped mean, which S2 and S use"};
}

sheet_figure d_line(const tesu_type& x, const dialogue_figures& defined, const dialogue_sums& s)
{
    const char* formula = "\u03a3 fi\u00b7abs(xi \u2212 Xbar) / n";
    if (!defined.d)
        return undefined("D", formula, "", by_n);
    // The quotient is worked out first, because its printed text decides how many decimals the sum
    // above the line is given.
    sheet_figure f{"D", formula, number(s.absolute, exact_result(s.absolute / s.n), true) + " / " + whole(x.alldata),
                   "", ""};
    set_result(f, s.absolute / s.n, x.d);
    return f;
}

// Whether the exact S2 exists: n above 1 (a count below 0 is typed in, not counted).
bool exact_s2_defined(const tesu_type& x) { return x.alldata > 1; }

// The formula of S2 with numerator and denominator multiplied by n, which leaves a single division
// of whole numbers. With fi 2 and 1 at xi 2 and 5, n = 3, Σ fi·xi = 9 and Σ fi·xi² = 33: (3·33 −
// 81) / (3·2) = 3. It needs n above 1, so callers ask exact_s2_defined first.
ext exact_s2(const tesu_type& x, const dialogue_sums& s)
{
    const int128 n = x.alldata;
    return static_cast<ext>(n * s.fx2 - s.fx * s.fx) / static_cast<ext>(n * (n - 1));
}

sheet_figure s2_line(const tesu_type& x, const dialogue_figures& defined, const dialogue_sums& s)
{
    const char* formula = "(\u03a3 fi\u00b7xi\u00b2 \u2212 (\u03a3 fi\u00b7xi)\u00b2 / n) / (n \u2212 1)";
    // Built before the test because the undefined line for n = 1 shows these numbers too. For n =
    // 0 they are left out, as the inner division already has no value.
    const std::string numbers = "(" + whole(s.fx2, true) + " \u2212 " + whole(s.fx) + "\u00b2 / " + whole(x.alldata) +
                                ") / " + whole(int128{x.alldata} - 1);
    if (!defined.s2)
        return x.alldata == 0 ? undefined("S2", formula, "", by_n)
                              : undefined("S2", formula, numbers, "a division by n \u2212 1 = 0");
    sheet_figure f{"S2", formula, numbers, "", ""};
    if (!exact_s2_defined(x)) {
        // Only without a class does the classic sum, a term per class, get past n <= 1: it
        // has no term, so it divides by nothing, which the line's numbers must not hide.
        f.result = screen_text(x.s2);
        f.remark = "; with no class the classic sum has no term and divides by nothing";
    } else
        set_result(f, exact_s2(x, s), x.s2);
    return f;
}

sheet_figure s_line(const tesu_type& x, const dialogue_figures& defined, const dialogue_sums& s)
{
    if (!defined.s)
        return undefined("S", "sqrt(S2)", "", "as S2 is");
    // Where S2 has no exact value, both it and its root are shown from the record, as s2_line
    // does.
    if (!exact_s2_defined(x))
        return {"S", "sqrt(S2)", "sqrt(" + number(x.s2, screen_text(x.s)) + ")", screen_text(x.s), ""};
    const ext s2 = exact_s2(x, s);
    sheet_figure f{"S", "sqrt(S2)", "sqrt(" + number(s2, exact_result(std::sqrt(s2))) + ")", "", ""};
    set_result(f, std::sqrt(s2), x.s);
    return f;
}

sheet_figure cu_line(const tesu_type& x, const dialogue_figures& defined, const dialogue_sums& s)
{
    // The tests go from cause to effect, so that the reason given is the first one: S missing,
    // then Xbar missing, and only then a mean of 0.
    if (!defined.s)
        return undefined("CU", "S / Xbar", "", "as S is");
    if (!defined.xbar)
        return undefined("CU", "S / Xbar", "", "as Xbar is");
    // Needed before the last test, since the undefined line prints S over 0 as well.
    const ext exact_s = exact_s2_defined(x) ? std::sqrt(exact_s2(x, s)) : static_cast<ext>(x.s);
    // There is no quotient to take the decimals from, so a text with the usual two decimals stands
    // in for it.
    if (!defined.cu)
        return undefined("CU", "S / Xbar", number(exact_s, "0.00", true) + " / 0", "a division by Xbar = 0");
    const std::string cu = exact_result(exact_s / s.mean);
    sheet_figure f{"CU", "S / Xbar", number(exact_s, cu, true) + " / " + number(s.mean, cu), "", ""};
    set_result(f, exact_s / s.mean, x.cu);
    return f;
}

sheet_figure mo_line(const tesu_type& x, const dialogue_figures& defined)
{
    const char* formula = "L + d1 / (d1 + d2) \u00b7 c";
    // Has to be tested before the mode's index is used: without a class there is no row to point
    // at.
    if (!defined.mod)
        return undefined("Mo", formula, "",
                         x.nbaze == 0 ? "there is no class: a division by d1 + d2 = 0"
                                      : "every class is empty: a division by d1 + d2 = 0");
    // The class compute_mod placed Mo in.
    const auto m = static_cast<int>(defined.mode.index);
    const baze_type& b = x.baze[m];
    // The neighbours' frequencies come from the mode record, not from the rows beside m, so the
    // first and last class need no case of their own here.
    const auto before = static_cast<int>(defined.mode.before);
    const auto after = static_cast<int>(defined.mode.after);
    const int d1 = b.fi - before;
    const int d2 = b.fi - after;
    // Both limits belong to the class: 4-6 is 3 wide.
    const int c = int32{b.to} - b.from + 1;
    sheet_figure f{"Mo", formula,
                   whole(b.from, true) + " + " + whole(d1) + " / (" + whole(d1) + " + " + whole(d2) + ") \u00b7 " +
                       whole(c),
                   "", ""};
    // L is the class start itself, not a boundary half a unit below. For class 4-6 with fi = 5, 2
    // before and 3 after, d1 = 3, d2 = 2 and c = 3, which gives 4 + 3/5 · 3 = 5.8. The cast makes
    // the division a real one; in whole numbers 3/5 would be 0.
    set_result(f, b.from + static_cast<ext>(d1) / (d1 + d2) * c, x.mod);
    f.remark = format("; class %d (%d-%d), d1 = %d \u2212 %d and d2 = %d \u2212 %d", m, b.from, b.to, b.fi, before,
                      b.fi, after) +
               f.remark;
    return f;
}

// The cells have to stay in the order of the headings from class_table_columns. The two deviations
// are blank without a mean, and si is the record's own figure as the screen prints it, not worked
// out again.
std::vector<std::string> table_row(const tesu_type& x, int i, const dialogue_sums& s, const dialogue_figures& defined)
{
    const baze_type& b = x.baze[i];
    const ext deviation = std::fabs(static_cast<ext>(b.xi) - s.mean);
    return {std::to_string(i),
            format("%d-%d", b.from, b.to),
            std::to_string(b.xi),
            std::to_string(b.fi),
            whole(int128{b.fi} * b.xi, true),
            whole(int128{b.fi} * b.xi * b.xi, true),
            s.xbar ? sheet_fixed(deviation, table_decimals) : "",
            s.xbar ? sheet_fixed(b.fi * deviation, table_decimals) : "",
            std::to_string(b.gi),
            defined.si ? screen_text(b.si) : ""};
}

std::vector<std::string> notes(const tesu_type& x, const unfiled_type& unfiled, const dialogue_figures& defined,
                               const dialogue_sums& s)
{
    const auto noted = static_cast<int>(limits::noted_values);
    std::vector<std::string> text;
    if (x.alldata == 0)
        text.emplace_back("There are no observations.");
    if (unfiled.count > 0) {
        std::string note = unfiled.count == 1 ? "1 observation lies in no class:"
                                              : std::to_string(unfiled.count) + " observations lie in no class:";
        // Stops at the end of the unfiled values or at the limit of those noted, whichever comes
        // first. When there are more than the limit, the sentence ends in dots instead of a full
        // stop.
        for (int k = 0; k < unfiled.count && k < noted; ++k)
            note += ' ' + std::to_string(unfiled.first[k]);
        note += unfiled.count > noted ? " ..." : ".";
        note += unfiled.count == 1 ? " It counts" : " They count";
        note += " in n and Xbar but in no fi, so n = " + std::to_string(x.alldata) +
                " while \u03a3 fi = " + whole(s.fi) + ".";
        text.push_back(note);
    }
    // Explains the blank si column, so it is left out when there are no rows.
    if (!defined.si && x.nbaze > 0)
        text.emplace_back("si = fi / n is undefined: a division by n = 0.");
    return text;
}

}  // namespace

sheet dialogue_sheet(const tesu_type& x, const dialogue_figures& defined, const unfiled_type& unfiled,
                     const std::string& input_name)
{
    const dialogue_sums s = table_sums(x);
    sheet sh;
    sh.heading = "Worked sheet: " + markdown_escaped(input_name) + ", the classes of the dialogue";
    sh.intro.push_back(
        std::to_string(x.nbaze) + (x.nbaze == 1 ? " class" : " classes") +
        " as entered, with the classic figures: each midpoint xi = (start + end) / 2 cut to a whole number, "
        "the mode placed from the class start L with c = end \u2212 start + 1, and every figure in single "
        "precision as the screen prints it. n counts every observation entered.");
    sh.columns = class_table_columns(false);
    for (int i = 0; i < x.nbaze; ++i)
        sh.rows.push_back(table_row(x, i, s, defined));
    // Stops after the absolute deviations: gi and si have no total.
    sh.rows.push_back({"total", "", "", whole(s.fi), whole(s.fx, true), whole(s.fx2, true), "",
                       s.xbar ? sheet_fixed(s.absolute, table_decimals) : ""});
    sh.notes = notes(x, unfiled, defined, s);
    // Each line follows those its numbers come from: D after Xbar, S2 after Xg, S after S2, and CU
    // after S and Xbar.
    sh.figures = {r_line(x),
                  xbar_line(x, defined, s),
                  grouped_mean_line(x, s),
                  mo_line(x, defined),
                  d_line(x, defined, s),
                  s2_line(x, defined, s),
                  s_line(x, defined, s),
                  cu_line(x, defined, s)};
    return sh;
}

}  // namespace groupstat

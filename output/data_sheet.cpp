/*
 * Builds the worked sheet: a table of classes with their products and deviations, then each figure
 * as a formula, the numbers put into it and its result. data_sheet runs table_sums first, because
 * the rows, the total and the figure lines all quote its sums. Results mostly come from the data
 * table as already computed, and the sheet only writes the working beside them. Products,
 * boundaries and widths travel as exact_value, an integer with a decimal scale plus an
 * approximation that takes over when the integer is lost. An undefined figure arrives as NaN and
 * gets a remark in place of a result.
 */
#include "output/data_sheet.h"

#include <cmath>
#include <optional>

#include "base/format.h"
#include "output/data_screen.h"
#include "output/outside_values.h"
#include "output/sheet_numbers.h"

namespace groupstat {

namespace {

using ext = long double;

// A sum at the data's unit: exact in whole parts of 10^-scale while 128 bits hold it.
struct exact_value {
    // Empty once a step has overflowed or left the range; 15 at scale 1 stands for 1.5.
    std::optional<int128> units;
    int scale = 0;
    // Kept up to date beside the units, so there is a value to print when they are empty.
    ext approx = 0;
};

// Turns a whole number held as long double into an integer, or gives nothing from 2^62 up. The
// cast drops a fraction, so callers double half units first.
std::optional<int128> whole_units(ext v)
{
    constexpr ext limit = 0x1p62L;
    // Written as a negated comparison so that NaN, which compares false, is turned away too.
    if (!(std::fabs(v) < limit))
        return std::nullopt;
    return static_cast<int128>(static_cast<std::int64_t>(v));
}

// An empty factor or an overflow gives an empty product, so a chain of calls needs one check at
// its end.
std::optional<int128> times(std::optional<int128> a, std::optional<int128> b)
{
    int128 product = 0;
    if (!a || !b || __builtin_mul_overflow(*a, *b, &product))
        return std::nullopt;
    return product;
}

// Adds a term of the same scale; the scales are not compared, so the caller must set them alike.
// Once the units are empty they stay empty, and only the approximation goes on growing.
void add(exact_value& sum, const exact_value& term)
{
    sum.approx += term.approx;
    if (sum.units && term.units && !__builtin_add_overflow(*sum.units, *term.units, &*sum.units))
        return;
    // The builtin stores the wrapped sum even when it reports an overflow, so the units must be
    // dropped here.
    sum.units.reset();
}

// A negative exact value is put in brackets unless it leads its expression, so that it can follow
// a minus sign: 3 − (-2).
std::string value_text(const exact_value& v, int least, int decimals, bool leads = false)
{
    if (v.units)
        return leads || *v.units >= 0 ? exact_text(*v.units, v.scale, least)
                                      : "(" + exact_text(*v.units, v.scale) + ")";
    return sheet_number(v.approx, decimals, leads);
}

// fi·xi and fi·xi² of a class: xi is (L + U) / 2 in units, so a multiple of half a unit.
struct class_products {
    exact_value fx, fx2;
};

// Halves are avoided by multiplying by 5 and moving one decimal place. Three observations in a
// class from 0 to 1, with no decimals, have L + U = 1: fi·xi is 3·1·5 = 15 at scale 1, or 1.5, and
// fi·xi² is 3·1·1·25 = 75 at scale 2, or 0.75.
class_products products(const data_class& c, int decimals)
{
    const std::optional<int128> twice = whole_units(c.lower_units + c.upper_units);
    const auto fi = std::optional<int128>(static_cast<int128>(c.fi));
    const ext f = static_cast<ext>(c.fi);
    const ext xi = static_cast<ext>(c.xi);
    return {{times(times(fi, twice), 5), decimals + 1, f * xi},
            {times(times(times(fi, twice), twice), 25), 2 * decimals + 2, f * xi * xi}};
}

struct data_sums {
    // The units start at zero, not empty, because add never fills empty units again.
    exact_value fx{int128{0}, 0, 0}, fx2{int128{0}, 0, 0};
    ext absolute = 0;  // Σ fi·abs(xi − Xg)
    // abs(xi − Xg) by class index, in the data's own measure and not in units.
    std::vector<ext> deviations;
};

// Takes two passes over the classes, since the deviations need the finished grouped mean. n must
// not be zero, as the mean divides by it.
data_sums table_sums(const data_table& t)
{
    data_sums s;
    // These must match the scales products gives its terms, or add would mix different powers of
    // ten.
    s.fx.scale = t.decimals + 1;
    s.fx2.scale = 2 * t.decimals + 2;
    const ext unit = 1 / power_of_ten(t.decimals);
    const ext n = static_cast<ext>(t.n);
    // About the grouped mean Xg, from the exact origin, as the figures are computed.
    ext shifted_xg = 0;
    // Midpoints are taken relative to the origin, so large values lying close together do not use
    // up the precision on digits they share.
    for (const data_class& c : t.classes)
        shifted_xg += static_cast<ext>(c.fi) * ((c.lower_units + c.upper_units) / 2 - t.origin_units);
    shifted_xg /= n;
    for (const data_class& c : t.classes) {
        const class_products p = products(c, t.decimals);
        add(s.fx, p.fx);
        add(s.fx2, p.fx2);
        // The origin is taken from both the midpoint and the mean, so it cancels out; the factor
        // then turns units into the data's measure.
        const ext deviation = std::fabs((c.lower_units + c.upper_units) / 2 - t.origin_units - shifted_xg) * unit;
        s.deviations.push_back(deviation);
        s.absolute += static_cast<ext>(c.fi) * deviation;
    }
    return s;
}

// A boundary or a width, exact where 128 bits hold it.
exact_value units_value(std::optional<int128> units, int scale, ext approx) { return {units, scale, approx}; }

// The boundary L − 1/2 is (2L − 1)·5 at one decimal more. For L = 10 at one decimal, the limit
// 1.0, that is 19·5 = 95 at scale 2, or 0.95.
exact_value lower_boundary(const data_class& c, int decimals)
{
    return units_value(times(whole_units(2 * c.lower_units - 1), 5), decimals + 1, c.lower);
}

// Both limits belong to the class, hence the added 1: limits 0 and 1 give a width of 2, the same
// as the distance from -0.5 to 1.5 used as the approximation.
exact_value class_width(const data_class& c, int decimals)
{
    return units_value(whole_units(c.upper_units - c.lower_units + 1), decimals,
                       static_cast<ext>(c.upper) - static_cast<ext>(c.lower));
}

std::string limits_text(const data_table& t, const data_class& c)
{
    return sheet_fixed(c.from, t.decimals) + "-" + sheet_fixed(c.to, t.decimals);
}

// The index counts from 0, like the first cell of class_row, so a reader can find the class in the
// table.
std::string class_remark(const data_table& t, std::size_t i)
{
    return "; class " + std::to_string(i) + " (" + limits_text(t, t.classes[i]) + ")";
}

// A number the result is computed from, at the decimals it needs.
std::string number(ext value, const std::string& result, bool leads = false)
{
    return sheet_number(value, number_decimals(value, result), leads);
}

std::string number(const exact_value& value, const std::string& result, bool leads = false)
{
    return value_text(value, 0, number_decimals(value.approx, result), leads);
}

// Mo of classes of unequal widths: d1 and d2 are differences of frequency densities.
sheet_figure mo_line_by_density(const data_table& t)
{
    const char* formula = "L + d1 / (d1 + d2) \u00b7 W";
    const std::size_t m = t.mode.index;
    const data_class& c = t.classes[m];
    const auto width_units = [&](std::size_t i) { return t.classes[i].upper_units - t.classes[i].lower_units + 1; };
    const auto density = [&](std::size_t i) { return static_cast<ext>(t.classes[i].fi) / width_units(i); };
    // Writes a density as an unreduced fraction, 6/2 for instance, so that the remark shows the
    // count and the width themselves.
    const auto density_text = [&](std::size_t i) {
        const long double w = width_units(i);
        return std::to_string(t.classes[i].fi) + "/" +
               (w < 0x1p62L ? exact_text(static_cast<int128>(w), 0) : sheet_number(w, 0));
    };
    // A neighbour missing at either end counts as density 0. If the modal class has 6 in width 2,
    // the one before 4 in width 4 and the one after 2 in width 1, the densities are 3, 1 and 2, so
    // d1 = 2 and d2 = 1.
    const ext d1 = density(m) - (m == 0 ? 0 : density(m - 1));
    const ext d2 = density(m) - (m + 1 == t.classes.size() ? 0 : density(m + 1));
    const std::string result = figure_result(t.mod, t.decimals);
    const std::string numbers = number(lower_boundary(c, t.decimals), result, true) + " + " + number(d1, result) +
                                " / (" + number(d1, result) + " + " + number(d2, result) + ") \u00b7 " +
                                number(class_width(c, t.decimals), result);
    if (std::isnan(t.mod))
        return {"Mo", formula, numbers, "", ": undefined, a division by d1 + d2 = 0"};
    sheet_figure f{"Mo", formula, numbers, result, ""};
    f.remark = class_remark(t, m) + ", the densest (fi per unit): d1 = " + density_text(m) + " \u2212 " +
               (m == 0 ? "0" : density_text(m - 1)) + " and d2 = " + density_text(m) + " \u2212 " +
               (m + 1 == t.classes.size() ? "0" : density_text(m + 1));
    return f;
}

// Works Mo out from plain counts, or hands over to mo_line_by_density when the mode was chosen by
// density. The neighbours' counts come from t.mode: with 8 in the class, 5 before and 6 after, d1
// = 3 and d2 = 2, so Mo lies 3/5 of the width above L.
sheet_figure mo_line(const data_table& t)
{
    if (t.mode.by_density)
        return mo_line_by_density(t);
    const char* formula = "L + d1 / (d1 + d2) \u00b7 W";
    const std::size_t m = t.mode.index;
    const data_class& c = t.classes[m];
    const auto before = static_cast<std::uint64_t>(t.mode.before);
    const auto after = static_cast<std::uint64_t>(t.mode.after);
    // Subtracted as 128-bit signed numbers, so a neighbour larger than fi gives a negative
    // difference and no unsigned wrap.
    const auto d1 = static_cast<int128>(c.fi) - before;
    const auto d2 = static_cast<int128>(c.fi) - after;
    const std::string result = figure_result(t.mod, t.decimals);
    const std::string numbers = number(lower_boundary(c, t.decimals), result, true) + " + " + exact_text(d1, 0) +
                                " / (" + exact_text(d1, 0) + " + " + exact_text(d2, 0) + ") \u00b7 " +
                                number(class_width(c, t.decimals), result);
    if (std::isnan(t.mod))
        return {"Mo", formula, numbers, "", ": undefined, a division by d1 + d2 = 0"};
    sheet_figure f{"Mo", formula, numbers, result, ""};
    f.remark = class_remark(t, m) + ", d1 = " + std::to_string(c.fi) + " \u2212 " + std::to_string(before) +
               " and d2 = " + std::to_string(c.fi) + " \u2212 " + std::to_string(after);
    return f;
}

// Me, Q1 or Q3: p n as the formula writes it and exactly, in hundredths of n.
sheet_figure quantile_line(const data_table& t, const char* name, const char* formula, int hundredths, double value,
                           std::size_t k)
{
    // F, the count below the class, is the gi of the class before it, and 0 for the first class.
    const std::uint64_t before = k == 0 ? 0 : t.classes[k - 1].gi;
    const data_class& c = t.classes[k];
    const std::string result = figure_result(value, t.decimals);
    const std::string numbers = number(lower_boundary(c, t.decimals), result, true) + " + (" +
                                exact_text(static_cast<int128>(t.n) * hundredths, 2) + " \u2212 " +
                                std::to_string(before) + ") / " + std::to_string(c.fi) + " \u00b7 " +
                                number(class_width(c, t.decimals), result);
    sheet_figure f{name, formula, numbers, result, ""};
    f.remark = class_remark(t, k);
    return f;
}

// Xbar from the raw sum, Xg from the grouped one: the two means beside each other.
void mean_lines(const data_table& t, const data_sums& s, std::vector<sheet_figure>& lines)
{
    const int d = t.decimals;
    const std::string n = std::to_string(t.n);
    lines.push_back({"Xbar", "sum / n", sheet_number(t.sum, d, true) + " / " + n, figure_result(t.xbar, d),
                     "; the observations' mean, which their own D and CU use"});
    // Divided here from the same sum the line shows; its text is needed first, because it helps
    // decide how many decimals the sum is written with.
    const std::string grouped_mean = figure_result(s.fx.approx / static_cast<ext>(t.n), d);
    lines.push_back({"Xg", "\u03a3 fi\u00b7xi / n",
                     value_text(s.fx, 0, number_decimals(s.fx.approx, grouped_mean), true) + " / " + n, grouped_mean,
                     "; the grouped mean, which the grouped D, S2, S and CU use"});
}

// S2, S and CU, each undefined where what it comes from is.
void spread_lines(const data_table& t, const data_sums& s, std::vector<sheet_figure>& lines)
{
    const int d = t.decimals;
    const std::string n = std::to_string(t.n);
    const char* s2_formula = "(\u03a3 fi\u00b7xi\u00b2 \u2212 (\u03a3 fi\u00b7xi)\u00b2 / n) / (n \u2212 1)";
    const std::string s2 = figure_result(t.s2, d);
    const std::string s2_numbers = "(" + number(s.fx2, s2, true) + " \u2212 " + number(s.fx, s2) + "\u00b2 / " + n +
                                   ") / " + std::to_string(t.n - 1);
    // With one observation S2 divides by 0. S and CU rest on it, so all three lines are written as
    // undefined and the rest is skipped.
    if (std::isnan(t.s2)) {
        lines.push_back({"S2", s2_formula, s2_numbers, "", ": undefined, a division by n \u2212 1 = 0"});
        lines.push_back({"S", "sqrt(S2)", "", "", ": undefined, as S2 is"});
        lines.push_back({"CU", "S / Xg", "", "", ": undefined, as S is"});
        return;
    }
    lines.push_back({"S2", s2_formula, s2_numbers, s2, ""});
    const std::string sd = figure_result(t.s, d);
    lines.push_back({"S", "sqrt(S2)", "sqrt(" + number(t.s2, sd) + ")", sd, ""});
    // Without a CU there is no result to choose the decimals by, so the text of S takes its place.
    const std::string cu = std::isnan(t.cu) ? sd : figure_result(t.cu, d);
    const std::string cu_numbers = number(t.s, cu, true) + " / " + number(t.xg, cu);
    if (std::isnan(t.cu))
        lines.push_back({"CU", "S / Xg", cu_numbers, "", ": undefined, a division by Xg = 0"});
    else
        lines.push_back({"CU", "S / Xg", cu_numbers, cu, ""});
}

// A quantile of the observations (type 7): between the sorted values at the places
// (n - 1) p + 1 lies between, counted from 1.
sheet_figure raw_quantile_line(const data_table& t, const char* name, int quarters, const double (&at)[2], double value)
{
    // The place is counted in quarters to stay in integers. For Q1 of 12 observations it is 11: 11
    // / 4 + 1 gives k = 3, and the remainder 3 gives h = 0.75, between the third and fourth
    // values.
    const std::uint64_t h4 = (t.n - 1) * static_cast<std::uint64_t>(quarters);
    const std::uint64_t k = h4 / 4 + 1;
    const std::string fraction = exact_text(static_cast<int128>(h4 % 4) * 25, 2);
    const std::string result = figure_result(value, t.decimals);
    const std::string p = quarters == 2 ? "1/2" : quarters == 1 ? "1/4" : "3/4";
    const std::string formula = "x(k) + h\u00b7(x(k+1) \u2212 x(k)), k + h at (n \u2212 1)\u00b7" + p + " + 1";
    const std::string numbers = number(at[0], result, true) + " + " + fraction + "\u00b7(" + number(at[1], result) +
                                " \u2212 " + number(at[0], result) + ")";
    // Only a single observation needs the cap: k is then 1 and there is no second value, so x(1)
    // is named twice.
    return {name, formula, numbers, result,
            "; x(" + std::to_string(k) + ") and x(" + std::to_string(std::min(k + 1, t.n)) +
                ") of the sorted observations, h = " + fraction};
}

// The observations' own figures, each set whole: about their own mean Xbar.
void raw_lines(const data_table& t, std::vector<sheet_figure>& lines)
{
    const raw_figures& r = t.raw;
    // An empty table must stop here, because n - 1 in raw_quantile_line is unsigned and would
    // wrap.
    if (!r.known || t.n == 0)
        return;
    const int d = t.decimals;
    const std::string n = std::to_string(t.n);
    lines.push_back(raw_quantile_line(t, "raw Me", 2, r.median_at, r.median));
    lines.push_back(raw_quantile_line(t, "raw Q1", 1, r.q1_at, r.q1));
    lines.push_back(raw_quantile_line(t, "raw Q3", 3, r.q3_at, r.q3));
    const std::string dev = figure_result(r.d, d);
    lines.push_back({"raw D", "\u03a3 abs(x \u2212 Xbar) / n", number(r.deviations, dev, true) + " / " + n, dev, ""});
    // The quantiles and D are already written and stay; unlike spread_lines, this leaves S2, S and
    // CU out without a remark.
    if (std::isnan(r.s2))
        return;
    const std::string s2 = figure_result(r.s2, d);
    lines.push_back({"raw S2", "(\u03a3 x\u00b2 \u2212 (\u03a3 x)\u00b2 / n) / (n \u2212 1)",
                     "(" + number(r.squares, s2, true) + " \u2212 " + number(t.sum, s2) + "\u00b2 / " + n + ") / " +
                         std::to_string(t.n - 1),
                     s2, ""});
    const std::string sd = figure_result(r.s, d);
    lines.push_back({"raw S", "sqrt(raw S2)", "sqrt(" + number(r.s2, sd) + ")", sd, ""});
    if (std::isnan(r.cu))
        lines.push_back({"raw CU", "raw S / Xbar", "", "", ": undefined, a division by Xbar = 0"});
    else
        lines.push_back({"raw CU", "raw S / Xbar",
                         number(r.s, figure_result(r.cu, d), true) + " / " + number(t.xbar, figure_result(r.cu, d)),
                         figure_result(r.cu, d), ""});
}

std::vector<sheet_figure> figure_lines(const data_table& t, const data_sums& s)
{
    const int d = t.decimals;
    const std::string n = std::to_string(t.n);
    std::vector<sheet_figure> lines;
    // R is exact at the unit, as its two limits are.
    lines.push_back({"R", "biggest \u2212 smallest",
                     sheet_number(t.biggest, d, true) + " \u2212 " + sheet_number(t.smallest, d),
                     sheet_fixed(static_cast<ext>(t.biggest) - t.smallest, d), ""});
    mean_lines(t, s, lines);
    lines.push_back(mo_line(t));
    const std::string mean_deviation = figure_result(t.d, d);
    lines.push_back({"D", "\u03a3 fi\u00b7abs(xi \u2212 Xg) / n", number(s.absolute, mean_deviation, true) + " / " + n,
                     mean_deviation, ""});
    spread_lines(t, s, lines);
    // The hundredths must agree with the fraction in the formula text: 50 for n/2, 25 for n/4 and
    // 75 for 3n/4.
    lines.push_back(quantile_line(t, "Me", "L + (n/2 \u2212 F) / f \u00b7 W", 50, t.median, t.median_class));
    lines.push_back(quantile_line(t, "Q1", "L + (n/4 \u2212 F) / f \u00b7 W", 25, t.q1, t.q1_class));
    lines.push_back(quantile_line(t, "Q3", "L + (3n/4 \u2212 F) / f \u00b7 W", 75, t.q3, t.q3_class));
    raw_lines(t, lines);
    return lines;
}

// One sentence for each kind of value left out of the classes; a count of zero adds nothing, so
// the list may be empty.
std::vector<std::string> notes(const data_table& t)
{
    std::vector<std::string> text;
    if (t.outside > 0) {
        std::string note = plural(t.outside, "observation lies", "observations lie") +
                           " outside the breaks:" + outside_values_text(t) + ".";
        note += t.outside == 1 ? " It is" : " They are";
        note += " in no class and in no figure.";
        text.push_back(note);
    }
    if (t.missing > 0)
        text.push_back(plural(t.missing, "missing value was", "missing values were") + " skipped.");
    if (t.bad > 0)
        text.push_back(plural(t.bad, "value that is not a number was", "values that are not numbers were") +
                       " skipped.");
    return text;
}

// The cells follow the order of class_table_columns, so a column added or moved there must change
// here and in the total row. s must come from the same table, as its deviations are read by class
// index.
std::vector<std::string> class_row(const data_table& t, std::size_t i, const data_sums& s, int deviation_decimals)
{
    const data_class& c = t.classes[i];
    const class_products p = products(c, t.decimals);
    const int d = t.decimals;
    return {std::to_string(i),
            limits_text(t, c),
            sheet_fixed(c.lower, d + 1) + " to " + sheet_fixed(c.upper, d + 1),
            bounded_number(midpoint_text(c, d), c.xi),
            std::to_string(c.fi),
            value_text(p.fx, d, deviation_decimals, true),
            value_text(p.fx2, d, deviation_decimals, true),
            sheet_fixed(s.deviations[i], deviation_decimals),
            sheet_fixed(static_cast<ext>(c.fi) * s.deviations[i], deviation_decimals),
            std::to_string(c.gi),
            sheet_fixed(c.si, 4)};
}

}  // namespace

sheet data_sheet(const data_table& t, const std::string& classes_made, const std::string& input_name)
{
    const data_sums s = table_sums(t);
    // One setting for the product and deviation columns and their totals, chosen from the sum
    // behind D and the text of D.
    const int deviation_decimals = number_decimals(s.absolute, figure_result(t.d, t.decimals));
    sheet sh;
    const std::string unit = sheet_fixed(1 / power_of_ten(t.decimals), t.decimals);
    sh.heading = "Worked sheet: " + markdown_escaped(input_name) + ", " + classes_made + ", unit " + unit;
    sh.intro.push_back(plural(t.classes.size(), "class", "classes") + " at the unit of measurement " + unit +
                       ", with the textbook figures: each class from its lower limit L to its upper limit U, "
                       "its boundaries half a unit outside, its midpoint xi = (L + U) / 2 exactly; the mode and "
                       "the quartiles interpolated between the boundaries; every figure in double precision. "
                       "n = \u03a3 fi counts the observations in a class.");
    sh.columns = class_table_columns(true);
    for (std::size_t i = 0; i < t.classes.size(); ++i)
        sh.rows.push_back(class_row(t, i, s, deviation_decimals));
    // The empty cells keep each total under its own column: midpoints and single deviations have
    // no useful sum. The row ends at fi·abs(xi − Xg), as gi and Si are not totalled.
    sh.rows.push_back({"total", "", "", "", std::to_string(t.n), value_text(s.fx, t.decimals, deviation_decimals, true),
                       value_text(s.fx2, t.decimals, deviation_decimals, true), "",
                       sheet_fixed(s.absolute, deviation_decimals)});
    sh.notes = notes(t);
    sh.figures = figure_lines(t, s);
    return sh;
}

}  // namespace groupstat

// Every figure is a ratio of whole numbers in units of the table: computed exactly (in 128
// bits for the columns where the limits fit, with GMP otherwise) and rounded once.
#include "data/collecting/table_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <span>
#include <vector>

#include "base/exact_ratio.h"

namespace groupstat {

namespace {

using ext = long double;
constexpr double undefined = std::numeric_limits<double>::quiet_NaN();

// Limits in units within this have their columns computed in 128 bits.
constexpr ext small_units = 0x1p63L;

// L, U, the boundaries half a unit outside and the midpoint, at the unit 1 / per_unit;
// Whole is int128 or mpz_class.
template <class Whole>
void fill_limits(data_class& c, const Whole& lower, const Whole& upper, const Whole& per_unit)
{
    c.from = nearest_double(lower, per_unit);
    c.to = nearest_double(upper, per_unit);
    c.lower = nearest_double(Whole(2 * lower - 1), Whole(2 * per_unit));
    c.upper = nearest_double(Whole(2 * upper + 1), Whole(2 * per_unit));
    c.xi = nearest_double(Whole(lower + upper), Whole(2 * per_unit));
}

void compute_columns(data_table& t)
{
    const std::int64_t per_unit = powers_of_ten64[t.decimals];
    std::uint64_t g = 0;
    for (data_class& c : t.classes) {
        if (std::fabs(c.lower_units) < small_units && std::fabs(c.upper_units) < small_units)
            fill_limits<int128>(c, static_cast<std::int64_t>(c.lower_units), static_cast<std::int64_t>(c.upper_units),
                                per_unit);
        else
            fill_limits<mpz_class>(c, exact_whole(c.lower_units), exact_whole(c.upper_units), mpz_class(per_unit));
        g += c.fi;
        c.gi = g;
        c.si = t.n == 0 ? undefined : nearest_double(static_cast<int128>(c.fi), static_cast<int128>(t.n));
    }
}

// The whole numbers the summary figures are ratios of: n, units per 1 and the sum of the
// observations as sum_p / sum_q, exactly.
struct exact_totals {
    mpz_class n;
    mpz_class per_unit;
    mpz_class sum_p;
    mpz_class sum_q;
};

exact_totals totals_of(const data_table& t)
{
    exact_totals e;
    e.n = static_cast<unsigned long>(t.n);
    e.per_unit = static_cast<long>(powers_of_ten64[t.decimals]);
    e.sum_p = t.sum_p;
    e.sum_q = t.sum_q;
    return e;
}

// L + U, twice the class's midpoint in units, into m: in place, as the sums over the
// classes below take no memory per class.
void twice_midpoint(mpz_class& m, const data_class& c)
{
    if (std::fabs(c.lower_units) < 0x1p62L && std::fabs(c.upper_units) < 0x1p62L)
        mpz_set_si(m.get_mpz_t(), static_cast<long>(c.lower_units) + static_cast<long>(c.upper_units));
    else
        m = exact_whole(c.lower_units) + exact_whole(c.upper_units);
}

// R = biggest - smallest: from the decimals as read where both are exact, else the one
// rounding of the difference of their doubles.
double range(const data_table& t)
{
    const decimal& b = t.biggest_read;
    const decimal& s = t.smallest_read;
    if (!b.exact || !s.exact)
        return t.biggest - t.smallest;
    const int scale = std::max(b.scale, s.scale);
    const int128 units =
        int128{b.mantissa} * power_of_ten128(scale - b.scale) - int128{s.mantissa} * power_of_ten128(scale - s.scale);
    return nearest_double(units, power_of_ten128(scale));
}

// The sum of fi (L + U), twice the sum of fi xi in units: Xg = that / (2 u' n).
mpz_class twice_grouped_sum(const data_table& t)
{
    mpz_class m;
    mpz_class sum = 0;
    for (const data_class& c : t.classes) {
        twice_midpoint(m, c);
        mpz_addmul_ui(sum.get_mpz_t(), m.get_mpz_t(), static_cast<unsigned long>(c.fi));
    }
    return sum;
}

// D = sum fi |xi - Xg| / n about the grouped mean: sum fi |n (L + U) - 2 sum fi xi| over
// the one denominator 2 u' n^2.
double mean_deviation(const data_table& t, const exact_totals& e, const mpz_class& twice_sum)
{
    mpz_class m;
    mpz_class term;
    mpz_class total = 0;
    for (const data_class& c : t.classes) {
        twice_midpoint(m, c);
        mpz_mul(term.get_mpz_t(), m.get_mpz_t(), e.n.get_mpz_t());
        mpz_sub(term.get_mpz_t(), term.get_mpz_t(), twice_sum.get_mpz_t());
        mpz_abs(term.get_mpz_t(), term.get_mpz_t());
        mpz_addmul_ui(total.get_mpz_t(), term.get_mpz_t(), static_cast<unsigned long>(c.fi));
    }
    return nearest_double(total, mpz_class(2 * e.per_unit * e.n * e.n));
}

// S2 = (sum fi xi^2 - (sum fi xi)^2 / n) / (n - 1) as p / q; then S and CU = S / Xg from
// it in extended precision.
void dispersion(data_table& t, const exact_totals& e, const mpz_class& sum)
{
    if (t.n <= 1) {
        t.s2 = t.s = t.cu = undefined;
        return;
    }
    mpz_class m;
    mpz_class term;
    mpz_class squares = 0;
    for (const data_class& c : t.classes) {
        twice_midpoint(m, c);
        mpz_mul(term.get_mpz_t(), m.get_mpz_t(), m.get_mpz_t());
        mpz_addmul_ui(squares.get_mpz_t(), term.get_mpz_t(), static_cast<unsigned long>(c.fi));
    }
    const mpz_class p = e.n * squares - sum * sum;
    const mpz_class q = 4 * e.per_unit * e.per_unit * e.n * (e.n - 1);
    t.s2 = nearest_double(p, q);
    const ext s = std::sqrt(nearest_long_double(p, q));
    t.s = static_cast<double>(s);
    t.cu = sgn(sum) == 0 ? undefined : static_cast<double>(s / nearest_long_double(sum, 2 * e.per_unit * e.n));
}

// Whether a cumulative frequency g reaches quarters / 4 of n.
bool reaches(std::uint64_t g, int quarters, std::uint64_t n)
{
    return static_cast<uint128>(g) * 4 >= static_cast<uint128>(n) * static_cast<unsigned>(quarters);
}

// The first class with observations whose cumulative frequency reaches quarters / 4 of n;
// the last class when none does.
std::size_t quantile_class(const data_table& t, int quarters)
{
    std::size_t k = 0;
    while (k + 1 < t.classes.size() && (t.classes[k].fi == 0 || !reaches(t.classes[k].gi, quarters, t.n)))
        ++k;
    return k;
}

// L + (p n - F) / f W in class k, p = quarters / 4, L the lower boundary and W the width,
// over the one denominator 8 u' f.
double quantile(const data_table& t, int quarters, std::size_t k, const mpz_class& per_unit)
{
    const data_class& c = t.classes[k];
    if (c.fi == 0 || !reaches(c.gi, quarters, t.n))
        return undefined;
    const mpz_class f = static_cast<unsigned long>(c.fi);
    const mpz_class before = static_cast<unsigned long>(k == 0 ? 0 : t.classes[k - 1].gi);
    const mpz_class lower = exact_whole(c.lower_units);
    const mpz_class width = exact_whole(c.upper_units) - lower + 1;
    const mpz_class ahead = quarters * mpz_class(static_cast<unsigned long>(t.n)) - 4 * before;
    return nearest_double(mpz_class(4 * f * (2 * lower - 1) + 2 * ahead * width), mpz_class(8 * per_unit * f));
}

// By density: d1 and d2 are the modal class's density less its neighbours' (0 beyond the
// ends), Mo = L + d1 / (d1 + d2) W, exact in rationals and rounded once.
double mode_by_density(const data_table& t, const mpz_class& per_unit)
{
    const std::size_t m = t.mode.index;
    const auto density = [&](std::size_t i) {
        const data_class& c = t.classes[i];
        return mpq_class(mpz_class(static_cast<unsigned long>(c.fi)),
                         exact_whole(c.upper_units) - exact_whole(c.lower_units) + 1);
    };
    const mpq_class here = density(m);
    const mpq_class d1 = here - (m == 0 ? mpq_class(0) : density(m - 1));
    const mpq_class d2 = here - (m + 1 == t.classes.size() ? mpq_class(0) : density(m + 1));
    if (sgn(d1 + d2) == 0)
        return undefined;
    const data_class& c = t.classes[m];
    const mpz_class lower = exact_whole(c.lower_units);
    const mpz_class width = exact_whole(c.upper_units) - lower + 1;
    mpq_class mo = mpq_class(2 * lower - 1, 2 * per_unit) + d1 / (d1 + d2) * mpq_class(width, per_unit);
    mo.canonicalize();
    return nearest_double(mo.get_num(), mo.get_den());
}

// Mo = L + d1 / (d1 + d2) W in the modal class, over the one denominator 2 u' (d1 + d2).
double mode(const data_table& t, const mpz_class& per_unit)
{
    if (t.mode.by_density)
        return mode_by_density(t, per_unit);
    const data_class& c = t.classes[t.mode.index];
    const mpz_class d1 = static_cast<long>(t.mode.f - t.mode.before);
    const mpz_class d2 = static_cast<long>(t.mode.f - t.mode.after);
    const mpz_class both = d1 + d2;
    if (sgn(both) == 0)
        return undefined;
    const mpz_class lower = exact_whole(c.lower_units);
    const mpz_class width = exact_whole(c.upper_units) - lower + 1;
    return nearest_double(mpz_class((2 * lower - 1) * both + 2 * d1 * width), mpz_class(2 * per_unit * both));
}

// Decided once, for the figures and every output that shows where they come from.
void choose_classes(data_table& t)
{
    std::vector<std::uint64_t> fi;
    fi.reserve(t.classes.size());
    for (const data_class& c : t.classes)
        fi.push_back(c.fi);
    std::vector<long double> width;
    width.reserve(t.classes.size());
    for (const data_class& c : t.classes)
        width.push_back(c.upper_units - c.lower_units + 1);
    // Classes of unequal widths compare by frequency density.
    const bool equal = std::all_of(width.begin(), width.end(), [&](long double w) { return w == width.front(); });
    t.mode = equal ? choose_modal_class(std::span<const std::uint64_t>(fi))
                   : choose_modal_class_by_density(std::span<const std::uint64_t>(fi), width);
    t.median_class = quantile_class(t, 2);
    t.q1_class = quantile_class(t, 1);
    t.q3_class = quantile_class(t, 3);
}

}  // namespace

void compute_data_figures(data_table& t)
{
    compute_columns(t);
    if (t.n == 0 || t.classes.empty()) {
        t.r = t.xbar = t.xg = t.mod = t.median = t.q1 = t.q3 = t.d = t.s2 = t.s = t.cu = undefined;
        return;
    }
    const exact_totals e = totals_of(t);
    t.sum = nearest_long_double(e.sum_p, e.sum_q);
    t.r = range(t);
    t.xbar = nearest_double(e.sum_p, mpz_class(e.sum_q * e.n));
    const mpz_class twice_sum = twice_grouped_sum(t);
    t.xg = nearest_double(twice_sum, mpz_class(2 * e.per_unit * e.n));
    t.d = mean_deviation(t, e, twice_sum);
    dispersion(t, e, twice_sum);
    choose_classes(t);
    t.mod = mode(t, e.per_unit);
    t.median = quantile(t, 2, t.median_class, e.per_unit);
    t.q1 = quantile(t, 1, t.q1_class, e.per_unit);
    t.q3 = quantile(t, 3, t.q3_class, e.per_unit);
}

std::string fixed_text(double value, int decimals)
{
    char buf[64];
    const int length = std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof buf)
        return buf;
    return std::to_string(value);
}

}  // namespace groupstat

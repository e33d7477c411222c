// The observations' own figures from their values in units: sums in 128 bits (n below
// 2^62 and units below 2^63 keep n times a unit and the sum within them), the squares and
// the products past 128 bits in GMP, each figure one ratio of whole numbers rounded once.
#include "data/collecting/raw_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/exact_ratio.h"

namespace groupstat {

namespace {

constexpr double undefined = std::numeric_limits<double>::quiet_NaN();

// Values stored while the tally did not fit are tallied again once they repeat enough
// (tried as their number doubles).
constexpr std::uint64_t first_retally = std::uint64_t{1} << 12;

// Copies of one value beyond this are not kept one by one (a weight of a billion).
constexpr std::uint64_t most_copies = std::uint64_t{1} << 24;

std::size_t tally_most(const raw_values& r) { return std::max<std::size_t>(r.tally_room, raw_count(r) / 2 + 1); }

bool store_empty(const raw_store& s) { return s.narrow.empty() && s.wide.empty(); }

void widen(raw_store& s)
{
    s.wide.reserve(s.wide.size() + s.narrow.size());
    for (const std::int32_t o : s.narrow)
        s.wide.push_back(s.base + o);
    s.narrow = {};
    s.is_wide = true;
}

// `copies` of `units`; false where that is more than is kept one by one.
bool store_add(raw_store& s, std::int64_t units, std::uint64_t copies)
{
    if (copies > most_copies)
        return false;
    if (store_empty(s) && !s.is_wide)
        s.base = units;
    std::int64_t offset = 0;
    if (!s.is_wide &&
        (__builtin_sub_overflow(units, s.base, &offset) || offset < std::numeric_limits<std::int32_t>::min() ||
         offset > std::numeric_limits<std::int32_t>::max()))
        widen(s);
    if (s.is_wide)
        s.wide.insert(s.wide.end(), copies, units);
    else
        s.narrow.insert(s.narrow.end(), copies, static_cast<std::int32_t>(offset));
    return true;
}

// Stored values tallied again where their counts now take less room than they do: tried
// as their number doubles, so the work stays in proportion to the values.
void maybe_retally(raw_values& r)
{
    const std::uint64_t n = raw_count(r);
    if (r.tallied || r.dropped || n < first_retally || (n & (n - 1)) != 0)
        return;
    const raw_store& s = r.store;
    std::int64_t low = 0, high = 0;
    if (s.is_wide) {
        const auto [a, b] = std::minmax_element(s.wide.begin(), s.wide.end());
        low = *a;
        high = *b;
    } else {
        const auto [a, b] = std::minmax_element(s.narrow.begin(), s.narrow.end());
        low = s.base + *a;
        high = s.base + *b;
    }
    std::int64_t span = 0;
    if (__builtin_sub_overflow(high, low, &span) || static_cast<std::uint64_t>(span) >= n / 2)
        return;
    value_tally t;
    t.scale = r.scale;
    t.n = n;
    t.counts.assign(static_cast<std::size_t>(span) + 1, 0);
    if (s.is_wide)
        for (const std::int64_t u : s.wide)
            ++t.counts[static_cast<std::size_t>(u - low)];
    else
        for (const std::int32_t o : s.narrow)
            ++t.counts[static_cast<std::size_t>(s.base + o - low)];
    r.origin = low;
    r.tally = std::move(t);
    r.tallied = true;
    r.store = {};
}

void give_up(raw_values& r)
{
    r.exact = false;
    r.tally = {};
    r.store = {};
}

void add_square_units(raw_sums_only& s, std::int64_t u)
{
    if (u > -(std::int64_t{1} << 53) && u < (std::int64_t{1} << 53)) {
        s.chunk += static_cast<uint128>(int128{u} * u);
        if (++s.in_chunk == (std::uint32_t{1} << 20)) {
            s.squares += exact_whole(static_cast<int128>(s.chunk));
            s.chunk = 0;
            s.in_chunk = 0;
        }
        return;
    }
    s.squares += exact_whole(int128{u} * u);
}

void flush_squares(raw_sums_only& s)
{
    s.squares += exact_whole(static_cast<int128>(s.chunk));
    s.chunk = 0;
    s.in_chunk = 0;
}

void sum_units(raw_sums_only& s, std::int64_t u, std::uint64_t copies)
{
    s.n += copies;
    s.sum += int128{u} * static_cast<int128>(copies);
    if (copies == 1)
        add_square_units(s, u);
    else
        s.squares += exact_whole(int128{u} * u) * exact_whole(static_cast<int128>(copies));
}

// From the tally to its sums alone, where the values are read again rather than kept.
void drop(raw_values& r)
{
    r.tallied = false;
    r.dropped = true;
    const value_tally t = std::move(r.tally);
    r.tally = {};
    for (std::size_t i = 0; i < t.counts.size(); ++i)
        if (t.counts[i] > 0)
            sum_units(r.sums, r.origin + t.first + static_cast<std::int64_t>(i), t.counts[i]);
}

// From the tally to the values, once the tally would take more room than they do.
bool untally(raw_values& r)
{
    if (!r.keep) {
        drop(r);
        return true;
    }
    r.tallied = false;
    const value_tally t = std::move(r.tally);
    r.tally = {};
    for (std::size_t i = 0; i < t.counts.size(); ++i)
        if (t.counts[i] > 0 && !store_add(r.store, r.origin + t.first + static_cast<std::int64_t>(i), t.counts[i]))
            return false;
    return true;
}

// The narrow store times f, where its base and offsets still fit; false, unchanged, where not.
bool narrow_times(raw_store& s, std::int64_t f)
{
    const auto [low, high] = std::minmax_element(s.narrow.begin(), s.narrow.end());
    std::int64_t base = 0;
    if (__builtin_mul_overflow(s.base, f, &base) || std::int64_t{*low} * f < std::numeric_limits<std::int32_t>::min() ||
        std::int64_t{*high} * f > std::numeric_limits<std::int32_t>::max())
        return false;
    s.base = base;
    for (std::int32_t& o : s.narrow)
        o = static_cast<std::int32_t>(o * f);
    return true;
}

// Every value kept at the finer `scale`.
bool rescale(raw_values& r, int scale)
{
    const std::int64_t f = powers_of_ten64[scale - r.scale];
    std::int64_t origin = 0;
    if (r.tallied) {
        if (!__builtin_mul_overflow(r.origin, f, &origin) && tally_rescale(r.tally, scale, tally_most(r)))
            r.origin = origin;
        else if (!untally(r))
            return false;
    }
    if (r.dropped) {
        flush_squares(r.sums);
        const int128 f128 = f;
        if (r.sums.sum > (int128{1} << 125) / f128 || r.sums.sum < -(int128{1} << 125) / f128)
            return false;
        r.sums.sum *= f128;
        r.sums.squares *= exact_whole(f128 * f128);
        r.scale = scale;
        return true;
    }
    raw_store& s = r.store;
    if (!r.tallied && !store_empty(s)) {
        if (!s.is_wide && !narrow_times(s, f))
            widen(s);
        for (std::int64_t& u : s.wide)
            if (__builtin_mul_overflow(u, f, &u))
                return false;
    }
    if (!r.tallied && store_empty(s))
        s.is_wide = false;
    r.scale = scale;
    if (r.tallied)
        r.tally.scale = scale;
    return true;
}

// The value of rank k (from 0) in the tally, in units.
std::int64_t tally_at(const value_tally& t, std::uint64_t k)
{
    std::uint64_t below = 0;
    std::size_t i = 0;
    while (below + t.counts[i] <= k)
        below += t.counts[i++];
    return t.first + static_cast<std::int64_t>(i);
}

// The values at the ranks asked, ascending, found by partial orderings of the store from
// the one before.
std::vector<std::int64_t> values_at(raw_values& r, const std::vector<std::uint64_t>& ranks)
{
    std::vector<std::int64_t> out;
    if (r.tallied) {
        for (const std::uint64_t k : ranks)
            out.push_back(r.origin + tally_at(r.tally, k));
        return out;
    }
    const auto select = [&](auto& v, auto value_of) {
        auto from = v.begin();
        for (const std::uint64_t k : ranks) {
            const auto place = v.begin() + static_cast<std::ptrdiff_t>(k);
            if (place >= from) {
                std::nth_element(from, place, v.end());
                from = place + 1;
            }
            out.push_back(value_of(*place));
        }
    };
    raw_store& s = r.store;
    if (s.is_wide)
        select(s.wide, [](std::int64_t u) { return u; });
    else
        select(s.narrow, [&s](std::int32_t o) { return s.base + o; });
    return out;
}

// The sums the moments and D are ratios of: of the units, of their squares, and of those
// whose n times lies above (or below) the sum, with how many there are of each.
struct raw_sums {
    int128 sum = 0;
    mpz_class squares = 0;
    int128 above_sum = 0, below_sum = 0;
    std::uint64_t above = 0, below = 0;
};

mpz_class whole(int128 x) { return exact_whole(x); }

void add_square(mpz_class& squares, std::int64_t u, std::uint64_t count)
{
    const int128 sq = int128{u} * u;
    if (count < (std::uint64_t{1} << 20) && sq < (int128{1} << 106)) {
        squares += whole(sq * static_cast<int128>(count));
        return;
    }
    squares += whole(sq) * mpz_class(static_cast<unsigned long>(count));
}

raw_sums tally_sums(const value_tally& t, std::int64_t origin)
{
    raw_sums s;
    for (std::size_t i = 0; i < t.counts.size(); ++i) {
        const std::uint64_t c = t.counts[i];
        if (c == 0)
            continue;
        const std::int64_t u = origin + t.first + static_cast<std::int64_t>(i);
        s.sum += int128{u} * static_cast<int128>(c);
        add_square(s.squares, u, c);
    }
    const auto n = static_cast<int128>(t.n);
    for (std::size_t i = 0; i < t.counts.size(); ++i) {
        const std::uint64_t c = t.counts[i];
        const int128 u = origin + t.first + static_cast<std::int64_t>(i);
        if (c == 0 || n * u == s.sum)
            continue;
        (n * u > s.sum ? s.above_sum : s.below_sum) += u * static_cast<int128>(c);
        (n * u > s.sum ? s.above : s.below) += c;
    }
    return s;
}

// Over the narrow store, about its base: the sum of (base + o)^2 is n base^2 + 2 base
// sum o + sum o^2, where o^2 is below 2^62 and 2^64 of them stay within 128 bits.
raw_sums narrow_sums(const raw_store& st)
{
    raw_sums s;
    int128 offsets = 0;
    uint128 squares = 0;
    for (const std::int32_t o : st.narrow) {
        offsets += o;
        squares += static_cast<uint128>(std::int64_t{o} * o);
    }
    const auto n = static_cast<int128>(st.narrow.size());
    s.sum = n * st.base + offsets;
    const mpz_class base = whole(st.base);
    s.squares = whole(n) * base * base + 2 * base * whole(offsets) + whole(static_cast<int128>(squares));
    for (const std::int32_t o : st.narrow) {
        const int128 u = int128{st.base} + o;
        if (n * u > s.sum) {
            s.above_sum += u;
            ++s.above;
        } else if (n * u < s.sum) {
            s.below_sum += u;
            ++s.below;
        }
    }
    return s;
}

raw_sums wide_sums(const raw_store& st)
{
    raw_sums s;
    uint128 chunk = 0;
    std::size_t in_chunk = 0;
    for (const std::int64_t u : st.wide) {
        s.sum += u;
        if (u > -(std::int64_t{1} << 53) && u < (std::int64_t{1} << 53)) {
            chunk += static_cast<uint128>(int128{u} * u);
            if (++in_chunk == (std::size_t{1} << 20)) {
                s.squares += whole(static_cast<int128>(chunk));
                chunk = 0;
                in_chunk = 0;
            }
        } else {
            add_square(s.squares, u, 1);
        }
    }
    s.squares += whole(static_cast<int128>(chunk));
    const auto n = static_cast<int128>(st.wide.size());
    for (const std::int64_t u : st.wide) {
        if (n * u > s.sum) {
            s.above_sum += u;
            ++s.above;
        } else if (n * u < s.sum) {
            s.below_sum += u;
            ++s.below;
        }
    }
    return s;
}

// The quantile p = quarters / 4 of type 7, at the 0-based place (n - 1) p between the
// values there and after it, over the one denominator 4 u'.
double quantile_at(const std::vector<std::int64_t>& at, std::size_t i, std::uint64_t n, int quarters, int128 per_unit)
{
    const std::uint64_t r = ((n - 1) * static_cast<std::uint64_t>(quarters)) % 4;
    const int128 p = int128{at[i]} * static_cast<int128>(4 - r) + int128{at[i + 1]} * static_cast<int128>(r);
    return nearest_double(p, 4 * per_unit);
}

// The figures of n values at `scale` from their sums and the values at raw_ranks.
raw_figures figures_from(std::uint64_t n, int scale, const raw_sums& s, const std::vector<std::int64_t>& at)
{
    raw_figures f;
    f.known = true;
    if (n == 0) {
        f.median = f.q1 = f.q3 = f.s2 = f.s = f.d = f.cu = undefined;
        return f;
    }
    const int128 per_unit = powers_of_ten64[scale];
    const auto value = [&](std::int64_t u) { return nearest_double(int128{u}, per_unit); };
    f.q1_at[0] = value(at[0]);
    f.q1_at[1] = value(at[1]);
    f.median_at[0] = value(at[2]);
    f.median_at[1] = value(at[3]);
    f.q3_at[0] = value(at[4]);
    f.q3_at[1] = value(at[5]);
    f.q1 = quantile_at(at, 0, n, 1, per_unit);
    f.median = quantile_at(at, 2, n, 2, per_unit);
    f.q3 = quantile_at(at, 4, n, 3, per_unit);
    const mpz_class nn = whole(static_cast<int128>(n));
    const mpz_class u = whole(per_unit);
    const mpz_class sum = whole(s.sum);
    // D = sum |n x - sum| / n^2, the terms above the mean less those below.
    const mpz_class deviations = nn * (whole(s.above_sum) - whole(s.below_sum)) -
                                 sum * (whole(static_cast<int128>(s.above)) - whole(static_cast<int128>(s.below)));
    f.d = nearest_double(deviations, mpz_class(nn * nn * u));
    f.deviations = nearest_long_double(deviations, mpz_class(nn * u));
    f.squares = nearest_long_double(s.squares, mpz_class(u * u));
    if (n == 1) {
        f.s2 = f.s = f.cu = undefined;
        return f;
    }
    // S2 = (n sum x^2 - (sum x)^2) / (n (n - 1)).
    const mpz_class p = nn * s.squares - sum * sum;
    const mpz_class q = nn * (nn - 1) * u * u;
    f.s2 = nearest_double(p, q);
    const long double root = std::sqrt(nearest_long_double(p, q));
    f.s = static_cast<double>(root);
    f.cu = s.sum == 0 ? undefined : static_cast<double>(root / nearest_long_double(sum, mpz_class(nn * u)));
    return f;
}

}  // namespace

std::uint64_t raw_count(const raw_values& r)
{
    if (r.dropped)
        return r.sums.n;
    if (r.tallied)
        return r.tally.n;
    return r.store.is_wide ? r.store.wide.size() : r.store.narrow.size();
}

void raw_add(raw_values& r, const decimal& x, std::uint64_t copies)
{
    if (!r.on || !r.exact || copies == 0)
        return;
    const bool empty = r.dropped ? r.sums.n == 0 : r.tallied ? r.tally.counts.empty() : store_empty(r.store);
    if (!x.exact || x.scale > most_exact_scale || (x.scale > r.scale && !empty && !rescale(r, x.scale))) {
        give_up(r);
        return;
    }
    if (empty && x.scale > r.scale) {
        r.scale = x.scale;
        r.tally.scale = x.scale;
    }
    std::int64_t units = 0;
    if (__builtin_mul_overflow(x.mantissa, powers_of_ten64[r.scale - x.scale], &units)) {
        give_up(r);
        return;
    }
    if (r.tallied && r.tally.counts.empty())
        r.origin = units;
    std::int64_t from_origin = 0;
    if (r.tallied) {
        if (!__builtin_sub_overflow(units, r.origin, &from_origin) && tally_add(r.tally, from_origin, tally_most(r))) {
            r.tally.counts[static_cast<std::size_t>(from_origin - r.tally.first)] += copies - 1;
            r.tally.n += copies - 1;
            return;
        }
        if (!untally(r)) {
            give_up(r);
            return;
        }
    }
    if (r.dropped) {
        sum_units(r.sums, units, copies);
        return;
    }
    if (!store_add(r.store, units, copies))
        give_up(r);
    else
        maybe_retally(r);
}

void raw_add_all(raw_values& r, std::span<const observation> xs)
{
    if (!r.on)
        return;
    for (const observation& o : xs) {
        const decimal& x = o.value;
        if (x.exact && x.scale == r.scale) {
            if (r.tallied) {
                const auto offset = static_cast<std::uint64_t>(x.mantissa) - static_cast<std::uint64_t>(r.origin) -
                                    static_cast<std::uint64_t>(r.tally.first);
                if (offset < r.tally.counts.size()) {
                    ++r.tally.counts[offset];
                    ++r.tally.n;
                    continue;
                }
            } else if (r.dropped) {
                sum_units(r.sums, x.mantissa, 1);
                continue;
            } else if (!r.store.is_wide && !r.store.narrow.empty()) {
                std::int64_t offset = 0;
                if (!__builtin_sub_overflow(x.mantissa, r.store.base, &offset) &&
                    offset >= std::numeric_limits<std::int32_t>::min() &&
                    offset <= std::numeric_limits<std::int32_t>::max()) {
                    r.store.narrow.push_back(static_cast<std::int32_t>(offset));
                    maybe_retally(r);
                    continue;
                }
            }
        }
        raw_add(r, x);
        if (!r.exact)
            return;
    }
}

namespace {

// Both at the finer scale of the two; false where that cannot be.
bool same_scale(raw_values& into, raw_values& from)
{
    const bool into_empty = raw_count(into) == 0;
    if (from.scale > into.scale && !into_empty && !rescale(into, from.scale))
        return false;
    if (into_empty && from.scale > into.scale) {
        into.scale = from.scale;
        into.tally.scale = into.tally.counts.empty() ? from.scale : into.tally.scale;
    }
    return from.scale >= into.scale || raw_count(from) == 0 || rescale(from, into.scale);
}

// Both tallies as one from the origin of `into` (or of `from`, where `into` has none);
// false, both unchanged in what they count, where they do not fit as one.
bool merge_tallies(raw_values& into, raw_values& from)
{
    if (from.tally.counts.empty())
        return true;
    if (into.tally.counts.empty())
        into.origin = from.origin;
    std::int64_t shift = 0;
    std::int64_t first = 0;
    constexpr std::int64_t exact_units = std::int64_t{1} << 53;
    if (__builtin_sub_overflow(from.origin, into.origin, &shift) ||
        __builtin_add_overflow(from.tally.first, shift, &first) || first <= -exact_units || first >= exact_units)
        return false;
    from.tally.first = first;
    from.origin = into.origin;
    return tally_merge(into.tally, from.tally, tally_most(into) + raw_count(from) / 2);
}

// Values read again: both to their sums alone, added.
bool merge_sums(raw_values& into, raw_values& from)
{
    if (!into.dropped && !untally(into))
        return false;
    if (!from.dropped)
        drop(from);
    flush_squares(from.sums);
    into.sums.n += from.sums.n;
    into.sums.sum += from.sums.sum;
    into.sums.squares += from.sums.squares;
    from.sums = {};
    return true;
}

// The values of both kept.
bool merge_stores(raw_values& into, raw_values& from)
{
    if ((into.tallied && !untally(into)) || (from.tallied && !untally(from)))
        return false;
    raw_store& a = into.store;
    raw_store& b = from.store;
    if (b.is_wide || b.narrow.empty()) {
        if (!a.is_wide && !b.wide.empty())
            widen(a);
        a.wide.insert(a.wide.end(), b.wide.begin(), b.wide.end());
    } else if (!a.is_wide && store_empty(a)) {
        a = std::move(b);
    } else {
        // The offsets of `from` moved to the base of `into`, where they stay narrow.
        for (const std::int32_t o : b.narrow)
            if (!store_add(a, b.base + o, 1))
                return false;
    }
    from.store = {};
    return true;
}

}  // namespace

void raw_merge(raw_values& into, raw_values& from)
{
    if (!into.on || !into.exact)
        return;
    if (!from.on || !from.exact || !same_scale(into, from)) {
        give_up(into);
        return;
    }
    if (into.tallied && from.tallied && merge_tallies(into, from))
        return;
    if (!(into.keep ? merge_stores(into, from) : merge_sums(into, from)))
        give_up(into);
}

// Of values let go: S2, S and CU from their sums; the median, quartiles and D, which need
// their order, not-a-number.
raw_figures sums_figures(const raw_values& r)
{
    raw_sums_only sums = r.sums;
    flush_squares(sums);
    raw_sums s;
    s.sum = sums.sum;
    s.squares = sums.squares;
    const std::vector<std::int64_t> none(6, 0);
    raw_figures f = figures_from(sums.n, r.scale, s, none);
    f.median = f.q1 = f.q3 = f.d = undefined;
    for (double* at : {f.q1_at, f.median_at, f.q3_at})
        at[0] = at[1] = undefined;
    return f;
}

namespace {

// Every unit held, with how many times.
std::vector<std::pair<std::int64_t, std::uint64_t>> held_units(const raw_values& r)
{
    std::vector<std::pair<std::int64_t, std::uint64_t>> held;
    if (r.tallied) {
        for (std::size_t i = 0; i < r.tally.counts.size(); ++i)
            if (r.tally.counts[i] > 0)
                held.emplace_back(r.origin + r.tally.first + static_cast<std::int64_t>(i), r.tally.counts[i]);
    } else if (r.store.is_wide) {
        for (const std::int64_t u : r.store.wide)
            held.emplace_back(u, 1);
    } else {
        for (const std::int32_t o : r.store.narrow)
            held.emplace_back(r.store.base + o, 1);
    }
    return held;
}

}  // namespace

raw_values raw_for_state(const raw_values& r)
{
    if (!r.on || !r.exact || r.dropped || raw_count(r) == 0)
        return r;
    raw_values out = r;
    out.tally = {};
    out.store = {};
    out.tally.scale = r.scale;
    const std::uint64_t n = raw_count(r);
    const std::vector<std::pair<std::int64_t, std::uint64_t>> held = held_units(r);
    const auto [low, high] = std::minmax_element(held.begin(), held.end());
    std::int64_t span = 0;
    const std::size_t most = std::max<std::size_t>(std::size_t{1} << 16, n / 2 + 1);
    if (!__builtin_sub_overflow(high->first, low->first, &span) && static_cast<std::uint64_t>(span) < most) {
        out.tallied = true;
        out.origin = low->first;
        out.tally.n = n;
        out.tally.counts.assign(static_cast<std::size_t>(span) + 1, 0);
        for (const auto& [u, k] : held)
            out.tally.counts[static_cast<std::size_t>(u - low->first)] += k;
        return out;
    }
    out.tallied = false;
    out.dropped = true;
    out.sums = {};
    for (const auto& [u, k] : held)
        sum_units(out.sums, u, k);
    flush_squares(out.sums);
    return out;
}

raw_figures raw_figures_of(raw_values& r)
{
    if (!r.on || !r.exact)
        return {};
    if (r.dropped)
        return sums_figures(r);
    const std::uint64_t n = raw_count(r);
    if (n == 0)
        return figures_from(0, r.scale, {}, {});
    const raw_sums s = r.tallied         ? tally_sums(r.tally, r.origin)
                       : r.store.is_wide ? wide_sums(r.store)
                                         : narrow_sums(r.store);
    return figures_from(n, r.scale, s, values_at(r, raw_ranks(n)));
}

bool raw_dropped(const raw_values& r) { return r.on && r.exact && r.dropped; }

std::vector<std::uint64_t> raw_ranks(std::uint64_t n)
{
    std::vector<std::uint64_t> ranks;
    for (int quarters = 1; quarters <= 3; ++quarters) {
        const std::uint64_t k = (n - 1) * static_cast<std::uint64_t>(quarters) / 4;
        ranks.push_back(k);
        ranks.push_back(std::min(k + 1, n - 1));
    }
    return ranks;
}

raw_figures raw_figures_again(const raw_values& r, const std::vector<std::int64_t>& at, int decimals,
                              const raw_deviations& d)
{
    raw_sums_only sums = r.sums;
    flush_squares(sums);
    raw_sums s;
    s.sum = sums.sum;
    s.squares = sums.squares;
    s.above_sum = d.above_sum;
    s.below_sum = d.below_sum;
    s.above = d.above;
    s.below = d.below;
    // All at the scale of the ranked values.
    if (decimals > r.scale) {
        const int128 f = powers_of_ten64[decimals - r.scale];
        s.sum *= f;
        s.squares *= exact_whole(f * f);
        s.above_sum *= f;
        s.below_sum *= f;
    }
    return figures_from(sums.n, std::max(decimals, r.scale), s, at);
}

}  // namespace groupstat

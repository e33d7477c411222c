#include "data/tables/collector_state.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/collecting/fast_collect.h"

namespace groupstat {

namespace {

std::string hex_of(long double v)
{
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%La", v);
    return std::string(buf, static_cast<std::size_t>(n > 0 ? n : 0));
}

std::string hex_of(double v)
{
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%a", v);
    return std::string(buf, static_cast<std::size_t>(n > 0 ? n : 0));
}

std::string int128_text(int128 v)
{
    const bool negative = v < 0;
    auto u = negative ? static_cast<uint128>(-(v + 1)) + 1 : static_cast<uint128>(v);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
        u /= 10;
    } while (u != 0);
    return negative ? "-" + digits : digits;
}

std::string decimal_words(const decimal& d)
{
    return std::to_string(d.exact ? 1 : 0) + " " + std::to_string(d.mantissa) + " " + std::to_string(d.scale) + " " +
           hex_of(d.value);
}

template <class T>
void append_list(std::string& out, const char* keyword, const T& values)
{
    out += keyword;
    for (const auto v : values) {
        out += ' ';
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, double>)
            out += hex_of(v);
        else
            out += std::to_string(v);
    }
    out += '\n';
}

// Reading the words of one line, each as the kind it is; `ok` false once one is not.
struct word_reader {
    std::vector<std::string_view> words;
    std::size_t at = 1;  // after the keyword
    bool ok = true;

    std::string_view next()
    {
        if (at >= words.size()) {
            ok = false;
            return {};
        }
        return words[at++];
    }
    template <class Int>
    Int integer()
    {
        const std::string_view w = next();
        Int v{};
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        ok = ok && ec == std::errc() && end == w.data() + w.size();
        return v;
    }
    long double real()
    {
        const std::string w(next());
        char* end = nullptr;
        const long double v = std::strtold(w.c_str(), &end);
        ok = ok && !w.empty() && *end == '\0';
        return v;
    }
    int128 wide()
    {
        const std::string_view w = next();
        const bool negative = !w.empty() && w.front() == '-';
        int128 v = 0;
        for (std::size_t k = negative ? 1 : 0; k < w.size(); ++k) {
            ok = ok && w[k] >= '0' && w[k] <= '9' && v < (int128{1} << 122);
            v = v * 10 + (w[k] - '0');
        }
        ok = ok && w.size() > (negative ? 1U : 0U);
        return negative ? -v : v;
    }
    // A whole number of any size: an optional minus, then digits.
    mpz_class whole()
    {
        const std::string w(next());
        const std::size_t digits = !w.empty() && w.front() == '-' ? 1 : 0;
        ok = ok && w.size() > digits &&
             std::all_of(w.begin() + static_cast<std::ptrdiff_t>(digits), w.end(),
                         [](char c) { return c >= '0' && c <= '9'; });
        mpz_class v;
        if (ok)
            v.set_str(w, 10);
        return v;
    }
    decimal number()
    {
        decimal d;
        d.exact = integer<int>() == 1;
        d.mantissa = integer<std::int64_t>();
        d.scale = integer<int>();
        d.value = static_cast<double>(real());
        ok = ok && d.scale >= 0 && d.scale <= (d.exact ? most_exact_scale : 1000) && std::isfinite(d.value);
        return d;
    }
    bool done() const { return ok && at == words.size(); }
};

// The line at `at`, if it starts with `keyword`.
bool line_of(const std::vector<std::string_view>& lines, std::size_t at, std::string_view keyword, word_reader& r)
{
    if (at >= lines.size())
        return false;
    r.words = words_of(lines[at]);
    r.at = 1;
    r.ok = true;
    return !r.words.empty() && r.words.front() == keyword;
}

void write_totals(std::string& out, const data_collector& c)
{
    out += "n " + std::to_string(c.n) + " " + std::to_string(c.max_scale) + " " + (c.too_many ? "1" : "0") + " " +
           (c.tallied ? "1" : "0") + " " + std::to_string(c.outside) + "\n";
    // Two words of 0 where an earlier format kept an approximate sum, so exact sums read as
    // they did; what passes the units follows them.
    out += "sum " + std::string(c.sum.units_alone ? "1" : "0") + " " + int128_text(c.sum.units) + " " +
           std::to_string(c.sum.scale) + " 0x0p+0 0x0p+0";
    if (!c.sum.units_alone) {
        mpz_class spilled, binary;
        beyond_parts(c.sum, spilled, binary);
        out += " " + spilled.get_str() + " " + binary.get_str();
    }
    out += "\n";
    out += "ext " + decimal_words(c.smallest) + " " + decimal_words(c.biggest) + "\n";
    out += "kf " + hex_of(c.first_k) + " " + std::to_string(c.first_k64) + "\n";
}

bool read_totals(const std::vector<std::string_view>& lines, std::size_t& at, data_collector& c)
{
    word_reader r;
    if (!line_of(lines, at++, "n", r))
        return false;
    c.n = r.integer<std::uint64_t>();
    c.max_scale = r.integer<int>();
    c.too_many = r.integer<int>() == 1;
    c.tallied = r.integer<int>() == 1;
    c.outside = r.integer<std::uint64_t>();
    if (!r.done() || !line_of(lines, at++, "sum", r))
        return false;
    const bool units_alone = r.integer<int>() == 1;
    c.sum.units = r.wide();
    c.sum.scale = r.integer<int>();
    r.ok = r.ok && r.real() == 0 && r.real() == 0;
    if (!units_alone) {
        const mpz_class spilled = r.whole();
        const mpz_class binary = r.whole();
        r.ok = r.ok && set_beyond_parts(c.sum, spilled, binary);
    }
    if (!r.done() || !line_of(lines, at++, "ext", r))
        return false;
    c.smallest = r.number();
    c.biggest = r.number();
    if (!r.done() || !line_of(lines, at++, "kf", r))
        return false;
    c.first_k = r.real();
    c.first_k64 = r.integer<std::int64_t>();
    return r.done() && c.max_scale >= 0 && c.max_scale <= 1000 && c.sum.scale >= 0 && c.sum.scale <= most_exact_scale &&
           std::isfinite(c.first_k) && c.first_k == std::floor(c.first_k);
}

template <class T>
std::uint64_t total(const std::vector<T>& counts)
{
    std::uint64_t n = 0;
    for (const T v : counts)
        if (__builtin_add_overflow(n, v, &n))
            return ~std::uint64_t{0};
    return n;
}

// What a collector's lines say must agree with itself, as collecting would have left it: the
// extremes in order, the counts adding up to n, the first class where its 64 bits say.
bool consistent(const data_collector& c)
{
    if (c.n > 0 && compare(c.smallest, c.biggest) > 0)
        return false;
    if (std::fabs(c.first_k) < 9e18L && c.first_k != static_cast<long double>(c.first_k64))
        return false;
    // A tally counts units a double holds exactly, as tallying them does.
    constexpr std::int64_t exact_units = std::int64_t{1} << 53;
    if (c.tally.first <= -exact_units || c.tally.first >= exact_units ||
        c.tally.counts.size() >= static_cast<std::size_t>(exact_units - c.tally.first))
        return false;
    switch (c.plan.kind) {
    case plan_kind::width:
        return c.too_many || total(c.counts) == c.n;
    case plan_kind::breaks:
        return total(c.counts) == c.n;
    default:
        return c.tallied ? c.tally.n == c.n && total(c.tally.counts) == c.n : c.values.size() == c.n;
    }
}

template <class T>
bool read_list(const std::vector<std::string_view>& lines, std::size_t& at, const char* keyword, std::vector<T>& out)
{
    word_reader r;
    if (!line_of(lines, at++, keyword, r))
        return false;
    out.clear();
    while (r.ok && r.at < r.words.size()) {
        if constexpr (std::is_same_v<T, double>)
            out.push_back(static_cast<double>(r.real()));
        else
            out.push_back(r.template integer<T>());
    }
    return r.ok;
}

void write_kept(std::string& out, const data_collector& c)
{
    out += "tally " + std::to_string(c.tally.scale) + " " + std::to_string(c.tally.first) + " " +
           std::to_string(c.tally.n) + "\n";
    append_list(out, "tallied", c.tally.counts);
    append_list(out, "values", c.values);
}

bool read_kept(const std::vector<std::string_view>& lines, std::size_t& at, data_collector& c)
{
    word_reader r;
    if (!line_of(lines, at++, "tally", r))
        return false;
    c.tally.scale = r.integer<int>();
    c.tally.first = r.integer<std::int64_t>();
    c.tally.n = r.integer<std::uint64_t>();
    std::vector<double> values;
    if (!r.done() || !read_list(lines, at, "tallied", c.tally.counts) || !read_list(lines, at, "values", values))
        return false;
    c.values.assign(values.begin(), values.end());
    return c.tally.scale >= 0 && c.tally.scale <= most_exact_scale;
}

bool read_largest(const std::vector<std::string_view>& lines, std::size_t& at, data_collector& c)
{
    std::vector<std::uint64_t> rows;
    if (!read_list(lines, at, "largest", rows))
        return false;
    c.largest.assign(c.plan.list_largest ? c.counts.size() : 0, {});
    for (const std::uint64_t i : rows) {
        std::vector<double> values;
        if (i >= c.largest.size() || !read_list(lines, at, "l", values))
            return false;
        c.largest[i] = std::move(values);
    }
    return true;
}

}  // namespace

std::string word_of(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string word = text.empty() ? "%" : "";
    for (const char ch : text) {
        const auto u = static_cast<unsigned char>(ch);
        if (u > ' ' && u < 0x7f && u != '%') {
            word += ch;
        } else {
            word += '%';
            word += hex[u >> 4];
            word += hex[u & 15];
        }
    }
    return word;
}

std::optional<std::string> text_of_word(std::string_view word)
{
    if (word == "%")
        return std::string();
    std::string text;
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (word[k] != '%') {
            text += word[k];
            continue;
        }
        unsigned v = 0;
        if (k + 2 >= word.size() + 0 ||
            std::from_chars(word.data() + k + 1, word.data() + k + 3, v, 16).ptr != word.data() + k + 3)
            return std::nullopt;
        text += static_cast<char>(v);
        k += 2;
    }
    return text;
}

std::vector<std::string_view> words_of(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = line.find(' ', start);
        words.push_back(line.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start));
        if (blank == std::string_view::npos)
            return words;
        start = blank + 1;
    }
}

void write_collector(std::string& out, const data_collector& c)
{
    write_totals(out, c);
    append_list(out, "counts", c.counts);
    std::vector<std::uint64_t> rows;
    for (std::size_t i = 0; i < c.largest.size(); ++i)
        if (!c.largest[i].empty())
            rows.push_back(i);
    append_list(out, "largest", rows);
    for (const std::uint64_t i : rows)
        append_list(out, "l", c.largest[i]);
    append_list(out, "outside", c.outside_first);
    write_kept(out, c);
}

bool read_collector(const std::vector<std::string_view>& lines, std::size_t& at, data_collector& c)
{
    if (!read_totals(lines, at, c) || !read_list(lines, at, "counts", c.counts) || !read_largest(lines, at, c) ||
        !read_list(lines, at, "outside", c.outside_first) || !read_kept(lines, at, c))
        return false;
    if (c.plan.kind == plan_kind::breaks && c.counts.size() + 1 != c.plan.breaks.size())
        return false;
    if (!consistent(c))
        return false;
    prepare_fast(c);
    return true;
}

}  // namespace groupstat

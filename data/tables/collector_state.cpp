/*
 * Turns a collector into lines of text and back, with doubles in hexadecimal so that no bits are
 * lost. write_collector puts out keyword lines in a fixed order, and read_collector expects that
 * same order, moving the caller's line index along. word_reader parses the words, accepting one
 * only if its value would be written the same way, and remembers a failure until the line is
 * finished. Once the lines are read, collector_fault checks the parts against one another and
 * prepare_fast runs last. The plan must be set before reading, as it decides which lists belong
 * there.
 */
#include "data/tables/collector_state.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/exact_ratio.h"
#include "data/collecting/fast_collect.h"
#include "data/tables/collector_checks.h"

namespace groupstat {

namespace {

// Hexadecimal floating text holds the value exactly, where decimal digits might round it. How %La
// spells a long double depends on the platform's format, and long_real compares against this same
// spelling.
std::string hex_of(long double v)
{
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%La", v);
    return std::string(buf, static_cast<std::size_t>(n > 0 ? n : 0));
}

std::string hex_of(double v)
{
    char buf[hex_double_room];
    return std::string(buf, hex_double(v, buf));
}

// Builds the digits from the last to the first. Negating the lowest int128 would overflow, so a
// negative v is moved up by one first: -5 becomes -(-4) = 4, then 4 + 1 = 5 as unsigned. The do
// loop runs at least once, so 0 gives one digit.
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

// Writes the exact flag, mantissa, scale and double, the order in which word_reader::number reads
// them. An exact 1.25 becomes `1 125 2 0x1.4p+0`.
std::string decimal_words(const decimal& d)
{
    return std::to_string(d.exact ? 1 : 0) + " " + std::to_string(d.mantissa) + " " + std::to_string(d.scale) + " " +
           hex_of(d.value);
}

// An empty list is written as its keyword alone, with no blank after it, which read_list takes
// back as an empty list.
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

// Digits past any part of a sum beyond its units (the doubles' 2^2240 has 675).
constexpr std::size_t whole_digits = 700;

// Reading the words of one line, each as the kind it is and only as it is written, so that
// what reads writes back the same; `ok` false once one is not.
struct word_reader {
    // Views into the line being read, so that line's text must outlive the reader.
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
        // Writing the number again refuses spellings that parse but are not as written: 007 reads
        // as 7 and -0 as 0, and neither matches its own text.
        ok = ok && ec == std::errc() && end == w.data() + w.size() && std::to_string(v) == w;
        return v;
    }
    bool flag()
    {
        const std::string_view w = next();
        ok = ok && (w == "0" || w == "1");
        return w == "1";
    }
    long double long_real()
    {
        const std::string w(next());
        char* end = nullptr;
        const long double v = std::strtold(w.c_str(), &end);
        // Strtold also takes decimal text such as 1.5, infinities and nan. The finite test and the
        // comparison with hex_of turn those away.
        ok = ok && !w.empty() && *end == '\0' && std::isfinite(v) && hex_of(v) == w;
        return v;
    }
    // Most of a state's words are doubles: read and checked without taking memory.
    double real()
    {
        const std::string_view w = next();
        char text[hex_double_room + 1];
        char again[hex_double_room];
        // A word longer than hex_double_room cannot have come from hex_double. Refusing it keeps
        // the copy and its closing zero within text.
        if (w.empty() || w.size() >= sizeof text) {
            ok = false;
            return 0;
        }
        w.copy(text, w.size());
        text[w.size()] = '\0';
        char* end = nullptr;
        const double v = std::strtod(text, &end);
        // The word 0x1.80p+0 reads as 1.5 but would be written 0x1.8p+0, so it is refused.
        ok = ok && end == text + w.size() && std::isfinite(v) && std::string_view(again, hex_double(v, again)) == w;
        return v;
    }
    int128 wide()
    {
        // Collects the digits as a positive number and applies the sign at the end.
        const std::string_view w = next();
        const bool negative = !w.empty() && w.front() == '-';
        int128 v = 0;
        for (std::size_t k = negative ? 1 : 0; k < w.size(); ++k) {
            // No further digit once the units are past what a sum keeps, lest they overflow.
            if (w[k] < '0' || w[k] > '9' || v >= (int128{1} << 122)) {
                ok = false;
                return 0;
            }
            // With v below 2^122 beforehand, the result stays under 10 * 2^122, about 2^125.4,
            // which an int128 holds.
            v = v * 10 + (w[k] - '0');
        }
        // Refuses an empty word, a lone minus, -0 and leading zeros, since the first three read as
        // 0 and none is written back the same.
        ok = ok && int128_text(negative ? -v : v) == w;
        return negative ? -v : v;
    }
    // A whole number of up to `whole_digits` digits, as GMP writes it: an optional minus,
    // then digits with no leading zero.
    mpz_class whole()
    {
        const std::string w(next());
        const std::size_t digits = !w.empty() && w.front() == '-' ? 1 : 0;
        // The length and the characters are tested before GMP sees the word, as set_str would skip
        // white space, and a limit on the digits bounds its work. The length includes the minus.
        ok = ok && w.size() > digits && w.size() <= whole_digits &&
             std::all_of(w.begin() + static_cast<std::ptrdiff_t>(digits), w.end(),
                         [](char c) { return c >= '0' && c <= '9'; });
        mpz_class v;
        if (ok)
            v.set_str(w, 10);
        ok = ok && v.get_str() == w;
        return v;
    }
    decimal number()
    {
        decimal d;
        d.exact = flag();
        d.mantissa = integer<std::int64_t>();
        d.scale = integer<int>();
        d.value = real();
        // The tighter limit for an exact decimal matters because value_of later takes the power of
        // ten of its scale. An inexact one goes by its double.
        ok = ok && d.scale >= 0 && d.scale <= (d.exact ? most_exact_scale : 1000);
        return d;
    }
    // Words left over fail the line just as bad or absent ones do.
    bool done() const { return ok && at == words.size(); }
};

// The lines of one collector as they are read, and where each was.
struct collector_reading {
    // Both are references: `at` is the caller's own index, so it stands after this collector when
    // reading succeeds and the next one can start there.
    const std::vector<std::string_view>& lines;
    std::size_t& at;
    collector_lines where;
    // Still empty after a failed read when the lines ran out, which read_collector then reports
    // itself.
    std::optional<state_fault> fault;
};

// The line at hand, which must start with `keyword`; moves past it and notes where it was.
bool line_of(collector_reading& r, const char* keyword, word_reader& w, std::size_t& where)
{
    if (r.at >= r.lines.size())
        return false;
    where = r.at;
    // Words_of returns at least one word even for an empty line, so front() below has something to
    // look at.
    w.words = words_of(r.lines[r.at]);
    w.at = 1;
    w.ok = true;
    if (w.words.front() != keyword) {
        r.fault = state_fault{r.at, std::string("expected a '") + keyword + "' line"};
        return false;
    }
    ++r.at;
    return true;
}

// The line just read, whose words were not those of its kind.
bool words_done(collector_reading& r, const word_reader& w, const char* keyword)
{
    if (w.done())
        return true;
    // Line_of has already moved past the line, so the one at fault is r.at - 1.
    r.fault = state_fault{r.at - 1, std::string("its '") + keyword + "' line does not read"};
    return false;
}

// For 5 tallied values with 2 decimals and none outside, the first line is `n 5 2 0 1 0`. The
// words have no names, so their order here and in read_totals must change together.
void write_totals(std::string& out, const data_collector& c)
{
    out += "n " + std::to_string(c.n) + " " + std::to_string(c.max_scale) + " " + (c.too_many ? "1" : "0") + " " +
           (c.tallied ? "1" : "0") + " " + std::to_string(c.outside) + "\n";
    // What passes the units follows them, once there is any.
    out += "sum " + std::string(c.sum.units_alone ? "1" : "0") + " " + int128_text(c.sum.units) + " " +
           std::to_string(c.sum.scale);
    if (!c.sum.units_alone) {
        mpz_class spilled, binary;
        beyond_parts(c.sum, spilled, binary);
        out += " " + spilled.get_str() + " " + binary.get_str();
    }
    out += "\n";
    out += "ext " + decimal_words(c.smallest) + " " + decimal_words(c.biggest) + "\n";
    out += "kf " + hex_of(c.first_k) + " " + std::to_string(c.first_k64) + "\n";
}

// Reads the four lines in the order write_totals puts them. Words_done closes each line before
// line_of opens the next, so a bad word is reported at its own line.
bool read_totals(collector_reading& r, data_collector& c)
{
    word_reader w;
    if (!line_of(r, "n", w, r.where.n))
        return false;
    c.n = w.integer<std::uint64_t>();
    c.max_scale = w.integer<int>();
    c.too_many = w.flag();
    c.tallied = w.flag();
    c.outside = w.integer<std::uint64_t>();
    if (!words_done(r, w, "n") || !line_of(r, "sum", w, r.where.sum))
        return false;
    c.sum.units_alone = w.flag();
    c.sum.units = w.wide();
    c.sum.scale = w.integer<int>();
    // The flag decides whether two more whole numbers follow. They go to set_beyond_parts only if
    // the line has read well so far, and a refusal there counts as a line that does not read.
    if (!c.sum.units_alone) {
        const mpz_class spilled = w.whole();
        const mpz_class binary = w.whole();
        w.ok = w.ok && set_beyond_parts(c.sum, spilled, binary);
    }
    if (!words_done(r, w, "sum") || !line_of(r, "ext", w, r.where.ext))
        return false;
    c.smallest = w.number();
    c.biggest = w.number();
    if (!words_done(r, w, "ext") || !line_of(r, "kf", w, r.where.kf))
        return false;
    c.first_k = w.long_real();
    c.first_k64 = w.integer<std::int64_t>();
    if (!words_done(r, w, "kf"))
        return false;
    // Catches scales that are out of range in themselves. Whether the sum's scale is also at most
    // most_exact_scale and max_scale is left to totals_fault.
    if (c.max_scale < 0 || c.max_scale > 1000 || c.sum.scale < 0) {
        r.fault = state_fault{c.max_scale < 0 || c.max_scale > 1000 ? r.where.n : r.where.sum, "a scale out of range"};
        return false;
    }
    return true;
}

template <class T>
bool read_list(collector_reading& r, const char* keyword, std::vector<T>& out, std::size_t& where)
{
    word_reader w;
    if (!line_of(r, keyword, w, where))
        return false;
    out.clear();
    // Takes words until the line ends, stopping at the first bad one so that a broken line does
    // not fill the list with zeros.
    while (w.ok && w.at < w.words.size()) {
        if constexpr (std::is_same_v<T, double>)
            out.push_back(w.real());
        else
            out.push_back(w.template integer<T>());
    }
    return words_done(r, w, keyword);
}

void write_kept(std::string& out, const data_collector& c)
{
    out += "tally " + std::to_string(c.tally.scale) + " " + std::to_string(c.tally.first) + " " +
           std::to_string(c.tally.n) + "\n";
    append_list(out, "tallied", c.tally.counts);
    append_list(out, "values", c.values);
}

bool read_kept(collector_reading& r, data_collector& c)
{
    word_reader w;
    if (!line_of(r, "tally", w, r.where.tally))
        return false;
    c.tally.scale = w.integer<int>();
    c.tally.first = w.integer<std::int64_t>();
    c.tally.n = w.integer<std::uint64_t>();
    if (!words_done(r, w, "tally"))
        return false;
    if (c.tally.scale < 0 || c.tally.scale > most_exact_scale) {
        r.fault = state_fault{r.where.tally, "a scale out of range"};
        return false;
    }
    // Read_list fills a plain vector, so the values pass through one before c.values takes them
    // over.
    std::vector<double> values;
    if (!read_list(r, "tallied", c.tally.counts, r.where.tallied) || !read_list(r, "values", values, r.where.values))
        return false;
    c.values.assign(values.begin(), values.end());
    return true;
}

// The observations' own figures as far as a state carries them: the count per value while
// it held them ("raw 1 SCALE ORIGIN FIRST N COUNTS...", units ORIGIN + FIRST onwards), else their sums ("raw 2 SCALE N
// SUM SQUARES"), or nothing ("raw 0": asked for none, or values past what is kept exactly).
void write_raw(std::string& out, const data_collector& c)
{
    const raw_values& r = c.raw;
    constexpr int128 most = int128{1} << 122;  // what a state's whole numbers take
    if (r.on && r.exact && r.tallied) {
        out += "raw 1 " + std::to_string(r.scale) + " " + std::to_string(r.origin) + " " +
               std::to_string(r.tally.first) + " " + std::to_string(r.tally.n);
        for (const std::uint64_t k : r.tally.counts)
            out += " " + std::to_string(k);
        out += "\n";
        return;
    }
    // A sum of 2^122 or more either way might not be read back by word_reader::wide, so it falls
    // through to `raw 0`, giving up the figures but leaving a state that reads.
    if (r.on && r.exact && r.dropped && r.sums.sum < most && r.sums.sum > -most) {
        // Works on a copy because c must not change: the chunk still held apart is added to the
        // squares, so that one number carries them both.
        raw_sums_only s = r.sums;
        s.squares += exact_whole(static_cast<int128>(s.chunk));
        out += "raw 2 " + std::to_string(r.scale) + " " + std::to_string(s.n) + " " + int128_text(s.sum) + " " +
               s.squares.get_str() + "\n";
        return;
    }
    out += "raw 0\n";
}

bool read_raw(collector_reading& r, data_collector& c)
{
    word_reader w;
    if (!line_of(r, "raw", w, r.where.raw))
        return false;
    raw_values& raw = c.raw;
    // Starts from a fresh raw_values, so nothing of an earlier content survives. Kind 1 below sets
    // neither exact nor tallied and relies on what a fresh one holds.
    raw = {};
    raw.on = true;
    raw.keep = false;  // merged past the count per value, only the sums go on
    const int kind = w.integer<int>();
    // An inexact mark makes raw_fault pass over the figures.
    if (kind == 0) {
        raw.exact = false;
    } else if (kind == 1) {
        raw.scale = w.integer<int>();
        raw.tally.scale = raw.scale;
        raw.origin = w.integer<std::int64_t>();
        raw.tally.first = w.integer<std::int64_t>();
        raw.tally.n = w.integer<std::uint64_t>();
        // The words after the first five are counts, as many as the line has. Raw_fault checks
        // their sum against the n read just before.
        while (w.ok && w.at < w.words.size())
            raw.tally.counts.push_back(w.integer<std::uint64_t>());
    } else if (kind == 2) {
        raw.tallied = false;
        raw.dropped = true;
        raw.scale = w.integer<int>();
        raw.sums.n = w.integer<std::uint64_t>();
        raw.sums.sum = w.wide();
        const std::string squares(w.next());
        // Set_str returns nonzero for text that is no number, an empty word included. Comparing
        // the text again refuses leading zeros and white space, which it would let through.
        w.ok = w.ok && raw.sums.squares.set_str(squares, 10) == 0 && raw.sums.squares.get_str() == squares;
    } else {
        w.ok = false;
    }
    return words_done(r, w, "raw");
}

// Reads the list of classes that have largest values, then one `l` line for each in that order.
// The counts must have been read already, as they give the number of classes.
bool read_largest(collector_reading& r, data_collector& c)
{
    std::vector<std::uint64_t> rows;
    if (!read_list(r, "largest", rows, r.where.largest))
        return false;
    // When the plan lists no largest values this stays empty, and the range test below then
    // refuses whatever class the line names.
    c.largest.assign(c.plan.list_largest ? c.counts.size() : 0, {});
    r.where.listed.assign(c.largest.size(), 0);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::uint64_t i = rows[k];
        // Indexes must rise strictly, so neither `2 2` nor `5 3` passes and no class is read
        // twice. The range test comes before i is used to index.
        if (i >= c.largest.size() || (k > 0 && i <= rows[k - 1])) {
            r.fault = state_fault{r.where.largest, "its classes with largest values are not classes, in order"};
            return false;
        }
        if (!read_list(r, "l", c.largest[i], r.where.listed[i]))
            return false;
        // Write_collector leaves out classes with an empty list, so an `l` line without values is
        // not one it writes.
        if (c.largest[i].empty()) {
            r.fault = state_fault{r.where.listed[i], "a class listed with no largest value"};
            return false;
        }
    }
    return true;
}

}  // namespace

// Writes the shortest exact hexadecimal form straight from the bits and returns its length. Out
// needs hex_double_room characters, and a finite value gets no closing zero, so callers must go by
// the length.
std::size_t hex_double(double v, char* out)
{
    if (!std::isfinite(v))
        return static_cast<std::size_t>(std::max(0, std::snprintf(out, hex_double_room, "%a", v)));
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    char* at = out;
    if (bits >> 63)
        *at++ = '-';
    // The 11 bits above the fraction hold the exponent plus 1023, and the lower 52 bits the
    // fraction. For 1.5 these are 1023, so an exponent of 0, and a fraction with its top bit alone
    // set.
    const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    *at++ = '0';
    *at++ = 'x';
    // A subnormal as 0x0.<fraction>p-1022, as printf writes it; zero as 0x0p+0.
    *at++ = biased == 0 ? '0' : '1';
    const int exponent = biased == 0 ? (fraction == 0 ? 0 : -1022) : biased - 1023;
    if (fraction != 0) {
        *at++ = '.';
        static const char hex[] = "0123456789abcdef";
        // Takes four bits at a time from the top and clears them, ending when nothing is left,
        // which drops trailing zeros: 1.5 gives the digit 8 and stops, for 0x1.8p+0. At shift 0
        // the mask is 0, so the shift does not go below it.
        for (int shift = 48; fraction != 0; shift -= 4) {
            *at++ = hex[(fraction >> shift) & 15];
            fraction &= (std::uint64_t{1} << shift) - 1;
        }
    }
    *at++ = 'p';
    *at++ = exponent < 0 ? '-' : '+';
    at = std::to_chars(at, out + hex_double_room, exponent < 0 ? -exponent : exponent).ptr;
    return static_cast<std::size_t>(at - out);
}

// Makes any text into one word without blanks by writing bytes other than visible ASCII, and the
// percent sign, as % and two hex digits: `a b%` becomes `a%20b%25`. Empty text becomes a lone %,
// which nothing else yields.
std::string word_of(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string word = text.empty() ? "%" : "";
    for (const char ch : text) {
        // A plain char may be negative, which would break the comparisons and index before the
        // start of hex.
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
        // Both digits must lie within the word, and from_chars must use up the two of them, so
        // `%4` and `%4x` are refused.
        if (k + 2 >= word.size() + 0 ||
            std::from_chars(word.data() + k + 1, word.data() + k + 3, v, 16).ptr != word.data() + k + 3)
            return std::nullopt;
        text += static_cast<char>(v);
        k += 2;
    }
    // Refuses other spellings of the same text, such as %41 for a plain A or %2f with a small
    // letter, and an empty word, which should have been a lone %.
    if (word_of(text) != word)
        return std::nullopt;
    return text;
}

// Splits at each single blank, so `a  b` with two blanks gives an empty word in the middle, which
// the number readers refuse. The words are views into line and last as long as its text.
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

// Appends to out, leaving what it holds. The order of the lines must stay the one read_collector
// follows.
void write_collector(std::string& out, const data_collector& c)
{
    write_totals(out, c);
    append_list(out, "counts", c.counts);
    // Naming the classes that have a list first lets the `l` lines go without an index of their
    // own.
    std::vector<std::uint64_t> rows;
    for (std::size_t i = 0; i < c.largest.size(); ++i)
        if (!c.largest[i].empty())
            rows.push_back(i);
    append_list(out, "largest", rows);
    for (const std::uint64_t i : rows)
        append_list(out, "l", c.largest[i]);
    append_list(out, "outside", c.outside_noted);
    write_kept(out, c);
    write_raw(out, c);
}

std::optional<state_fault> read_collector(const std::vector<std::string_view>& lines, std::size_t& at,
                                          data_collector& c)
{
    collector_reading r{lines, at, {}, std::nullopt};
    // The chain stops at the first part that fails. With no fault noted, the lines ran out, and
    // the index then stands just past the last of them. C may be partly overwritten by then.
    if (!read_totals(r, c) || !read_list(r, "counts", c.counts, r.where.counts) || !read_largest(r, c) ||
        !read_list(r, "outside", c.outside_noted, r.where.outside) || !read_kept(r, c) || !read_raw(r, c))
        return r.fault ? *r.fault : state_fault{at, "the state ends within a table"};
    // Has to come before collector_fault, whose class_range reads breaks[i + 1] for class i: 4
    // breaks make 3 classes and need 3 counts.
    if (c.plan.kind == plan_kind::breaks && c.counts.size() + 1 != c.plan.breaks.size())
        return state_fault{r.where.counts, std::to_string(c.counts.size()) + " counts where the breaks make " +
                                               std::to_string(c.plan.breaks.size() - 1) + " classes"};
    if (std::optional<state_fault> fault = collector_fault(c, r.where))
        return fault;
    // Reached only once the checks have passed, so it works on a collector whose parts agree.
    prepare_fast(c);
    return std::nullopt;
}

}  // namespace groupstat

#include "entry/option_values.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/limits.h"
#include "base/powers_of_ten.h"
#include "base/shown_text.h"
#include "data/reading/number_text.h"

namespace groupstat {

// A whole number from low to high, the whole text: digits with an optional minus, no blanks.
bool parse_count(const char* text, int low, int high, int& value)
{
    const char* digits = text[0] == '-' ? text + 1 : text;
    if (*digits < '0' || *digits > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(text, &end, 10);
    if (*end != '\0' || errno != 0 || parsed < low || parsed > high)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

std::string quoted(std::string_view raw) { return "'" + shown_text(raw) + "'"; }

// A decimal above 0 from the command line, the whole text.
bool parse_positive(const char* text, decimal& value)
{
    const auto d = parse_decimal(text, false);
    if (!d || d->value <= 0)
        return false;
    value = *d;
    return true;
}

bool parse_breaks(std::string_view text, std::vector<decimal>& breaks)
{
    breaks.clear();
    for (;;) {
        const std::size_t comma = text.find(',');
        const auto d = parse_decimal(text.substr(0, comma), false);
        if (!d || (!breaks.empty() && compare(*d, breaks.back()) <= 0))
            return false;
        breaks.push_back(*d);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return breaks.size() >= 2;
}

// 1, 0.1, 0.01, ... (or 1e-3): the number of decimals of that unit.
bool parse_unit(const char* text, int& decimals)
{
    auto d = parse_decimal(text, false);
    if (!d || !d->exact)
        return false;
    while (d->scale > 0 && d->mantissa % 10 == 0) {
        d->mantissa /= 10;
        --d->scale;
    }
    // A unit finer than the finest power of ten that 64 bits hold has no exact mantissa.
    if (d->mantissa != 1 || d->scale >= std::ssize(powers_of_ten64))
        return false;
    decimals = d->scale;
    return true;
}

bool parse_delimiter(std::string_view text, char& delimiter)
{
    if (text == "tab" || text == "\\t" || text == "\t") {
        delimiter = '\t';
        return true;
    }
    if (text.size() != 1 || text[0] == '\n' || text[0] == '"')
        return false;
    delimiter = text[0];
    return true;
}

bool all_digits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A field number from 1, the whole text.
bool field_number(std::string_view text, int& number)
{
    return all_digits(text) && parse_count(std::string(text).c_str(), 1, limits::field_number, number);
}

// One item of a list of fields: digits are a number, digits-digits a range, anything else
// a column's name. A field given twice is dropped later, by keep_first_of_each.
bool take_field_item(std::string_view item, std::vector<field_ref>& into, bool ranges)
{
    const auto add = [&into](field_ref f) { into.push_back(std::move(f)); };
    const std::size_t dash = item.find('-');
    int low = 0, high = 0;
    if (ranges && dash != std::string_view::npos && all_digits(item.substr(0, dash)) &&
        all_digits(item.substr(dash + 1))) {
        if (!field_number(item.substr(0, dash), low) || !field_number(item.substr(dash + 1), high) || low > high)
            return false;
        for (int k = low; k <= high; ++k)
            add({k, ""});
        return true;
    }
    if (all_digits(item)) {
        if (!field_number(item, low))
            return false;
        add({low, ""});
        return true;
    }
    if (item.empty())
        return false;
    add({0, std::string(item)});
    return true;
}

// --field LIST, --group-by LIST: fields split by commas, added to those given before.
bool take_field_list(const char* value, std::vector<field_ref>& into, bool ranges)
{
    std::string_view text = value;
    for (;;) {
        const std::size_t comma = text.find(',');
        if (!take_field_item(text.substr(0, comma), into, ranges))
            return false;
        if (comma == std::string_view::npos)
            return true;
        text.remove_prefix(comma + 1);
    }
}

bool field_number_too_large(std::string_view list)
{
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        std::string_view item = list.substr(start, comma - start);
        for (std::size_t dash = item.find('-');; dash = item.find('-')) {
            const std::string_view number = item.substr(0, dash);
            // Past the limit, as its digits say however many (leading zeros aside).
            const std::size_t first = std::min(number.find_first_not_of('0'), number.size());
            const std::string_view digits = number.substr(first);
            const std::string most = std::to_string(limits::field_number);
            if (all_digits(number) && (digits.size() > most.size() || (digits.size() == most.size() && digits > most)))
                return true;
            if (dash == std::string_view::npos)
                break;
            item.remove_prefix(dash + 1);
        }
        start = comma + 1;
    }
    return false;
}

// Each field once, where it first comes, in time linear in the list however long.
void keep_first_of_each(std::vector<field_ref>& fields)
{
    std::vector<bool> numbers_seen;
    std::unordered_set<std::string_view> names_seen;
    std::vector<field_ref> kept;
    for (const field_ref& f : fields) {
        bool first = false;
        if (f.name.empty()) {
            const auto k = static_cast<std::size_t>(f.number);
            if (numbers_seen.size() <= k)
                numbers_seen.resize(std::max(k + 1, numbers_seen.size() * 2));
            first = !numbers_seen[k];
            numbers_seen[k] = true;
        } else {
            first = names_seen.insert(f.name).second;
        }
        if (first)
            kept.push_back(f);
    }
    fields = std::move(kept);
}

}  // namespace groupstat

/*
 * Turns a table_shaping into option words in a fixed order: the class plan, fields, groups, count,
 * delimiter, then the switches. Settings that are off or unset add nothing. Fields and groups keep
 * the order they were given in, so a different order gives different words.
 */
#include "data/tables/state_words.h"

#include <string>
#include <utility>

#include "base/format.h"
#include "data/classes/class_rules.h"

namespace groupstat {

namespace {

std::string fields_word(const field_ref& f) { return f.name.empty() ? std::to_string(f.number) : f.name; }

// A decimal as the digits it was written with, the point where its scale puts it.
std::string decimal_word(const decimal& d)
{
    // Without an exact mantissa, the double is the value written.
    if (!d.exact)
        return double_text(d.value);
    std::string digits = std::to_string(d.mantissa < 0 ? -d.mantissa : d.mantissa);
    if (d.scale > 0) {
        // Zeros are added until one digit stands before the point: mantissa -5 at scale 2 goes
        // from 5 to 005 to 0.05, then gets its sign back as -0.05. Trailing zeros stay, so 1250 at
        // scale 2 is 12.50.
        if (digits.size() <= static_cast<std::size_t>(d.scale))
            digits.insert(0, static_cast<std::size_t>(d.scale) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(d.scale), ".");
    }
    return (d.mantissa < 0 ? "-" : "") + digits;
}

void plan_words(const class_plan& plan, std::vector<std::string>& words)
{
    // One kind applies, giving one option and its value; a count and a rule share --classes, told
    // apart by the value.
    switch (plan.kind) {
    case plan_kind::width:
        words.insert(words.end(), {"--width", decimal_word(plan.width)});
        break;
    case plan_kind::count:
        words.insert(words.end(), {"--classes", std::to_string(plan.count)});
        break;
    case plan_kind::rule:
        words.insert(words.end(), {"--classes", rule_name(plan.rule)});
        break;
    case plan_kind::breaks: {
        std::string list;
        for (const decimal& b : plan.breaks)
            list += (list.empty() ? "" : ",") + decimal_word(b);
        words.insert(words.end(), {"--breaks", list});
        break;
    }
    }
    // 0 decimals give 1 and 2 give 1e-2; a negative number means no unit is written.
    if (plan.unit_decimals >= 0)
        words.insert(words.end(),
                     {"--unit", plan.unit_decimals == 0 ? "1" : "1e-" + std::to_string(plan.unit_decimals)});
    if (plan.closed_right)
        words.insert(words.end(), {"--closed", "right"});
}

}  // namespace

std::vector<std::string> shaping_words(const table_shaping& shaping)
{
    std::vector<std::string> words;
    plan_words(shaping.plan, words);
    for (const field_ref& f : shaping.fields)
        words.insert(words.end(), {"--field", fields_word(f)});
    for (const field_ref& g : shaping.groups)
        words.insert(words.end(), {"--group-by", fields_word(g)});
    if (shaping.count)
        words.insert(words.end(), {"--count", fields_word(*shaping.count)});
    const reading_options& r = shaping.reading;
    // A tab is spelled out as a word, any other delimiter is written as itself, and 0 adds
    // nothing.
    if (r.delimiter != 0)
        words.insert(words.end(), {"--delimiter", r.delimiter == '\t' ? "tab" : std::string(1, r.delimiter)});
    for (const auto& [on, word] : {std::pair{shaping.own_classes, "--own-classes"}, std::pair{r.header, "--header"},
                                   std::pair{r.decimal_comma, "--decimal-comma"}, std::pair{r.skip_bad, "--skip-bad"}})
        if (on)
            words.emplace_back(word);
    return words;
}

}  // namespace groupstat

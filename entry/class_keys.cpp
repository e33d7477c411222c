/*
 * Works out what a key press does to the classes and layout on the screen, and writes options back
 * as text. A key's bytes become an action in view_key_of; choice_after hands it, with the options
 * in force and the shown table, to a helper that answers with a changed copy of the options or a
 * reason to refuse. The width and count keys share one search over nice widths, measured on the
 * shown table's classes. Nothing is kept between calls, so the caller holds the options in force.
 */
#include "entry/class_keys.h"

#include <cmath>

#include "base/limits.h"
#include "base/shell_words.h"
#include "console/pages.h"
#include "data/classes/class_layout.h"
#include "data/classes/class_rules.h"
#include "data/reading/number_text.h"
#include "data/tables/state_words.h"
#include "entry/table_forms.h"
#include "output/data_screen.h"
#include "output/sheet_numbers.h"

namespace groupstat {

namespace {

struct key_of {
    std::string_view key;
    view_key action;
};

// Searched before page_action_of, so a key listed here wins. The escape entry matches only the
// lone byte; a longer sequence that starts with it goes on to the page keys.
const key_of plain_keys[] = {
    {"+", view_key::more},     {"-", view_key::fewer},     {"]", view_key::wider},
    {"[", view_key::narrower}, {"r", view_key::next_rule}, {"0", view_key::asked},
    {"l", view_key::layout},   {"?", view_key::help},      {"\x1b", view_key::quit},
};

// The width of the shown table's classes in its units, and the span they cover; of classes
// between breaks, their mean width over that span.
struct shown_classes {
    long double width = 0;
    long double low = 0, high = 0;
    std::size_t count = 0;
    bool closed_right = false;  // classes end on the multiples of their width
};

// Both bounds belong to a class, hence the + 1: one from 0 to 9 is 10 wide. closed_right keeps its
// default here, so a caller must set it from the plan before counting.
std::optional<shown_classes> classes_of(const data_table& t)
{
    if (t.classes.empty())
        return std::nullopt;
    shown_classes s{t.classes.front().upper_units - t.classes.front().lower_units + 1, t.classes.front().lower_units,
                    t.classes.back().upper_units, t.classes.size()};
    // A single class of another width turns width into the mean. Classes 0..9, 10..24 and 25..99
    // are 10, 15 and 75 wide, so it becomes 100 / 3, about 33.3.
    for (const data_class& c : t.classes)
        if (c.upper_units - c.lower_units + 1 != s.width)
            s.width = (s.high - s.low + 1) / static_cast<long double>(s.count);
    return s;
}

// Counts from the class holding low to the one holding high, with edges on multiples of the width.
// For 10 to 47 at width 10, left-closed classes give 4 - 1 + 1 = 4, but right-closed ones 5 - 1 +
// 1 = 5, because 10 then ends the class below.
long double count_at(const shown_classes& s, long double width)
{
    if (s.closed_right)
        return std::ceil(s.high / width) - std::ceil(s.low / width) + 1;
    return std::floor(s.high / width) - std::floor(s.low / width) + 1;
}

// A width in units of 10^-decimals as --width writes it, without trailing zeros.
std::string width_text(long double units, int decimals)
{
    std::string text = exact_text(static_cast<int128>(units), decimals);
    // Only a text with a point may lose zeros, or 100 would shrink to 1. So 2.50 becomes 2.5, and
    // 2.00 loses its zeros and then the point.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

// The nice width the key steps to from the shown classes, 0 where none gives another table
// the screen takes.
long double stepped_width(view_key key, const shown_classes& s)
{
    const bool wider = key == view_key::fewer || key == view_key::wider;
    const auto shown = static_cast<long double>(s.count);
    long double w = s.width;
    for (;;) {
        const long double next = nice_width_next(w, wider);
        // A step that goes nowhere has to end the search, or the loop would repeat it forever.
        if (next <= 0 || next == w)
            return 0;
        w = next;
        const long double count = count_at(s, w);
        if (!wider && count > limits::screen_classes)
            return 0;  // finer widths only give more
        if (wider && shown == 1)
            return 0;  // one class already
        // The width keys take the first step whatever count it gives; the count keys go on until
        // the count changes their way. With 5 classes of 10 over 0 to 49, a step to 20 gives 3
        // classes, so - takes it at once.
        if (key == view_key::wider || key == view_key::narrower)
            return w;
        if (key == view_key::more ? count > shown : count < shown)
            return w;
    }
}

chosen width_choice(view_key key, const run_options& now, const data_table& shown)
{
    std::optional<shown_classes> s = classes_of(shown);
    if (!s)
        return {std::nullopt, "the table has no classes to step from"};
    s->closed_right = now.plan.closed_right;
    const long double w = stepped_width(key, *s);
    if (w <= 0) {
        const bool wider = key == view_key::fewer || key == view_key::wider;
        return {std::nullopt,
                wider ? "no wider nice width gives another table" : "no finer nice width fits the screen"};
    }
    const std::string text = width_text(w, shown.decimals);
    const std::optional<decimal> width = parse_decimal(text, false);
    if (!width)
        return {std::nullopt, "no such width"};
    run_options o = now;
    o.plan.kind = plan_kind::width;
    o.plan.width = *width;
    o.plan.width_text = text;
    return {o, ""};
}

// Under --own-classes every table makes its classes over its own span: the step is asked of
// each as the count the shown table's next nice width gives, so each takes the step among
// its own nice widths and one command line still gives them all.
chosen own_count_choice(view_key key, const run_options& now, const data_table& shown)
{
    std::optional<shown_classes> s = classes_of(shown);
    if (!s)
        return {std::nullopt, "the table has no classes to step from"};
    s->closed_right = now.plan.closed_right;
    const long double w = stepped_width(key, *s);
    if (w <= 0)
        return {std::nullopt, key == view_key::fewer ? "no wider nice width gives another table"
                                                     : "no finer nice width fits the screen"};
    run_options o = now;
    o.plan.kind = plan_kind::count;
    // The count is measured on the shown table's span: 0 to 49 with a next width of 20 asks for 3
    // classes. For + the search has already held it to limits::screen_classes.
    o.plan.count = static_cast<int>(count_at(*s, w));
    return {o, ""};
}

chosen rule_choice(const run_options& now)
{
    run_options o = now;
    const bool rule = now.plan.kind == plan_kind::rule;
    o.plan.kind = plan_kind::rule;
    // Steps by enumerator order, wrapping from doane to sturges, and starts at sturges when no
    // rule is in force. The values must stay consecutive with doane last, or this key would skip a
    // rule or cast to none.
    o.plan.rule = !rule || now.plan.rule == class_rule::doane
                      ? class_rule::sturges
                      : static_cast<class_rule>(static_cast<int>(now.plan.rule) + 1);
    return {o, ""};
}

chosen layout_choice(const run_options& now, const data_table& shown)
{
    run_options o = now;
    // Asks rows_layout instead of comparing o.layout, which may be automatic and so name neither
    // layout. Going to rows has no condition; going to columns needs the table to fit.
    if (!rows_layout(now, shown)) {
        o.layout = screen_layout::rows;
        return {o, ""};
    }
    if (!columns_fit(shown))
        return {std::nullopt, "the columns cannot show this table whole"};
    o.layout = screen_layout::columns;
    return {o, ""};
}

std::string decimal_word(const decimal& d) { return d.exact ? exact_text(d.mantissa, d.scale) : double_text(d.value); }

}  // namespace

view_key view_key_of(std::string_view key)
{
    for (const key_of& k : plain_keys)
        if (k.key == key)
            return k.action;
    switch (page_action_of(key)) {
    case page_action::next:
        return view_key::next;
    case page_action::previous:
        return view_key::previous;
    case page_action::first:
        return view_key::first;
    case page_action::last:
        return view_key::last;
    case page_action::quit:
        return view_key::quit;
    default:
        return view_key::none;
    }
}

chosen choice_after(view_key key, const run_options& asked, const run_options& now, const data_table& shown)
{
    switch (key) {
    case view_key::more:
    case view_key::fewer:
        // Only + and - become counts under --own-classes; ] and [ still set a width.
        if (now.own_classes)
            return own_count_choice(key, now, shown);
        return width_choice(key, now, shown);
    case view_key::wider:
    case view_key::narrower:
        return width_choice(key, now, shown);
    case view_key::next_rule:
        return rule_choice(now);
    case view_key::asked: {
        run_options o = now;
        o.plan = asked.plan;
        o.layout = asked.layout;
        return {o, ""};
    }
    case view_key::layout:
        return layout_choice(now, shown);
    default:
        return {std::nullopt, ""};
    }
}

std::string plan_words(const class_plan& plan)
{
    switch (plan.kind) {
    case plan_kind::width:
        return "-w " + decimal_word(plan.width);
    case plan_kind::count:
        return "-k " + std::to_string(plan.count);
    case plan_kind::rule:
        return std::string("-k ") + rule_name(plan.rule);
    case plan_kind::breaks: {
        std::string list;
        for (const decimal& b : plan.breaks)
            list += (list.empty() ? "" : ",") + decimal_word(b);
        return "-b " + list;
    }
    }
    return "";
}

std::string command_line_of(const run_options& options)
{
    std::vector<std::string> words{"groupstat"};
    for (std::string& w : shaping_words(options))
        words.push_back(std::move(w));
    // --layout takes only rows or columns, so automatic is expressed by leaving the option out.
    if (options.layout != screen_layout::automatic)
        words.insert(words.end(), {"--layout", options.layout == screen_layout::rows ? "rows" : "columns"});
    if (!options.name.empty())
        words.insert(words.end(), {"--name", options.name});
    bool dashed = false;
    // A lone - is standard input, hence the size test. A name such as -x.txt would be read as
    // options without -- before the FILEs.
    for (const std::string& f : options.files)
        dashed = dashed || (f.size() > 1 && f.front() == '-');
    if (dashed)
        words.emplace_back("--");
    for (const std::string& f : options.files)
        words.push_back(f);
    return shell_line(words);
}

}  // namespace groupstat

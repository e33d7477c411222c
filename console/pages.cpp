#include "console/pages.h"

#include <algorithm>
#include <iterator>
#include <ostream>
#include <utility>

#include "console/keyboard.h"
#include "console/screen.h"

namespace groupstat {

namespace {

const char* const clear_sequence = "\x1b[H\x1b[2J";
// A page at the terminal: its heading, the screen, a line of help.
constexpr int page_rows = screen_rows + 2;
const char* const help_line = "PgDn/n next  PgUp/p previous  Home/End first/last  Enter/space/q quit";

std::string move_sequence(int col, int row) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H"; }

// The pages at the terminal and which of them is shown.
struct pager {
    console& con;
    std::size_t count;
    const page_drawer& draw;
    const page_heading& heading;
    std::size_t current = 0;
    bool plain = false;  // the terminal has become too small: the page was written as plain lines
};

std::string plain_page(console& con, std::size_t i, const page_drawer& draw, const page_heading& heading)
{
    draw(con, i);
    return heading(i) + "\n" + screen_text(con.screen);
}

// At most `room` bytes of the text, not cutting a UTF-8 character in two.
std::string cut_to(std::string text, std::size_t room)
{
    if (text.size() <= room)
        return text;
    while (room > 0 && (static_cast<unsigned char>(text[room]) & 0xc0) == 0x80)
        --room;
    text.resize(room);
    return text;
}

// Row 1: the heading, and where the page is among them at the right.
std::string heading_row(const pager& p)
{
    std::string where = "(" + std::to_string(p.current + 1) + " of " + std::to_string(p.count) + ")";
    const int where_col = screen_cols + 1 - static_cast<int>(where.size());
    std::string text = cut_to(p.heading(p.current), static_cast<std::size_t>(where_col - 2));
    return move_sequence(1, 1) + text + move_sequence(where_col, 1) + where;
}

// Every row is placed explicitly, as show_screen places them.
std::string framed_page(const pager& p)
{
    std::string text = clear_sequence + heading_row(p);
    for (int row = 1; row <= screen_rows; ++row) {
        std::string line = screen_row(p.con.screen, row);
        if (!line.empty())
            text += move_sequence(1, row + 1) + line;
    }
    return text + move_sequence(1, page_rows) + help_line;
}

// Draws the current page, or writes it as plain lines where it no longer fits.
void show_page(pager& p)
{
    std::ostream& out = *p.con.out;
    p.plain = terminal_smaller_than(screen_cols, page_rows);
    if (p.plain) {
        out << clear_sequence << plain_page(p.con, p.current, p.draw, p.heading);
        out.flush();
        report_plain_lines(p.con, page_rows);
        return;
    }
    p.draw(p.con, p.current);
    out << framed_page(p);
    out.flush();
}

std::string leave_text(const pager& p) { return p.plain ? "" : move_sequence(1, page_rows) + "\r\n"; }

bool take_key(pager& p, std::string_view key)
{
    page_action action = page_action_of(key);
    if (action == page_action::quit)
        return false;
    std::size_t next = page_after(action, p.current, p.count);
    if (next != p.current) {
        p.current = next;
        show_page(p);
    }
    return true;
}

void write_plain(console& con, std::size_t count, const page_drawer& draw, const page_heading& heading)
{
    for (std::size_t i = 0; i < count; ++i)
        *con.out << plain_page(con, i, draw, heading);
}

// The keys of each action, with their usual sequences: xterm's and the VT220's, in both
// cursor modes.
struct key_action {
    page_action action;
    std::string_view keys[4];
};

const key_action key_actions[] = {
    {page_action::next, {"n", "\x1b[6~", "\x1b[B", "\x1bOB"}},
    {page_action::previous, {"p", "\x1b[5~", "\x1b[A", "\x1bOA"}},
    {page_action::first, {"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~"}},
    {page_action::last, {"\x1b[F", "\x1bOF", "\x1b[4~", "\x1b[8~"}},
    {page_action::quit, {"\r", "\n", " ", "q"}},
};

}  // namespace

page_action page_action_of(std::string_view key)
{
    for (const key_action& k : key_actions)
        if (std::find(std::begin(k.keys), std::end(k.keys), key) != std::end(k.keys))
            return k.action;
    return page_action::none;
}

std::size_t page_after(page_action action, std::size_t current, std::size_t count)
{
    if (count == 0)
        return 0;
    switch (action) {
    case page_action::next:
        return current + 1 < count ? current + 1 : current;
    case page_action::previous:
        return current > 0 ? current - 1 : current;
    case page_action::first:
        return 0;
    case page_action::last:
        return count - 1;
    default:
        return current;
    }
}

void show_pages(console& con, std::size_t count, const page_drawer& draw, const page_heading& heading,
                const std::function<void()>& before_keys)
{
    end_dialogue(con);
    if (!console_draws(con) || count == 0) {
        write_plain(con, count, draw, heading);  // flushed, and checked, when the run ends
        before_keys();
        return;
    }
    if (terminal_smaller_than(screen_cols, page_rows)) {
        *con.out << clear_sequence;
        write_plain(con, count, draw, heading);
        con.out->flush();
        report_plain_lines(con, page_rows);
        before_keys();
        return;
    }
    pager p{con, count, draw, heading};
    show_page(p);
    before_keys();
    read_keys(con, {[&p] { show_page(p); }, [&p] { return leave_text(p); },
                    [&p](std::string_view key) { return take_key(p, key); }});
    *con.out << leave_text(p);
    con.out->flush();
}

}  // namespace groupstat

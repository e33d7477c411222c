#include "data/reading/piece_split.h"

#include <cstdint>
#include <string>

#include "base/limits.h"

namespace groupstat {

namespace {

// Where the scan of a record stands.
struct piece_scan {
    std::string field;        // the field's text so far, its quotes undoubled
    bool field_blank = true;  // that text holds nothing but blanks
    bool in_quotes = false;
    bool quote_pending = false;  // a quote within quotes, last of its piece: doubled or closing
    bool field_quoted = false;   // the field's quotes have closed: blanks after them are not its own
    std::size_t held = 0;        // bytes kept of the record
    bool too_long = false;
    std::size_t fields = 0;        // ended so far, kept or not
    std::uint64_t lines = 0;       // after the record's first, within quotes
    std::size_t quote_field = 0;   // where the open quote opened: the field, from 1,
    std::uint64_t quote_line = 0;  // and the lines after the record's first
};

bool keeping(const field_splitter& s) { return s.quoted.size() < s.kept_fields; }

void keep(const field_splitter& s, piece_scan& q, char c)
{
    if (!is_blank(c))
        q.field_blank = false;
    if (!keeping(s))
        return;
    if (++q.held > limits::held_line)
        q.too_long = true;
    else
        q.field += c;
}

void end_field(field_splitter& s, piece_scan& q)
{
    ++q.fields;
    if (keeping(s)) {
        s.quoted.push_back(q.field);
        s.quoted_marks.push_back(q.field_quoted ? 1 : 0);
    }
    q.field.clear();
    q.field_blank = true;
    q.field_quoted = false;
}

// A quote opens a field only at its start (blanks aside); within quotes a doubled quote
// stands for one, and a lone one closes them.
void take_quoted(field_splitter& s, piece_scan& q, char c)
{
    if (q.quote_pending) {
        q.quote_pending = false;
        if (c == '"') {
            keep(s, q, '"');
            return;
        }
        q.in_quotes = false;
        q.field_quoted = true;
    }
    if (q.in_quotes) {
        if (c == '"')
            q.quote_pending = true;
        else
            keep(s, q, c);
    } else if (c == '"' && q.field_blank) {
        q.in_quotes = true;
        q.quote_field = q.fields + 1;
        q.quote_line = q.lines;
        q.field.clear();
    } else if (c == s.delimiter) {
        end_field(s, q);
    } else if (!(q.field_quoted && is_blank(c))) {
        keep(s, q, c);
    }
}

void take_piece(field_splitter& s, piece_scan& q, std::string_view piece)
{
    for (const char c : piece) {
        if (s.delimiter == 0) {
            if (!is_blank(c))
                keep(s, q, c);
            else if (!q.field_blank)
                end_field(s, q);
        } else if (s.quotes) {
            take_quoted(s, q, c);
        } else if (c == s.delimiter) {
            end_field(s, q);
        } else {
            keep(s, q, c);
        }
    }
}

// The rest of a line that came cut, a piece at a time.
void take_rest(field_splitter& s, piece_scan& q, line_reader& lines)
{
    std::string_view piece;
    for (bool ended = false; !ended && !q.too_long;) {
        next_piece(lines, piece, ended);
        take_piece(s, q, piece);
    }
}

}  // namespace

split_end split_in_pieces(field_splitter& s, std::string_view head, line_reader& lines)
{
    piece_scan q;
    s.open_quote = {};
    std::string_view line = head;
    for (;;) {
        const bool cut = lines.cut;
        take_piece(s, q, line);
        if (cut)
            take_rest(s, q, lines);
        if (q.too_long) {
            if (q.in_quotes)
                s.open_quote = {q.quote_field, q.quote_line};
            return split_end::too_long;
        }
        if (q.quote_pending) {
            q.in_quotes = q.quote_pending = false;  // a quote last on its line closes the field
            q.field_quoted = true;
        }
        if (!q.in_quotes)
            break;
        if (!next_line(lines, line)) {
            s.open_quote = {q.quote_field, q.quote_line};
            return split_end::open_quote;
        }
        keep(s, q, '\n');
        ++q.lines;
    }
    if (s.delimiter != 0 || !q.field_blank)
        end_field(s, q);
    return split_end::whole;
}

}  // namespace groupstat

/*
 * Builds a whole report as one HTML string and hands it to write_whole_file. html_text writes the
 * head with its style inline, then a contents list unless there is exactly one table, one section
 * for each table, and last the notes on the run. The append functions all add to the same growing
 * string, so the order of the calls is the order of the page. The ids in a section grow from
 * "table-" and the table's index, which ties the contents links, the headings and the pictures'
 * labels together. The report's text is escaped where it is put in; a picture's SVG goes in as
 * markup through inline_svg.
 */
#include "output/html_report.h"

#include "base/shown_text.h"
#include "io/output_file.h"
#include "output/html_sheet.h"
#include "output/html_text.h"

namespace groupstat {

namespace {

// The page's one style: readable on a screen, each table of many on a page of its own in
// print, and the pictures scaling down to the page.
constexpr const char* page_style =
    "body{font:15px/1.4 sans-serif;color:#111;background:#fff;margin:0 auto;max-width:64em;padding:1em}\n"
    "h1{font-size:1.6em;margin:.2em 0}\n"
    "h2{font-size:1.3em;margin:1.2em 0 .4em;border-bottom:1px solid #ccc}\n"
    "h3,h4{font-size:1.1em;margin:1em 0 .3em}\n"
    "table{border-collapse:collapse;margin:.4em 0 1em}\n"
    "caption{text-align:left;font-weight:bold;padding:.2em 0}\n"
    "th,td{border:1px solid #ccc;padding:.1em .5em;vertical-align:top}\n"
    "th{text-align:left;background:#f3f3f3}\n"
    "td{text-align:right;font-variant-numeric:tabular-nums}\n"
    "td.text{text-align:left}\n"
    "table.working th,table.working td{border:0;background:none;text-align:left;padding:.1em .4em}\n"
    "td.result{font-weight:bold;white-space:nowrap}\n"
    "figure{margin:.5em 0;break-inside:avoid}\n"
    "h2,h3,h4,caption{break-after:avoid}\n"
    "figure svg{max-width:100%;height:auto}\n"
    ".made{color:#444;margin:.2em 0}\n"
    "@media print{body{max-width:none;font-size:11pt}.page{break-before:page}"
    "thead{display:table-header-group}tr{break-inside:avoid}}\n";

// The leading blank lets the result follow a tag name or another attribute directly: "id" and
// "table-0" give a blank and then id="table-0". Only the value is escaped, so the name has to be a
// plain literal.
std::string attribute(const char* name, const std::string& value)
{
    return " " + std::string(name) + "=\"" + html_escaped(value) + "\"";
}

// An empty `id` leaves the attribute out. An id given here is what an aria-labelledby elsewhere on
// the page refers to, so the two have to be changed together.
std::string heading(int level, const std::string& text, const std::string& id = "")
{
    const std::string tag = "h" + std::to_string(level);
    return "<" + tag + (id.empty() ? "" : attribute("id", id)) + ">" + html_escaped(text) + "</" + tag + ">\n";
}

// A number's cell: what the screen shows, and its full value where it has one.
std::string cell(const char* tag, const html_cell& c, const std::string& extra = "")
{
    // `extra` goes in as it stands, straight after the tag name, so it has to begin with a blank
    // and be escaped already. With an empty value there is no data-value at all, which a script
    // can tell from a number.
    return "<" + std::string(tag) + extra + (c.value.empty() ? "" : attribute("data-value", c.value)) + ">" +
           html_escaped(c.shown) + "</" + tag + ">";
}

void append_classes(std::string& out, const html_table& t, const std::string& id)
{
    out += "<table class=\"classes\"" + attribute("id", id + "-classes") + ">\n<caption>" + html_escaped(t.caption) +
           "</caption>\n<thead><tr>";
    for (const html_column& c : t.columns)
        out += "<th scope=\"col\"" + attribute("data-name", c.name) + ">" + html_escaped(c.title) + "</th>";
    out += "</tr></thead>\n<tbody>\n";
    for (const std::vector<html_cell>& row : t.rows) {
        out += "<tr>";
        for (std::size_t i = 0; i < row.size(); ++i) {
            // A row may hold more cells than there are columns; the bound keeps the lookup inside
            // `columns`, and a cell beyond them is set as a number. The first cell becomes the
            // row's header whatever its column says.
            const bool text = i < t.columns.size() && t.columns[i].text;
            out += i == 0 ? cell("th", row[i], " scope=\"row\"") : cell("td", row[i], text ? " class=\"text\"" : "");
        }
        out += "</tr>\n";
    }
    out += "</tbody>\n</table>\n";
}

// `id` is used whole here, so the caller has to pass one that is unique on the page, suffix
// included.
void append_figure_rows(std::string& out, const std::vector<html_figure>& figures, const std::string& id,
                        const std::string& caption)
{
    out += "<table class=\"figures\"" + attribute("id", id) + ">\n<caption>" + html_escaped(caption) +
           "</caption>\n<thead><tr><th scope=\"col\">symbol</th>"
           "<th scope=\"col\">figure</th><th scope=\"col\">value</th></tr></thead>\n<tbody>\n";
    for (const html_figure& f : figures)
        out += "<tr" + attribute("data-name", f.name) + "><th scope=\"row\">" + html_escaped(f.symbol) +
               "</th><td class=\"text\">" + html_escaped(f.spelled) + "</td>" + cell("td", f.cell) + "</tr>\n";
    out += "</tbody>\n</table>\n";
}

void append_figures(std::string& out, const html_table& t, const std::string& id)
{
    append_figure_rows(out, t.figures, id + "-figures", "The figures of the table");
}

void append_picture(std::string& out, const html_picture& p, const std::string& id)
{
    // Without a picture the reason stands in its place, and no figure element or picture id is
    // written.
    if (p.svg.empty()) {
        out += "<p>" + html_escaped(p.missing) + "</p>\n";
        return;
    }
    // The figure and inline_svg get the same base: for table 0 the figure is "table-0-picture",
    // and the SVG's title and description add "-title" and "-desc" to it, so no two pictures share
    // an id.
    out += "<figure" + attribute("id", id + "-picture") + ">\n" + inline_svg(p.svg, id + "-picture", p.description) +
           "<figcaption>" + html_escaped(p.description) + "</figcaption>\n</figure>\n";
}

// An empty list would still write the list element, so both callers test for notes first.
void append_notes(std::string& out, const std::vector<std::string>& notes)
{
    out += "<ul class=\"notes\">\n";
    for (const std::string& n : notes)
        out += "<li>" + html_escaped(n) + "</li>\n";
    out += "</ul>\n";
}

// One table's section: headed by its keys where the run has many, each on a page of its
// own in print.
void append_table(std::string& out, const html_table& t, std::size_t index, bool many)
{
    // The index counts from 0 and has to match the one append_contents links to.
    const std::string id = "table-" + std::to_string(index);
    // With many tables the keys take level 2 and the parts go below them at 3; a single table has
    // no heading of its own, so its parts stand at 2, right under the page's title.
    const int level = many ? 3 : 2;
    // The label is given only with many tables, since only then is the heading it refers to
    // written. The class "page" is what the print style breaks pages on.
    out += "<section class=\"table" + std::string(many ? " page" : "") + "\"" + attribute("id", id) +
           (many ? attribute("aria-labelledby", id + "-heading") : "") + ">\n";
    // A single table's `made` line stands in the page's header instead, written by html_text.
    if (many) {
        out += heading(2, t.heading, id + "-heading");
        out += "<p class=\"made\">" + html_escaped(t.made) + "</p>\n";
    }
    out += heading(level, "Frequency table");
    append_classes(out, t, id);
    out += heading(level, "Figures");
    append_figures(out, t, id);
    out += heading(level, "Picture");
    append_picture(out, t.picture, id);
    out += heading(level, "Worked sheet");
    out += sheet_html(t.worked, id);
    if (!t.notes.empty()) {
        out += heading(level, "Notes");
        append_notes(out, t.notes);
    }
    out += "</section>\n";
}

void append_contents(std::string& out, const html_report& r)
{
    out += "<nav aria-labelledby=\"contents\">\n" + heading(2, "Contents", "contents") + "<ol>\n";
    for (std::size_t i = 0; i < r.tables.size(); ++i)
        out += "<li><a href=\"#table-" + std::to_string(i) + "\">" + html_escaped(r.tables[i].heading) + "</a></li>\n";
    out += "</ol>\n</nav>\n";
}

}  // namespace

std::string html_text(const html_report& r)
{
    // No tables count as many too: the page then says "0 frequency tables" and has an empty
    // contents list, and front() below is reached only when there is exactly one table.
    const bool many = r.tables.size() != 1;
    const std::string kind = many ? std::to_string(r.tables.size()) + " frequency tables" : "frequency table";
    // Title and kind are joined before escaping, so the whole title is covered; page_style is a
    // constant and goes in unescaped.
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
        html_escaped(r.title + ": " + kind) + "</title>\n<style>\n" + page_style +
        "</style>\n</head>\n<body>\n<header>\n" + heading(1, r.title);
    out += "<p class=\"made\">" + html_escaped(many ? kind : r.tables.front().made) + "</p>\n</header>\n";
    if (many)
        append_contents(out, r);
    out += "<main>\n";
    for (std::size_t i = 0; i < r.tables.size(); ++i)
        append_table(out, r.tables[i], i, many);
    if (!r.notes.empty()) {
        out += "<section class=\"run-notes\" aria-labelledby=\"run-notes\">\n" +
               heading(2, "Notes on the run", "run-notes");
        append_notes(out, r.notes);
        out += "</section>\n";
    }
    out += "</main>\n</body>\n</html>\n";
    // The pictures' words come from the data as the page's do.
    return without_noncharacters(out);
}

std::optional<run_error> write_html_report(const html_report& r, const std::string& path)
{
    // The page is complete in memory before write_whole_file is called, and that call fills
    // `error` when it returns false.
    std::string error;
    if (write_whole_file(path, html_text(r), error))
        return std::nullopt;
    return run_error{"cannot write the report to '" + shown_text(path) + "': " + error, 1};
}

}  // namespace groupstat

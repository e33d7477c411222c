#include "output/html_sheet.h"

#include "output/html_text.h"

namespace groupstat {

namespace {

void append_paragraphs(std::string& out, const std::vector<std::string>& paragraphs)
{
    for (const std::string& p : paragraphs)
        out += "<p>" + html_escaped(p) + "</p>\n";
}

// The class table with the products and sums the figures are worked from.
void append_class_table(std::string& out, const sheet& s, const std::string& id)
{
    out +=
        "<table class=\"sums\" id=\"" + id + "-sums\">\n<caption>The classes with the sums the figures use</caption>\n";
    out += "<thead><tr>";
    for (const sheet_column& c : s.columns)
        out += "<th scope=\"col\">" + html_escaped(c.title) + "</th>";
    out += "</tr></thead>\n<tbody>\n";
    for (const std::vector<std::string>& row : s.rows) {
        out += "<tr>";
        for (std::size_t i = 0; i < s.columns.size(); ++i) {
            const std::string cell = i < row.size() ? html_escaped(row[i]) : "";
            if (i == 0)
                out += "<th scope=\"row\">" + cell + "</th>";
            else
                out += (s.columns[i].text ? "<td class=\"text\">" : "<td>") + cell + "</td>";
        }
        out += "</tr>\n";
    }
    out += "</tbody>\n</table>\n";
}

// A remark as a cell of its own, without the punctuation that sets it off in a line.
std::string remark_text(std::string remark)
{
    if (remark.starts_with("; ") || remark.starts_with(": "))
        remark.erase(0, 2);
    return remark;
}

// Each figure's line: its name, the formula, the numbers put in, the result, the remark.
void append_working(std::string& out, const sheet& s, const std::string& id)
{
    out += "<table class=\"working\" id=\"" + id +
           "-working\">\n<caption>Each figure worked out: formula, numbers, "
           "result</caption>\n<tbody>\n";
    const auto step = [](const std::string& part) { return part.empty() ? std::string() : "= " + html_escaped(part); };
    for (const sheet_figure& f : s.figures) {
        out += "<tr><th scope=\"row\">" + html_escaped(f.name) + "</th><td>" + step(f.formula) + "</td><td>" +
               step(f.numbers) + "</td><td class=\"result\">" + step(f.result) + "</td><td>" +
               html_escaped(remark_text(f.remark)) + "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n";
}

}  // namespace

std::string sheet_html(const sheet& s, const std::string& id)
{
    std::string out;
    append_paragraphs(out, s.intro);
    append_class_table(out, s, id);
    append_paragraphs(out, s.notes);
    append_working(out, s, id);
    return out;
}

}  // namespace groupstat

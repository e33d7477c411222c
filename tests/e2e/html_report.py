#!/usr/bin/env python3
"""The report (--html) as a browser and a strict parser read it, on a small corpus drawn by
the real binary: one table, many tables with awkward keys, the dialogue's sample, a dialogue
that ends at a fault, and a thousand classes.

Each page parses with html5lib's strict parser, holds no script and refers to nothing outside
itself, and comes out the same twice. Headless Chromium (Debian's, network sent to a closed
port) loads each with no console message and no request, as its own log and net log tell;
the values the cells carry, read back from its DOM, are those of --json (the dialogue: of
its export) and the text shown is each rounded to the digits shown; its screenshot is not
blank, and printed to PDF each table of many starts a page of its own.

usage: html_report.py BINARY"""
import csv
import io
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

try:
    import html5lib
    from PIL import Image
except ImportError:
    # Debian's python3-html5lib and python3-pil are for Debian's own python3.
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3", *sys.argv])
    print("FAIL: python3-html5lib or python3-pil is not installed")
    print("0 passed, 1 failed")
    sys.exit(1)

BIN = os.path.abspath(sys.argv[1])
CHROMIUM = shutil.which("chromium")
results = {"passed": 0, "failed": 0}


def check(ok, what):
    if ok:
        results["passed"] += 1
    else:
        results["failed"] += 1
        print("FAIL:", what)
    return ok


UTF8 = {**os.environ, "LC_ALL": "C.UTF-8"}  # the sheet's symbols, as the page always has them


def run(args, stdin=b"", env=None):
    return subprocess.run([BIN, *args], input=stdin, capture_output=True, env=env, timeout=120)


def noncharacter(code):
    return 0xFDD0 <= code <= 0xFDEF or code & 0xFFFE == 0xFFFE


# The keys as the screen shows them (and the page, where a noncharacter is no character it
# may hold): printable UTF-8 as it is, anything else as \xNN.
def shown(raw):
    out, at = "", 0
    while at < len(raw):
        for length in (1, 2, 3, 4):
            try:
                ch = raw[at:at + length].decode("utf-8")
                break
            except UnicodeDecodeError:
                ch = None
        code = ord(ch) if ch else None
        invisible = code is not None and (code == 0xFEFF or 0x200B <= code <= 0x200F or 0x2028 <= code <= 0x202E
                                          or 0x2060 <= code <= 0x2064)
        if ch is None or code < 0x20 or 0x7F <= code < 0xA0 or noncharacter(code) or invisible:
            out += "".join("\\x%02x" % b for b in raw[at:at + (len(ch.encode()) if ch else 1)])
            at += len(ch.encode()) if ch else 1
        else:
            out += ch
            at += len(ch.encode())
    return out


def rounds_to(text, value):
    """Whether `text` is `value` rounded to the digits it shows."""
    if "e" in text:
        mantissa = text.split("e")[0]
        digits = len(mantissa.split(".")[1]) if "." in mantissa else 0
        return format(value, ".%de" % digits) == text
    digits = len(text.split(".")[1]) if "." in text else 0
    return format(value, ".%df" % digits) == text


SVG = "{http://www.w3.org/2000/svg}"


def text_of(element):
    return "".join(element.itertext())


def classes_of(element):
    return element.get("class", "").split()


# --- the browser -------------------------------------------------------------------------


def page_requests(net_log):
    """The URLs the page asked for, from Chromium's net log: requests made for a file://
    page carry its origin in their isolation key; the browser's own do not."""
    with open(net_log, encoding="utf-8") as f:
        text = f.read()
    try:
        log = json.loads(text)
    except json.JSONDecodeError:  # cut short when the browser ended: close it
        log = json.loads(text.rstrip().rstrip(",") + "]}")
    names = {v: k for k, v in log["constants"]["logEventTypes"].items()}
    urls = []
    for event in log.get("events", []):
        params = event.get("params", {})
        if names.get(event["type"]) == "URL_REQUEST_START_JOB" and "file://" in params.get("network_isolation_key", ""):
            urls.append(params.get("url"))
    return urls


def browse(page, work):
    """Loads `page` once: its DOM as the browser serializes it, the console messages and
    page requests its logs show, a screenshot and a PDF."""
    name = os.path.splitext(os.path.basename(page))[0]
    shot, pdf, net_log = (os.path.join(work, name + ext) for ext in (".png", ".pdf", ".netlog.json"))
    profile = tempfile.mkdtemp(dir=work)
    argv = [CHROMIUM, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--disable-quic", "--user-data-dir=" + profile,
            "--proxy-server=127.0.0.1:9", "--enable-logging=stderr", "--v=0", "--log-net-log=" + net_log,
            "--window-size=1000,1400", "--screenshot=" + shot, "--print-to-pdf=" + pdf, "--no-pdf-header-footer",
            "--dump-dom", "file://" + os.path.abspath(page)]
    if os.geteuid() == 0:
        argv.insert(1, "--no-sandbox")  # Chromium refuses to start as root without it
    done = subprocess.run(argv, capture_output=True, timeout=120)
    if done.returncode != 0 or not done.stdout:
        print(done.stderr.decode(errors="replace")[-2000:])
        return None
    console = [line for line in done.stderr.decode(errors="replace").splitlines() if ":CONSOLE" in line]
    return {"dom": html5lib.parse(done.stdout, namespaceHTMLElements=False), "console": console,
            "requests": page_requests(net_log), "shot": shot, "pdf": pdf}


def pdf_pages(pdf):
    out = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    return int(next(line.split()[1] for line in out.splitlines() if line.startswith("Pages:")))


def pages_starting_a_table(pdf, prefix):
    """The printed pages that start with a table's heading and the line of its classes."""
    count = 0
    for page in range(1, pdf_pages(pdf) + 1):
        text = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), pdf, "-"],
                              capture_output=True, text=True).stdout
        lines = [line.strip() for line in text.splitlines() if line.strip()]
        count += len(lines) > 1 and lines[0].startswith(prefix) and "; unit " in lines[1]
    return count


def marked_pixels(png):
    with Image.open(png) as image:
        rgb = image.convert("RGB")
        return sum(1 for p in rgb.getdata() if p != (255, 255, 255))


# --- what the page holds -------------------------------------------------------------------


def sections(dom):
    return [s for s in dom.iter("section") if "table" in classes_of(s)]


def table_with(section, cls):
    return next(t for t in section.iter("table") if cls in classes_of(t))


def class_rows(section):
    """Each class row as {name: (shown, data-value)}, by the header cells' names."""
    table = table_with(section, "classes")
    names = [th.get("data-name") for th in table.find("thead").iter("th")]
    rows = []
    for tr in table.find("tbody").iter("tr"):
        cells = [c for c in tr if c.tag in ("th", "td")]
        rows.append({n: (text_of(c), c.get("data-value")) for n, c in zip(names, cells)})
    return rows


def figure_rows(section):
    table = table_with(section, "figures")
    out = {}
    for tr in table.find("tbody").iter("tr"):
        value = tr.findall("td")[-1]
        out[tr.get("data-name")] = (text_of(value), value.get("data-value"), text_of(tr.find("th")))
    return out


def screen_figures(text):
    """NAME=VALUE of a screen's summary lines; those of the line "raw:" (and the lines it
    wraps onto) as "raw NAME"."""
    out = {}
    raw = False
    for line in text.splitlines():
        raw = line.startswith("raw:") or (raw and "=" in line and not line.startswith("n="))
        for tok in line.split():
            if "=" in tok:
                name, value = tok.split("=", 1)
                out[("raw " if raw else "") + name] = value
    return out


def same_as_screen(label, figures, screen):
    """Each figure the screen shows, shown alike."""
    page = {symbol: text for symbol, text in ((row[2], row[0]) for row in figures.values())}
    differ = {k: (v, page.get(k)) for k, v in screen.items() if page.get(k) != v}
    return check(screen and not differ, "%s: shown otherwise than on the screen (screen, page): %s" % (label, differ))


def shown_as_rounded(label, cells, single=False):
    for name, (text, value, *_) in cells.items():
        if value is None:
            continue
        number = struct.unpack("f", struct.pack("f", float(value)))[0] if single else float(value)
        if not rounds_to(text, number):
            return check(False, "%s: %s shows %r for %s" % (label, name, text, value))
    return True


def same_as_json(label, section, table):
    """The cells' full values are the JSON's, and what they show is each rounded."""
    rows = class_rows(section)
    ok = check(len(rows) == len(table["classes"]), "%s: %d class rows for %d" % (label, len(rows), len(table["classes"])))
    for row, want in zip(rows, table["classes"]):
        for name, (text, value) in row.items():
            if value is None or float(value) != float(want[name]):
                ok = check(False, "%s: class %s %s carries %r, the JSON %r" % (label, want["baze"], name, value, want[name]))
                break
            # Limits, boundaries and midpoints are short decimals, shown whole.
            if name in ("from", "to", "lower", "upper", "xi") and float(text) != float(value):
                ok = check(False, "%s: class %s %s shows %r for %s" % (label, want["baze"], name, text, value))
                break
        ok = ok and shown_as_rounded(label + " class %s" % want["baze"], row)
    figures = figure_rows(section)
    for name, want in table["figures"].items():
        text, value, _ = figures.get(name, ("", "absent", ""))
        if (value is None) != (want is None) or (value is not None and float(value) != float(want)):
            ok = check(False, "%s: %s carries %r, the JSON %r" % (label, name, value, want))
    ok = ok and shown_as_rounded(label + " figures", figures)
    return ok


def words(text):
    """Text as a run of words, the punctuation that sets a remark off left out."""
    return " ".join(text.replace(";", " ").replace(":", " ").split())


def same_as_sheet(label, section, sheet):
    """The worked sheet of the page is the one --sheet writes (in a UTF-8 locale): its
    paragraphs, its class table cell for cell and each figure's line step for step."""
    lines = sheet.splitlines()
    pipe_rows = [line for line in lines if line.startswith("|") and not line.startswith("|--")]
    markdown = [[cell.strip() for cell in line.strip("|").split(" | ")] for line in pipe_rows]
    sums = table_with(section, "sums")
    page = [[text_of(c) for c in tr if c.tag in ("th", "td")] for tr in sums.iter("tr")]
    check(page == markdown, "%s: the sheet's class table %s, --sheet's %s" % (label, page[:2], markdown[:2]))
    figures, at = [], lines.index("Figures") + 3
    for line in lines[at:]:
        if line.startswith("        "):
            figures[-1] += " " + line
        elif line.strip():
            figures.append(line)
    working = table_with(section, "working")
    page = [" ".join(text_of(c) for c in tr) for tr in working.iter("tr")]
    check([words(f) for f in page] == [words(f) for f in figures],
          "%s: the sheet's figures %s, --sheet's %s" % (label, page, figures))
    children = list(section)
    start = next(k for k, e in enumerate(children) if e.tag in ("h2", "h3") and text_of(e) == "Worked sheet")
    paragraphs = [text_of(e) for e in children[start + 1:] if e.tag == "p"]
    check(paragraphs and all(words(p) in words(sheet) for p in paragraphs),
          "%s: the sheet's paragraphs %s are not --sheet's" % (label, paragraphs))


def static_checks(label, page):
    """Strict parsing, and nothing that runs or is fetched; false where there is no page."""
    if not check(os.path.isfile(page), "%s: no report written" % label):
        return False
    with open(page, "rb") as f:
        html = f.read()
    parser = html5lib.HTMLParser(strict=True)
    try:
        parser.parse(html)
        check(True, label)
    except html5lib.html5parser.ParseError as e:
        check(False, "%s: the strict parser stops: %s %s" % (label, e, parser.errors[:1]))
    dom = html5lib.parse(html, namespaceHTMLElements=False)
    tags = {e.tag for e in dom.iter() if isinstance(e.tag, str)}
    check(not tags & {"script", "link", "iframe", "img", "object", "embed"}, "%s: holds %s" % (label, tags))
    for e in dom.iter():
        for attr, value in e.attrib.items():
            if attr.startswith("on") or (attr in ("src", "href") and not value.startswith("#")) or "url(" in value:
                check(False, "%s: <%s %s=%r> reaches outside the page" % (label, e.tag, attr, value))
    style = "".join(text_of(s) for s in dom.iter("style"))
    check("url(" not in style and "@import" not in style, "%s: the style fetches" % label)
    return True


def browser_checks(label, page, work, tables=1, heading_prefix=None):
    loaded = browse(page, work)
    if not check(loaded is not None, "%s: chromium did not load the page" % label):
        return None
    check(loaded["console"] == [], "%s: console messages %s" % (label, loaded["console"]))
    check(loaded["requests"] == [], "%s: requests %s" % (label, loaded["requests"]))
    check(marked_pixels(loaded["shot"]) > 5000, "%s: the screenshot is blank" % label)
    pages = pdf_pages(loaded["pdf"])
    check(pages >= tables, "%s: %d pages printed for %d tables" % (label, pages, tables))
    if heading_prefix is not None:
        starts = pages_starting_a_table(loaded["pdf"], heading_prefix)
        check(starts == tables, "%s: %d printed pages start a table, of %d tables" % (label, starts, tables))
    return loaded["dom"]


def main():
    if not CHROMIUM:
        print("FAIL: chromium is not installed (tools/ensure-packages installs it)")
        print("0 passed, 1 failed")
        return 1
    work = tempfile.mkdtemp()
    try:
        return corpus(work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def control(work):
    # The probe itself: a page that logs and fetches is seen doing both.
    page = os.path.join(work, "control.html")
    with open(page, "w") as f:
        f.write('<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>c</title></head><body>'
                '<img src="http://127.0.0.1:9/x.png" alt=""><script>console.log("seen")</script></body></html>')
    loaded = browse(page, work)
    check(loaded is not None and len(loaded["console"]) == 1 and loaded["requests"] == ["http://127.0.0.1:9/x.png"],
          "the probe does not see a page's console message and request: %s" %
          ({k: loaded[k] for k in ("console", "requests")} if loaded else "no page"))


def corpus(work):
    control(work)

    # One table: decimals, a header, a missing value; the page is the same bytes twice.
    heights = os.path.join(work, "heights.csv")
    with open(heights, "w") as f:
        f.write("name,height\n" + "".join("p%d,%s\n" % (i, "NA" if i == 7 else "%.1f" % (150 + (i * 37) % 45 + i % 10 / 10))
                                          for i in range(60)))
    one = os.path.join(work, "one.html")
    first = run(["-H", "-f", "height", "-k", "8", "--html", one, "--json", heights])
    check(first.returncode == 0, "one table: status %d, %s" % (first.returncode, first.stderr))
    tables = json.loads(first.stdout)["tables"]
    dom = browser_checks("one table", one, work) if static_checks("one table", one) else None
    html = open(one, "rb").read() if os.path.isfile(one) else b""
    again = run(["-H", "-f", "height", "-k", "8", "--html", one, "--json", heights])
    check(open(one, "rb").read() == html and again.stdout == first.stdout, "one table: two runs differ")
    if dom is not None:
        found = sections(dom)
        if check(len(found) == 1, "one table: %d sections" % len(found)):
            same_as_json("one table", found[0], tables[0])
            notes = [text_of(li) for li in found[0].iter("li")]
            check("1 missing value skipped" in notes, "one table: notes %s" % notes)
        check(text_of(dom.find(".//h1")) == "'%s'" % heights, "one table: the heading names no input")
        # The digits of the screen: its rows layout, each class and figure.
        screen = run(["-H", "-f", "height", "-k", "8", "--layout", "rows", heights]).stdout.decode().splitlines()
        rows = [line.split() for line in screen[1:] if line[:1] == " "]
        page = [[row[k][0] for k in ("baze", "from", "to", "xi", "fi", "gi", "si")] for row in class_rows(found[0])]
        check(page == [r[:2] + r[3:8] for r in rows], "one table: classes shown %s, on the screen %s" % (page, rows))
        same_as_screen("one table", figure_rows(found[0]), screen_figures("\n".join(screen[len(rows) + 1:])))
        sheet = run(["-H", "-f", "height", "-k", "8", "--sheet", heights], env=UTF8).stdout.decode()
        same_as_sheet("one table", found[0], sheet)

    # Many tables, keys that are markup, control characters, bad UTF-8, a noncharacter, and
    # none; the contents link to each, headed as the screen heads it.
    keys = [b'north', b'a<b>&"c"', b'ctl\x01', b'bad\xff', b'non\xef\xbf\xbe', "\u00fcn\u00ef".encode(),
            b'x</h2><script>alert(1)</script>', b'']
    data = os.path.join(work, "keys.csv")
    with open(data, "wb") as f:
        f.write(b"region,price,qty\n")
        for i, key in enumerate(keys * 3):
            f.write(b'"' + key.replace(b'"', b'""') + b'",%d.5,%d\n' % (i * 7 % 40, i % 9))
        f.write(b"solo,3.5,4\n")  # one observation: S2, S and CU undefined, null in the JSON
    keys.append(b"solo")
    many = os.path.join(work, "many.html")
    picture = os.path.join(work, "many.svg")
    done = run(["-H", "-f", "price,qty", "-g", "region", "--width", "5", "--html", many, "--svg", picture, "--json", data])
    check(done.returncode == 0, "many tables: status %d, %s" % (done.returncode, done.stderr))
    tables = json.loads(done.stdout)["tables"]
    if not static_checks("many tables", many):
        return finish()
    # Each table's panel is drawn as in the picture of the set, on the same scale (but for
    # the noncharacters, which a page may not hold).
    panel = re.compile(r'<g class="panel[^"]*" id="panel-(\d+)" transform="[^"]*"(.*?\n    </g>\n)', re.S)
    in_picture = dict(panel.findall("".join(shown(ch.encode()) if noncharacter(ord(ch)) else ch
                                            for ch in open(picture, encoding="utf-8").read())))
    in_page = dict(panel.findall(open(many, encoding="utf-8").read()))
    check(len(in_page) == len(tables) and in_page == in_picture, "many tables: the panels differ from --svg's")
    dom = browser_checks("many tables", many, work, len(tables), "field=")
    if dom is not None:
        found = sections(dom)
        check(len(found) == len(tables), "many tables: %d sections for %d tables" % (len(found), len(tables)))
        links = [a for a in dom.iter("a")]
        for i, (section, table) in enumerate(zip(found, tables)):
            region = table["keys"]["region"]
            # A key's bytes that are not UTF-8 stand in the JSON as U+10FE00 + each byte.
            raw = b"" if region in (None, "", "(missing)") else b"".join(
                bytes([ord(c) - 0x10FE00]) if 0x10FE80 <= ord(c) <= 0x10FEFF else c.encode() for c in region)
            check(raw in keys or not raw, "many tables: key %r is none of the data's" % region)
            want = "field=%s region=%s" % (table["keys"]["field"], shown(raw) if raw else "(missing)")
            heading = text_of(section.find("h2"))
            check(heading == want, "many tables: table %d headed %r, not %r" % (i, heading, want))
            check(i < len(links) and links[i].get("href") == "#" + section.get("id") and text_of(links[i]) == want,
                  "many tables: the contents do not link to table %d" % i)
            same_as_json("many tables, " + want, section, table)
            check(section.find(".//figure/%ssvg" % SVG) is not None, "many tables: table %d has no panel" % i)

    # The dialogue: its own numbers, as its export writes them; its output unchanged.
    sample = b"6 2  0 9  10 19  3 5 12 5 18 30\n"
    dialogue = os.path.join(work, "dialogue.html")
    with_report = run(["--csv", "--html", dialogue], sample)
    plain = run(["--csv"], sample)
    check((with_report.returncode, with_report.stdout, with_report.stderr) == (plain.returncode, plain.stdout, plain.stderr),
          "dialogue: --html changed the run: %r" % (with_report,))
    classes_block, summary_block = plain.stdout.decode().split("\n\n")
    export_classes = list(csv.DictReader(io.StringIO(classes_block)))
    export_summary = next(csv.DictReader(io.StringIO(summary_block)))
    dom = browser_checks("dialogue", dialogue, work) if static_checks("dialogue", dialogue) else None
    if dom is not None:
        section = sections(dom)[0]
        rows = class_rows(section)
        carried = [{k: v for k, (t, v) in row.items() if k != "observations"} for row in rows]
        check(carried == export_classes, "dialogue: classes %s, the export %s" % (carried, export_classes))
        check([row["observations"][0] for row in rows] == ["5 5 3", "18 12"], "dialogue: observations %s" % rows)
        figures = figure_rows(section)
        check({k: v for k, (t, v, s) in figures.items()} == export_summary,
              "dialogue: figures %s, the export %s" % (figures, export_summary))
        screen = run([], sample).stdout.decode().splitlines()
        same_as_screen("dialogue", figures, screen_figures(screen[-1]))
        check([row["si"][0] for row in rows] == screen[-2].split()[1:], "dialogue: Si shown %s" % rows)
        same_as_sheet("dialogue", section, run(["--sheet"], sample, env=UTF8).stdout.decode())
        shown_as_rounded("dialogue figures", figures, single=True)
        for row in rows:
            shown_as_rounded("dialogue classes", row, single=True)
        desc = section.find(".//figure/{0}svg/{0}desc".format(SVG))
        check(desc is not None and text_of(desc).startswith("A histogram of the 2 baze"),
              "dialogue: the picture has no description")

    # A dialogue that ends at a fault: the run as without --html, the page with what is
    # defined and the fault report as a note.
    fault_input = b"1 1 0 9 5\n"
    fault = os.path.join(work, "fault.html")
    with_report = run(["--html", fault], fault_input)
    plain = run([], fault_input)
    check((with_report.returncode, with_report.stdout, with_report.stderr) == (plain.returncode, plain.stdout, plain.stderr)
          and plain.returncode == 3, "fault: --html changed the run: %r, %r" % (with_report, plain))
    dom = browser_checks("fault", fault, work) if static_checks("fault", fault) else None
    if dom is not None:
        section = sections(dom)[0]
        figures = figure_rows(section)
        check(figures["xbar"][:2] == ("5.00", "5") and figures["s2"][:2] == ("undefined", None),
              "fault: figures %s" % figures)
        notes = [text_of(li) for li in section.iter("li")]
        check(any(n.startswith("Floating point error: Divide by 0.") for n in notes), "fault: notes %s" % notes)
        same_as_sheet("fault", section, run(["--sheet"], fault_input, env=UTF8).stdout.decode())

    # A thousand classes: under 1 MB, every class carried.
    values = os.path.join(work, "values.txt")
    with open(values, "w") as f:
        f.write("".join("%.2f\n" % (i * 0.37 % 1000) for i in range(20000)))
    big = os.path.join(work, "big.html")
    done = run(["-k", "1000", "--html", big, "--json", values])
    tables = json.loads(done.stdout)["tables"]
    size = os.path.getsize(big) if os.path.isfile(big) else 0
    check(len(tables[0]["classes"]) == 1000 and size < 1_000_000,
          "a thousand classes: %d classes in %d bytes" % (len(tables[0]["classes"]), size))
    dom = browser_checks("a thousand classes", big, work) if static_checks("a thousand classes", big) else None
    if dom is not None:
        same_as_json("a thousand classes", sections(dom)[0], tables[0])

    return finish()


def finish():
    print("%d passed, %d failed" % (results["passed"], results["failed"]))
    return 1 if results["failed"] else 0


if __name__ == "__main__":
    sys.exit(main())

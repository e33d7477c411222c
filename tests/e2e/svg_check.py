#!/usr/bin/env python3
"""The picture: parsed as XML, one bar per class with heights in proportion to fi (or to
fi / width when widths differ), the polygon through the midpoints and closed half a class
beyond each end (at the outer boundaries where widths differ), the ogive at the upper boundaries up to n, the scale's numbers at their
values, the mean, the modal class, the box strip (the observations' own quartiles, computed
here, or where they are not known the grouped ones, labelled so), title and caption; rendered once with a real renderer into a PNG that is not blank.

usage: svg_check.py BINARY CASES-DIR"""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

NS = {"s": "http://www.w3.org/2000/svg"}
binary, cases = sys.argv[1], sys.argv[2]
failures = []


def check(what, ok):
    if not ok:
        failures.append(what)


def points(element):
    return [tuple(map(float, p.split(","))) for p in element.get("points").split()]


def picture(args, stdin_text, path):
    run = subprocess.run([binary, *args, "--svg", path, "--tsv", "--table", "both"], input=stdin_text.encode(), capture_output=True)
    return run


def block(export, i):
    rows = [line.split("\t") for line in export.split("\n\n")[i].splitlines()]
    head = rows[0]
    return [dict(zip(head, r)) for r in rows[1:]]


def number(text):
    """An axis number, compact or not, back to its value."""
    scale = {"k": 1e3, "M": 1e6, "G": 1e9, "T": 1e12}
    return float(text[:-1]) * scale[text[-1]] if text[-1] in scale else float(text)


def type7(values, p):
    h = (len(values) - 1) * p
    low = int(h)
    return values[low] + (h - low) * (values[min(low + 1, len(values) - 1)] - values[low])


def check_picture(name, args, text, dialogue=False):
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "chart.svg")
        run = picture(args, text, path)
        check(f"{name}: status {run.returncode}: {run.stderr.decode()}", run.returncode == 0)
        if run.returncode != 0:
            return
        table = block(run.stdout.decode(), 0)
        summary = block(run.stdout.decode(), 1)[0]
        root = ET.parse(path).getroot()
        check(f"{name}: svg 1.1", root.get("version") == "1.1")
        check(f"{name}: no script", not root.findall(".//s:script", NS))
        bars = root.findall(".//s:rect[@class='bar']", NS)
        check(f"{name}: {len(bars)} bars for {len(table)} classes", len(bars) == len(table))
        if dialogue:
            lower = [float(c["from"]) - 0.5 for c in table]
            upper = [float(c["to"]) + 0.5 for c in table]
        else:
            lower = [float(c["lower"]) for c in table]
            upper = [float(c["upper"]) for c in table]
        fi = [float(c["fi"]) for c in table]
        widths = [u - l for l, u in zip(lower, upper)]
        equal = max(widths) - min(widths) < 1e-9 * max(1, max(widths))
        heights = [f if equal else f / w for f, w in zip(fi, widths)]
        drawn = [float(b.get("height")) for b in bars]
        top = max(heights)
        for h, b in zip(heights, drawn):
            check(f"{name}: bar heights in proportion ({h} vs {b})", abs(b / max(drawn) - h / top) < 0.01)
        # x positions: bars side by side, in proportion to the boundaries.
        xs = [float(b.get("x")) for b in bars]
        scale = (float(bars[-1].get("x")) + float(bars[-1].get("width")) - xs[0]) / (upper[-1] - lower[0])
        for b, l in zip(bars, lower):
            check(f"{name}: bar at its lower boundary", abs(float(b.get("x")) - (xs[0] + (l - lower[0]) * scale)) < 0.05)
        to_x = lambda v: xs[0] + (v - lower[0]) * scale
        polygon = points(root.find(".//s:polyline[@class='polygon']", NS))
        mids = [(l + u) / 2 for l, u in zip(lower, upper)]
        check(f"{name}: polygon has classes + 2 points", len(polygon) == len(table) + 2)
        for (px, _), m in zip(polygon[1:-1], mids):
            check(f"{name}: polygon point at a midpoint", abs(px - to_x(m)) < 0.05)
        # Half a class beyond each end where the widths are equal, else at the outer boundaries.
        beyond = 1 if equal else 0
        check(f"{name}: polygon closed {beyond} half classes beyond the first",
              abs(polygon[0][0] - to_x(lower[0] - beyond * widths[0] / 2)) < 0.05 and polygon[0][1] == polygon[-1][1])
        check(f"{name}: polygon closed {beyond} half classes beyond the last",
              abs(polygon[-1][0] - to_x(upper[-1] + beyond * widths[-1] / 2)) < 0.05)
        axis = root.findall(".//s:line[@class='axis']", NS)[0]
        check(f"{name}: the axis from where the polygon starts to where it ends",
              abs(float(axis.get("x1")) - polygon[0][0]) < 0.05 and abs(float(axis.get("x2")) - polygon[-1][0]) < 0.05)
        ogive = points(root.find(".//s:polyline[@class='ogive']", NS))
        check(f"{name}: ogive has classes + 1 points", len(ogive) == len(table) + 1)
        for (ox, _), u in zip(ogive[1:], upper):
            check(f"{name}: ogive point at an upper boundary", abs(ox - to_x(u)) < 0.05)
        n = int(summary["n"])
        right = {t.text: float(t.get("y")) - 4 for t in root.findall(".//s:text[@class='cumulative']", NS)}
        check(f"{name}: the right axis in quarters", list(right) == ["0%", "25%", "50%", "75%", "100%"])
        titles = [t.text for t in root.findall(".//s:text[@class='axis-title']", NS)]
        check(f"{name}: the right axis is of n = {n}", f"cumulative % of n = {n}" in titles)
        top_y, zero_y = right["100%"], right["0%"]
        expected = zero_y + (top_y - zero_y) * sum(fi) / n
        check(f"{name}: the ogive rises to the sum of fi on the scale of n", abs(ogive[-1][1] - expected) < 0.05)
        numbers = root.findall(".//s:text[@class='scale']", NS)
        check(f"{name}: numbers under the bars", len(numbers) >= 2)
        for t in numbers:
            check(f"{name}: the number {t.text} at its value", abs(float(t.get("x")) - to_x(number(t.text))) < 0.05)
        mean = root.findall(".//s:line[@class='mean']", NS)
        check(f"{name}: the mean drawn in the data modes", mean or dialogue)
        for line in mean:
            check(f"{name}: the mean at Xbar", abs(float(line.get("x1")) - to_x(float(summary["xbar"]))) < 0.05)
        modal = root.findall(".//s:rect[@class='modal']", NS)
        check(f"{name}: the modal class outlined in the data modes", modal or dialogue)
        # The modal class is the tallest bar: of the largest fi, or density where widths differ.
        heights = [round(float(b.get("height")), 6) for b in bars]
        first_tallest = bars[heights.index(max(heights))]
        for rect in modal:
            check(f"{name}: the modal class's bar outlined",
                  all(rect.get(a) == first_tallest.get(a) for a in ("x", "y", "width", "height")))
        box = root.find(".//s:rect[@class='box']", NS)
        check(f"{name}: a box of the quartiles in the data modes, none in the dialogue", (box is None) == dialogue)
        if box is not None:
            strip = [g for g in root.iter("{http://www.w3.org/2000/svg}g") if "box-strip" in g.get("class", "").split()]
            kind = strip[0].get("class").split()[1]
            legend = [t.text for t in root.findall(".//s:text[@class='legend']", NS)]
            check(f"{name}: the strip labelled as it is drawn: {kind}, {legend}",
                  kind in ("observations", "grouped") and
                  ("observations: box plot" if kind == "observations" else "grouped: Q1, Me, Q3 and range") in legend)
            values = sorted(float(v) for v in text.split() if lower[0] <= float(v) <= upper[-1])
            quartiles = [float(summary[f]) for f in ("q1", "median", "q3")] if kind == "grouped" else \
                [type7(values, p) for p in (0.25, 0.5, 0.75)]
            check(f"{name}: the observations' box where the export has their figures, else the grouped one",
                  kind == ("observations" if summary.get("raw_median") else "grouped"))
            if kind == "observations":
                check(f"{name}: the box's quartiles those the export gives",
                      all(abs(q - float(summary[f])) < 1e-9 * max(1, abs(q))
                          for q, f in zip(quartiles, ("raw_q1", "raw_median", "raw_q3"))))
            check(f"{name}: the box from Q1 to Q3",
                  abs(float(box.get("x")) - to_x(quartiles[0])) < 0.05 and
                  abs(float(box.get("x")) + float(box.get("width")) - to_x(quartiles[2])) < 0.05)
            median = root.find(".//s:line[@class='median']", NS)
            check(f"{name}: Me in the box", abs(float(median.get("x1")) - to_x(quartiles[1])) < 0.05)
            whisker = root.find(".//s:line[@class='whisker']", NS)
            check(f"{name}: the whiskers to the smallest and biggest",
                  abs(float(whisker.get("x1")) - to_x(float(summary["smallest"]))) < 0.05 and
                  abs(float(whisker.get("x2")) - to_x(float(summary["biggest"]))) < 0.05)
        check(f"{name}: a title", root.find("s:title", NS) is not None)
        caption = " ".join(t.text for t in root.findall(".//s:text[@class='caption']", NS))
        check(f"{name}: the caption holds the summary", "Xbar=" in caption and "CU=" in caption)
        if not dialogue:
            check(f"{name}: the caption names both sets: {caption}",
                  "observations: n=" in caption and "grouped: Xg=" in caption)
            observed, grouped = caption.split("grouped: ")
            shown = lambda text, f: f"{f}=" in text and abs(float(text.split(f"{f}=")[1].split()[0]) - float(summary[key])) \
                <= 0.01 * max(1, abs(float(summary[key])))
            for f, key in (("Xg", "xg"), ("Me", "median"), ("Q1", "q1"), ("Q3", "q3"), ("S2", "s2"), ("S", "s")):
                check(f"{name}: the grouped {f} in the caption: {grouped}", shown(grouped, f))
            if summary.get("raw_median"):
                for f, key in (("Me", "raw_median"), ("Q1", "raw_q1"), ("Q3", "raw_q3"), ("D", "raw_d"),
                               ("S2", "raw_s2"), ("S", "raw_s")):
                    check(f"{name}: the observations' {f} in the caption: {observed}", shown(observed, f))
            else:
                check(f"{name}: of the observations only n, Xbar and R without their figures: {observed}",
                      "Me=" not in observed and "Xbar=" in observed and "R=" in observed)
        if name == "sample":
            png = os.path.join(d, "chart.png")
            render = subprocess.run(["rsvg-convert", "-o", png, path], capture_output=True)
            check(f"rsvg-convert: {render.stderr.decode()}", render.returncode == 0)
            with open(png, "rb") as f:
                data = f.read()
            height = round(float(root.get("height")))
            check(f"the rendered PNG is an 800x{height} PNG", data[:8] == b"\x89PNG\r\n\x1a\n" and
                  int.from_bytes(data[16:20], "big") == 800 and int.from_bytes(data[20:24], "big") == height)
            # A blank page compresses to a few hundred bytes; bars, lines and text do not.
            check(f"the rendered PNG is not blank ({len(data)} bytes)", len(data) > 8000)


sample = open(os.path.join(cases, "sample.in")).read()
check_picture("sample", [], sample, dialogue=True)
check_picture("width", ["-w", "10"], "3 5 12 5 18 30 44 51 63 70 72 80 99")
check_picture("unequal breaks", ["--breaks", "0,10,15,40,100"], "3 5 12 5 18 30 44 51 63 70 72 80 99")
check_picture("decimals", ["-w", "0.25"], "1.1 1.2 1.35 1.5 1.55 2.05")
# Without the observations' own figures the strip is the grouped quartiles', labelled so.
check_picture("no raw", ["-w", "10", "--no-raw"], "3 5 12 5 18 30 44 51 63 70 72 80 99")
# Skewed: the observations' box far from the grouped one, in classes too wide for the data.
check_picture("skewed", ["-k", "4"], " ".join(str(v) for v in [1, 2, 2, 3, 3, 3, 4, 4, 5, 6, 8, 11, 15, 40, 99, 400]))

# The title names the input, the column read (field 1 where fields are split but none is
# named) and, for classes from a count or a rule, how many of what width.
seventeen = "".join(f"{k}\n" for k in range(1, 18))
fields = "".join(f"{k},x{k}\n" for k in range(1, 18))
with tempfile.TemporaryDirectory() as d:
    for args, text, title in [
        (["-k", "sturges"], seventeen, "standard input: 4 classes of width 5; sturges asked 6"),
        (["-k", "11"], seventeen, "standard input: 9 classes of width 2; 11 asked"),
        (["-w", "2"], seventeen, "standard input"),
        (["-d", ","], seventeen, "standard input, field 1: 4 classes of width 5; sturges asked 6"),
        (["-d", ",", "-w", "5"], seventeen, "standard input, field 1"),
        (["-d", ",", "-f", "1", "-w", "5"], fields, "standard input, field 1"),
        (["-H", "-w", "5"], "h\n" + seventeen, "standard input, field 1"),
        (["-H", "-f", "h", "-w", "5"], "h\n" + seventeen, "standard input, column h"),
    ]:
        path = os.path.join(d, "titled.svg")
        run = subprocess.run([binary, *args, "--svg", path, "--table", "summary"], input=text.encode(),
                             capture_output=True)
        got = ET.parse(path).getroot().find("s:title", NS).text if run.returncode == 0 else run.stderr.decode()
        check(f"the title of groupstat {' '.join(args)}: '{got}', not '{title}'", got == title)

with tempfile.TemporaryDirectory() as d:
    # An existing file keeps its mode; a failed run leaves no partial file.
    path = os.path.join(d, "kept.svg")
    with open(path, "w") as f:
        f.write("old")
    os.chmod(path, 0o640)
    picture(["-w", "10"], "3 5 12", path)
    check("an existing file keeps its mode", os.stat(path).st_mode & 0o777 == 0o640)
    check("an existing file is replaced", open(path).read().startswith("<?xml"))
    locked = os.path.join(d, "locked")
    os.mkdir(locked)
    os.chmod(locked, 0o500)
    run = picture(["-w", "10"], "3 5 12", os.path.join(locked, "chart.svg"))
    if os.geteuid() != 0:  # root writes anywhere
        check("an unwritable place: status 1", run.returncode == 1)
        check("an unwritable place: a message", b"cannot write the picture" in run.stderr)
    os.chmod(locked, 0o700)
    check("no file left behind", os.listdir(locked) in ([], ["chart.svg"]) and
          not [n for n in os.listdir(locked) if ".tmp." in n])
    missing = os.path.join(d, "no", "such", "dir.svg")
    run = picture(["-w", "10"], "3 5 12", missing)
    check(f"a missing directory: status 1 ({run.returncode})", run.returncode == 1)
    check("a missing directory: the export is still given", run.stdout.startswith(b"baze"))
    check("a missing directory: the message", b"cannot write the picture to" in run.stderr)
    # A device is written in place.
    run = picture(["-w", "10"], "3 5 12", "/dev/null")
    check(f"/dev/null: status {run.returncode}", run.returncode == 0)
    # Overlapping classes cannot be drawn: the export is given, the picture is not.
    path = os.path.join(d, "overlap.svg")
    run = picture([], "4 2 0 9 5 14 1 2 6 7", path)
    check(f"overlapping baze: status {run.returncode}", run.returncode == 1)
    check("overlapping baze: the export is still given", run.stdout.startswith(b"baze"))
    check("overlapping baze: no picture", not os.path.exists(path))
    check("overlapping baze: a note", b"not drawn" in run.stderr)
    # The sheet draws as the export does; at an arithmetic fault neither draws.
    for name, args, text, status in [("sheet", ["-w", "10"], "3 5 12", 0),
                                     ("dialogue sheet", [], sample, 0),
                                     ("dialogue sheet at a fault", [], "1 1 0 9 5", 3)]:
        path = os.path.join(d, name.replace(" ", "_") + ".svg")
        run = subprocess.run([binary, *args, "--sheet", "--svg", path], input=text.encode(), capture_output=True)
        check(f"{name}: status {run.returncode}", run.returncode == status)
        check(f"{name}: the sheet is written", run.stdout.startswith(b"Worked sheet"))
        check(f"{name}: a picture only without a fault", os.path.exists(path) == (status == 0))
    left = [n for n in os.listdir(d) if ".tmp." in n]
    check(f"no temporary files left: {left}", not left)

for f in failures:
    print("FAIL:", f)
print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
sys.exit(1 if failures else 0)

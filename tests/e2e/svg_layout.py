#!/usr/bin/env python3
"""The picture as a reader sees it, on tables of real shapes (1 to 1000 classes, negative and
fractional data, widths from 0.001 to 10^6, unequal widths, a long name), drawn by the real
binary: every word's box, measured with a real font (DejaVu Sans at the size the picture
gives) and not with the program's own estimate, lies inside the picture and meets no other
nor the box strip, and none is drawn smaller than 9 units where the picture is shown 800
wide; the axes' numbers are nice values written short; the picture of a thousand classes
stays small; a title or a panel's note too long for its room shortens the input's name in
its middle and never the classes made and asked nor a figure; unequal breaks end the scale
at their outer boundaries; the panels of many tables (up to 24) keep their numbers apart;
and a real renderer draws each without error.

usage: svg_layout.py BINARY CASES-DIR"""
import os
import random
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from decimal import Decimal

try:
    from PIL import ImageFont
except ImportError:
    # Debian's python3-pil is for Debian's own python3, which need not be first on PATH.
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3", *sys.argv])
    print("FAIL: python3-pil is not installed")
    print("0 passed, 1 failed")
    sys.exit(1)

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
SVG = "{http://www.w3.org/2000/svg}"
MOST_BYTES = 200 * 1024
NUMBER_GAP = 10  # the room the program keeps between neighbouring numbers of a scale
STRIP_ROOM = 2  # what a word keeps from the box strip at the least
LEAST_SHOWN_FONT = 9  # a word's size where the picture is shown 800 wide, at the least
ELLIPSIS = "\u2026"
binary, cases = sys.argv[1], sys.argv[2]
failures = []
checked = 0


def check(what, ok):
    global checked
    checked += 1
    if not ok:
        failures.append(what)


if not os.path.exists(FONT):
    check(f"the font {FONT} (fonts-dejavu-core) is installed", False)
    font = None
else:
    font = ImageFont.truetype(FONT, 1000)  # measured large, then scaled: any size is exact


def values(rng, count, draw, decimals):
    return "\n".join(f"{draw(rng):.{decimals}f}" for _ in range(count)) + "\n"


def tables():
    """(name, arguments, input)"""
    rng = random.Random(7)
    yield "one class", ["-k", "1"], "5 5 5 5\n"
    yield "seven classes", ["-k", "7"], values(rng, 50, lambda r: r.gauss(170, 10), 1)
    yield "thirty classes, negative", ["-k", "30"], values(rng, 500, lambda r: r.gauss(-40, 15), 2)
    yield "300 classes, fractional", ["-k", "300"], values(rng, 3000, lambda r: r.random(), 4)
    yield "1000 classes", ["-k", "1000"], values(rng, 20000, lambda r: r.gauss(500, 100), 2)
    yield "widths of a thousandth", ["-w", "0.001"], values(rng, 200, lambda r: r.uniform(-0.02, 0.01), 4)
    yield "widths of a million", ["-w", "1000000"], values(rng, 100, lambda r: r.uniform(-5e6, 4e7), 0)
    yield "thousands", ["-k", "20"], values(rng, 400, lambda r: r.uniform(1000, 9000), 0)
    yield "large values, fine widths", ["-w", "0.5"], values(rng, 80, lambda r: r.uniform(123456, 123470), 1)
    yield "unequal widths", ["--breaks", "-10,0,2.5,5,40,100"], values(rng, 60, lambda r: r.uniform(-10, 100), 1)
    yield "incomes in brackets", ["--breaks", "0,1000,5000,20000,100000"], \
        values(rng, 300, lambda r: r.lognormvariate(9, 1) % 100000, 0)
    yield "a last break of 3M", ["--breaks", "0,10000,30000,100000,3000000"], \
        values(rng, 500, lambda r: min(r.lognormvariate(10.3, 1), 2999999), 0)
    yield "the dialogue", [], open(os.path.join(cases, "sample.in")).read()


def font_size(element, parents):
    for e in [element] + parents[::-1]:
        if e.get("font-size"):
            return float(e.get("font-size"))
    return 16.0  # SVG's default


def shown(element):
    """The words as SVG draws them: runs of white space as one, unless kept."""
    text = element.text or ""
    if element.get("{http://www.w3.org/XML/1998/namespace}space") == "preserve":
        return text
    return re.sub(r"\s+", " ", text).strip()


def moved(parents):
    """Where the groups around an element move it: the sum of their translations."""
    dx = dy = 0.0
    for p in parents:
        m = re.fullmatch(r"translate\((-?[\d.]+) (-?[\d.]+)\)", p.get("transform") or "")
        if m:
            dx, dy = dx + float(m.group(1)), dy + float(m.group(2))
    return dx, dy


def box(element, parents):
    """The box of a word's line in the real font: its advance wide, ascent over descent tall,
    placed by its anchor (and the groups around it) and turned by a rotation about a point."""
    size = font_size(element, parents)
    text = shown(element)
    width = font.getlength(text) * size / 1000
    ascent, descent = (m * size / 1000 for m in font.getmetrics())
    x, y = float(element.get("x")), float(element.get("y"))
    anchor = element.get("text-anchor", "start")
    left = x - {"start": 0, "middle": width / 2, "end": width}[anchor]
    corners = [(left, y - ascent), (left + width, y - ascent), (left, y + descent), (left + width, y + descent)]
    turn = re.fullmatch(r"rotate\((-?[\d.]+) (-?[\d.]+) (-?[\d.]+)\)", element.get("transform", "rotate(0 0 0)"))
    angle, cx, cy = (float(g) for g in turn.groups())
    if angle == 90:
        corners = [(cx - (py - cy), cy + (px - cx)) for px, py in corners]
    elif angle == -90:
        corners = [(cx + (py - cy), cy - (px - cx)) for px, py in corners]
    dx, dy = moved(parents)
    xs, ys = [p[0] + dx for p in corners], [p[1] + dy for p in corners]
    return text, (min(xs), min(ys), max(xs), max(ys))


def texts_with_parents(root):
    def walk(e, parents):
        for child in e:
            if child.tag == SVG + "text":
                yield child, parents + [e]
            yield from walk(child, parents + [e])
    yield from walk(root, [])


def meet(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def number(text):
    """An axis number back to its value, checking that it is written as the program says:
    the shortest decimal below 10,000, compact (a suffix) from there on."""
    m = re.fullmatch(r"(-?)(\d+)(?:\.(\d*[1-9]))?([kMGT]?)", text)
    if not m:
        return None
    sign, whole, fraction, suffix = m.groups()
    value = Decimal(sign + whole + ("." + fraction if fraction else ""))
    if len(whole) > 1 and whole.startswith("0"):
        return None
    if suffix:
        if abs(value) < 1 or (abs(value) >= 1000 and suffix != "T"):
            return None  # 0.5k or 1500k: not the compact form
        value *= Decimal(1000) ** ("kMGT".index(suffix) + 1)
        if abs(value) < 10000:
            return None  # 1.5k: written in full below 10,000
    elif abs(value) >= 10000:
        return None
    return value


def nice(step):
    """1, 2, 2.5 or 5 times a power of ten."""
    if step <= 0:
        return False
    digits = step.normalize().as_tuple().digits
    return digits in ((1,), (2,), (2, 5), (5,))


def check_axis(name, axis, texts, least):
    ticks = [number(t) for t in texts]
    check(f"{name}: the {axis} axis's numbers are written short and exact: {texts}", None not in ticks)
    if None in ticks:
        return
    check(f"{name}: {len(ticks)} numbers on the {axis} axis, {least} to about ten", least <= len(ticks) <= 11)
    if len(ticks) < 2:
        return
    step = ticks[1] - ticks[0]
    check(f"{name}: the {axis} axis's step {step} is nice", nice(step))
    check(f"{name}: the {axis} axis at whole multiples of {step}: {texts}",
          all(t % step == 0 for t in ticks) and all(b - a == step for a, b in zip(ticks, ticks[1:])))


def check_words(name, root, width, height):
    for e, parents in texts_with_parents(root):
        size = font_size(e, parents) * 800 / width
        check(f"{name}: '{shown(e)}' drawn {size:.2f} high at 800 wide", not shown(e) or size >= LEAST_SHOWN_FONT)
    boxes = [box(e, parents) for e, parents in texts_with_parents(root) if shown(e)]
    for text, b in boxes:
        check(f"{name}: '{text}' inside the picture {b}", b[0] >= 0 and b[1] >= 0 and b[2] <= width and b[3] <= height)
    for i, (text, b) in enumerate(boxes):
        for other, c in boxes[i + 1:]:
            check(f"{name}: '{text}' {b} meets '{other}' {c}", not meet(b, c))
    return [t for t, _ in boxes]


def strips(root):
    """Each box strip's extent on the page (moved as the groups around it move it); none in
    the dialogue."""
    def walk(e, parents):
        for child in e:
            if child.tag == SVG + "g" and "box-strip" in (child.get("class") or "").split():
                yield child, parents + [e]
            else:
                yield from walk(child, parents + [e])
    for strip, parents in walk(root, []):
        xs, ys = [], []
        for e in strip:
            if e.tag == SVG + "rect":
                x, y = float(e.get("x")), float(e.get("y"))
                xs += [x, x + float(e.get("width"))]
                ys += [y, y + float(e.get("height"))]
            elif e.tag == SVG + "line":
                xs += [float(e.get("x1")), float(e.get("x2"))]
                ys += [float(e.get("y1")), float(e.get("y2"))]
        dx, dy = moved(parents)
        yield min(xs) + dx, min(ys) + dy, max(xs) + dx, max(ys) + dy


def check_strip(name, root):
    """No word (the scale's numbers above a strip, the titles and notes below) comes near a
    strip, in the single picture or in any panel."""
    words = [box(e, parents) for e, parents in texts_with_parents(root) if shown(e)]
    for strip in strips(root):
        room = (strip[0] - STRIP_ROOM, strip[1] - STRIP_ROOM, strip[2] + STRIP_ROOM, strip[3] + STRIP_ROOM)
        for text, b in words:
            check(f"{name}: '{text}' {b} apart from the box strip {strip}", not meet(b, room))


def check_panel_numbers(name, root):
    """In each panel, neighbouring numbers of the scale keep the program's gap between them."""
    for panel in root.iter(SVG + "g"):
        if "panel" not in (panel.get("class") or "").split():
            continue
        numbers = sorted((box(t, [panel]) for t in panel if t.tag == SVG + "text" and t.get("class") == "scale"),
                         key=lambda tb: tb[1][0])
        check(f"{name}: {panel.get('id')}: numbers under the bars", len(numbers) >= 2)
        for (a, ab), (b, bb) in zip(numbers, numbers[1:]):
            check(f"{name}: {panel.get('id')}: '{a}' and '{b}' {bb[0] - ab[2]:.2f} apart", bb[0] - ab[2] >= NUMBER_GAP)


def check_render(name, path, width, height):
    png = path[:-4] + ".png"
    render = subprocess.run(["rsvg-convert", "-o", png, path], capture_output=True)
    # Fontconfig may say that it has no cache to write to; that is about the machine.
    errors = [line for line in render.stderr.decode().splitlines() if not line.startswith("Fontconfig")]
    check(f"{name}: rsvg-convert: {render.returncode} {errors}", render.returncode == 0 and not errors)
    if render.returncode == 0:
        with open(png, "rb") as f:
            head = f.read(24)
        check(f"{name}: rendered at the picture's size",
              head[:8] == b"\x89PNG\r\n\x1a\n" and int.from_bytes(head[16:20], "big") == round(width) and
              int.from_bytes(head[20:24], "big") == round(height))


def check_table(d, name, args, text):
    path = os.path.join(d, re.sub(r"\W+", "_", name) + ".svg")
    run = subprocess.run([binary, *args, "--svg", path, "--tsv", "--table", "both"], input=text.encode(), capture_output=True)
    check(f"{name}: status {run.returncode}: {run.stderr.decode()[:300]}", run.returncode == 0)
    if not os.path.exists(path):
        check(f"{name}: a picture", False)
        return
    root = ET.parse(path).getroot()
    width, height = float(root.get("width")), float(root.get("height"))
    check(f"{name}: the view box is the picture", root.get("viewBox") == f"0 0 {root.get('width')} {root.get('height')}")
    words = check_words(name, root, width, height)
    check_strip(name, root)
    scale = [t.text for t in root.iter(SVG + "text") if t.get("class") == "scale"]
    left = [t.text for t in root.iter(SVG + "text") if t.get("class") == "frequency"]
    right = [t.text for t in root.iter(SVG + "text") if t.get("class") == "cumulative"]
    check_axis(name, "scale", scale, 2)
    check_axis(name, "left", left, 2)
    check(f"{name}: the left axis from 0", left[:1] == ["0"])
    check(f"{name}: the right axis in quarters: {right}", right == ["0%", "25%", "50%", "75%", "100%"])
    n = run.stdout.decode().split("\n\n")[1].splitlines()[1].split("\t")[0]
    check(f"{name}: n in the right axis's title", f"cumulative % of n = {n}" in words)
    dialogue = not args
    check(f"{name}: the caption holds the summary",
          any(w.startswith(f"n={n}" if dialogue else f"observations: n={n}") for w in words))
    check(f"{name}: the caption holds the grouped figures", dialogue or any(w.startswith("grouped: ") for w in words))
    check(f"{name}: no figure of the caption cut: {words}",
          not any(ELLIPSIS in t.text for t in root.iter(SVG + "text") if t.get("class") == "caption"))
    if "--breaks" in args:
        breaks = [float(b) for b in args[args.index("--breaks") + 1].split(",")]
        check(f"{name}: the scale within the breaks {breaks[0]} to {breaks[-1]}: {scale}",
              all(breaks[0] <= float(number(t)) <= breaks[-1] for t in scale if number(t) is not None))
    classes = len(run.stdout.decode().split("\n\n")[0].splitlines()) - 1
    size = os.path.getsize(path)
    check(f"{name}: {size} bytes for {classes} classes", size < MOST_BYTES)
    check_render(name, path, width, height)


with tempfile.TemporaryDirectory() as d:
    if font is not None:
        for name, args, text in tables():
            check_table(d, name, args, text)
        # A long file name, a path of 200 characters: the title shortens the name in its middle
        # and keeps the classes made and asked whole.
        folder = os.path.join(d, "a-rather-long-directory-of-observations")
        os.makedirs(folder, exist_ok=True)
        stem = "heights of " + "very " * 40
        long_name = os.path.join(folder, stem[:200 - len(folder) - 5] + ".txt")
        check(f"the long path is of 200 characters: {len(long_name)}", len(long_name) == 200)
        with open(long_name, "w") as f:
            f.write(values(random.Random(3), 40, lambda r: r.gauss(10, 2), 1))
        path = os.path.join(d, "long.svg")
        run = subprocess.run([binary, "-k", "12", "--svg", path, "--tsv", "--table", "both", long_name],
                             capture_output=True)
        made = run.stderr.decode().splitlines()[0].removeprefix("groupstat: ")
        made = made[:made.rindex("; unit")]
        root = ET.parse(path).getroot()
        check_words("a long name", root, float(root.get("width")), float(root.get("height")))
        title = [t.text for t in root.iter(SVG + "text") if t.get("class") == "title"]
        check(f"a long name: the title shortened in the name's middle, ending '{made}': {title}",
              title and title[0].startswith("'" + long_name[:10]) and title[0].endswith(".txt': " + made) and
              ELLIPSIS in title[0])
        # The same path for the panels of 24 groups, their notes naming the classes whole.
        rng = random.Random(11)
        data = os.path.join(folder, stem[:200 - len(folder) - 5] + ".csv")
        with open(data, "w") as f:
            f.write("g,v\n" + "".join(f"group {i % 24},{rng.lognormvariate(10, 1):.0f}\n" for i in range(24 * 80)))
        path = os.path.join(d, "long24.svg")
        run = subprocess.run([binary, "-H", "-f", "v", "-g", "g", "-k", "sturges", "--svg", path, "--tsv", data],
                             capture_output=True)
        check(f"24 panels: status {run.returncode}: {run.stderr.decode()[:300]}", run.returncode == 0)
        root = ET.parse(path).getroot()
        width, height = float(root.get("width")), float(root.get("height"))
        check_words("24 panels of a long name", root, width, height)
        check_strip("24 panels of a long name", root)
        check_panel_numbers("24 panels of a long name", root)
        check_render("24 panels of a long name", path, width, height)
        title = [t.text for t in root.iter(SVG + "text") if t.get("class") == "title"]
        check(f"24 panels: the title shortened in the name's middle: {title}",
              title and ELLIPSIS in title[0] and title[0].endswith(".csv': 24 tables by field, g"))
        for panel in root.iter(SVG + "g"):
            if "panel" not in (panel.get("class") or "").split():
                continue
            notes = " ".join(t.text for t in panel if t.get("class") == "panel-note")
            check(f"24 panels: {panel.get('id')}: its notes whole, with what sturges asked: {notes}",
                  ELLIPSIS not in notes and re.search(r"sturges asked \d+$", notes))
            check(f"24 panels: {panel.get('id')}: the mean and the box strip",
                  len([e for e in panel.iter(SVG + "line") if e.get("class") == "mean"]) == 1 and
                  len([g for g in panel.iter(SVG + "g") if "box-strip" in g.get("class", "")]) == 1)
        # Panels of many tables, their scales' numbers of three digits and more, negative
        # too, in pages of a row and of two; frequencies of four digits at the left.
        rng = random.Random(5)
        for groups, low, high, each in ((3, 100, 999, 60), (5, -999, -100, 60), (7, 100, 1999, 60),
                                        (2, -999, 999, 4000), (24, -50, 5000, 40)):
            name = f"{groups} panels of {low} to {high}, {each} each"
            data = os.path.join(d, f"panels{groups}.csv")
            with open(data, "w") as f:
                f.write("g,v\n" + "".join(f"{rng.randrange(groups)},{rng.uniform(low, high):.0f}\n"
                                          for _ in range(each * groups)))
            path = os.path.join(d, f"panels{groups}.svg")
            run = subprocess.run([binary, "-H", "-f", "v", "-g", "g", "-k", "20" if each < 100 else "4", "--svg", path,
                                  "--tsv", data],
                                 capture_output=True)
            check(f"{name}: status {run.returncode}: {run.stderr.decode()[:300]}", run.returncode == 0)
            root = ET.parse(path).getroot()
            width, height = float(root.get("width")), float(root.get("height"))
            check_words(name, root, width, height)
            check_strip(name, root)
            check_panel_numbers(name, root)
            check_render(name, path, width, height)

for f in failures:
    print("FAIL:", f)
print(f"{checked - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)

#!/usr/bin/env python3
"""The worked sheet against the export, on random dialogues and data runs.

For each run: the sheet ends with the same status as the export; every line that is not a
table row fits in 80 columns; every result equals the export's figure within the printed
digits (in the dialogue the screen's figure, where the sheet shows it beside the exact
one); and the numbers of each formula line, read back, recompute to its result within its
last digit.

usage: check_sheet.py BINARY [RUNS]
"""
import math
import random
import re
import struct
import subprocess
import sys
from fractions import Fraction as F

DIALOGUE_NAMES = {"R": "r", "Xbar": "xbar", "Mo": "mod", "D": "d", "S2": "s2", "S": "s", "CU": "cu"}
DATA_NAMES = dict(DIALOGUE_NAMES, Me="median", Q1="q1", Q3="q3")
ENV = {"LC_ALL": "C.UTF-8"}


def run(binary, args, text):
    p = subprocess.run([binary, *args], input=text.encode(), capture_output=True, env=ENV)
    return p.returncode, p.stdout.decode()


def export_summary(text):
    lines = [line.split("\t") for line in text.strip().split("\n")]
    names, values = lines[-2], lines[-1]
    return dict(zip(names, values))


def figure_lines(sheet):
    """The figure lines, each with its continuation lines joined on."""
    body = sheet.split("Figures\n-------\n\n", 1)[1]
    lines = []
    for line in body.rstrip("\n").split("\n"):
        if line.startswith("        "):
            lines[-1] += " " + line.strip()
        else:
            lines.append(line.strip())
    return lines


def fraction_sqrt(x):
    return F(math.sqrt(float(x)))


def recompute(numbers):
    """The value of a formula line's numbers, in rationals (a square root in doubles)."""
    expression = numbers.replace("\u2212", "-").replace("\u00b7", "*").replace("\u00b2", "**2")
    expression = re.sub(r"(?<![\w.])(\d+(?:\.\d+)?(?:e[-+]\d+)?)", r'F("\1")', expression)
    expression = expression.replace("sqrt", "fraction_sqrt")
    return eval(expression, {"F": F, "fraction_sqrt": fraction_sqrt})  # our own generated text


checked = []  # the formula lines recomputed


def check_sheet(what, sheet, export, names, single_precision, problems):
    for line in sheet.split("\n"):
        if not line.startswith("|") and len(line) > 80:
            problems.append(f"{what}: a line of {len(line)} columns: {line}")
    for line in figure_lines(sheet):
        name, formula, *rest = line.split(" = ", 3)
        if "undefined" in line or len(rest) < 2:
            continue
        numbers, tail = rest
        result = tail.split()[0].rstrip(";,")
        mantissa, _, exponent = result.partition("e")
        unit = F(10) ** (int(exponent or 0) - len(mantissa.partition(".")[2]))
        value = recompute(numbers)
        checked.append(name)
        if abs(value - F(result)) > unit:
            problems.append(f"{what}: {name}: {numbers} is {float(value)}, not {result}")
        shown = re.search(r"the screen shows (\S+),", tail)
        screen = shown.group(1) if shown else result
        if export is None or name not in names:
            continue  # the grouped mean Xg is the sheet's own: recomputed above, not exported
        figure = export[names[name]]
        if name == "R" and single_precision:
            if F(figure) != F(screen):
                problems.append(f"{what}: R: the sheet shows {screen}, the export {figure}")
        elif single_precision:
            # The screen prints the single-precision figure at two decimals.
            printed = "%.2f" % struct.unpack("f", struct.pack("f", float(figure)))[0]
            if printed != screen:
                problems.append(f"{what}: {name}: the sheet shows {screen}, the screen {printed}")
        elif abs(F(figure) - F(screen)) > unit / 2 + abs(F(figure)) * F(1, 10**9):
            problems.append(f"{what}: {name}: the sheet shows {screen}, the export {figure}")


def random_dialogue(rng):
    k = rng.randint(1, 6)
    classes = []
    start = rng.randint(-60, 40)
    for _ in range(k):
        width = rng.randint(1, 30)
        classes.append((start, start + width - 1))
        start += width + rng.choice([0, 0, 0, 5])
    n = rng.choice([1, 2, 3, rng.randint(4, 60), rng.randint(100, 3000)])
    low, high = classes[0][0] - 5, classes[-1][1] + 5
    values = [rng.randint(low, high) for _ in range(n)]
    if rng.random() < 0.2:
        values = [rng.choice([30001, 0, -30000]) for _ in range(n)]
        classes = [(30001, 30001), (0, 0), (-30000, -29990)][:k] or classes
        k = len(classes)
    text = [str(n), str(k)]
    for a, b in classes:
        text += [str(a), str(b)]
    text += [str(v) for v in values]
    return "\n".join(text) + "\n"


def random_data(rng):
    decimals = rng.choice([0, 1, 2, 3])
    scale = 10 ** rng.choice([0, 1, 3, 6, 9])
    n = rng.choice([1, 2, rng.randint(3, 40), rng.randint(100, 2000)])
    centre = rng.randint(-5, 5) * scale
    values = [F(centre) + F(rng.randint(-10**6, 10**6), 10**6) * scale for _ in range(n)]
    values = [round(v, decimals) for v in values]
    texts = [f"{float(v):.{decimals}f}" for v in values]
    how = rng.choice(["width", "classes", "rule", "breaks"])
    if how == "width":
        args = ["--width", f"{scale * rng.choice([0.05, 0.1, 0.25, 0.5]):.{decimals}f}"]
        if float(args[1]) <= 0:
            args[1] = "1"
    elif how == "classes":
        args = ["--classes", str(rng.randint(1, 12))]
    elif how == "rule":
        args = ["--classes", rng.choice(["sturges", "sqrt", "rice", "scott", "fd", "doane"])]
    else:
        cuts = sorted({round(F(centre) + F(rng.randint(-12, 12), 10) * scale, decimals) for _ in range(5)})
        if len(cuts) < 2:
            cuts = [F(centre) - scale, F(centre) + scale]
        args = ["--breaks", ",".join(f"{float(c):.{decimals}f}" for c in cuts)]
    return args, " ".join(texts) + "\n"


def main():
    binary = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    rng = random.Random(16)
    problems = []
    statuses = []
    for i in range(runs):
        text = random_dialogue(rng)
        status, sheet = run(binary, ["--sheet"], text)
        export_status, export = run(binary, ["--tsv", "--table", "both"], text)
        what = f"dialogue {i}"
        statuses.append(status)
        if status != export_status:
            problems.append(f"{what}: status {status}, the export's {export_status}")
        elif status in (0, 3):
            # At a fault the export has no figures; the sheet still has the defined ones.
            summary = export_summary(export) if status == 0 else None
            check_sheet(what, sheet, summary, DIALOGUE_NAMES, True, problems)
    for i in range(runs):
        args, text = random_data(rng)
        status, sheet = run(binary, ["--sheet", *args], text)
        export_status, export = run(binary, ["--tsv", "--table", "both", *args], text)
        what = f"data {i} ({' '.join(args)})"
        if status != export_status:
            problems.append(f"{what}: status {status}, the export's {export_status}")
        elif status == 0:
            check_sheet(what, sheet, export_summary(export), DATA_NAMES, False, problems)
    for p in problems[:20]:
        print(p)
    faults = sum(1 for p in statuses if p == 3)
    print(f"{2 * runs} runs ({faults} at a fault), {len(checked)} lines recomputed, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

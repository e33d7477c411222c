#!/usr/bin/env python3
"""Every figure of the data modes against an exact computation of the same definitions.

Generates data sets (decimals, negatives, one observation, unequal breaks, values of up to
12 significant digits), runs the program's export on each, and recomputes every class and
figure with rationals. Each must agree within 1e-9 relative.

usage: check_figures.py BINARY [CASES]
"""
import math
import random
import subprocess
import sys
from fractions import Fraction as F

TOLERANCE = 1e-9


def decimals_of(text):
    mantissa, _, exponent = text.lower().partition("e")
    digits = len(mantissa.partition(".")[2])
    return max(digits - int(exponent or 0), 0)


def ceil_div(a, b):
    return -((-a) // b)


def layout(values, unit, how, arg):
    """The classes (L, U) as exact rationals, and the observations that lie in them."""
    lo, hi = min(values), max(values)
    if how == "width":
        w = arg
        k0, k1 = math.floor(lo / w), math.floor(hi / w)
        return [(k * w, k * w + w - unit) for k in range(k0, k1 + 1)], values
    if how == "classes":
        span = (hi - lo) / unit + 1
        width = ceil_div(span.numerator, span.denominator * arg) * unit
        count = math.floor((hi - lo) / width) + 1
        return [(lo + i * width, lo + i * width + width - unit) for i in range(count)], values
    breaks = arg
    classes = [(breaks[j], breaks[j + 1] - (unit if j + 2 < len(breaks) else 0)) for j in range(len(breaks) - 1)]
    inside = [v for v in values if breaks[0] <= v <= breaks[-1]]
    return classes, inside


def expected(values, unit, how, arg):
    classes, inside = layout(values, unit, how, arg)
    fi = [sum(1 for v in inside if L <= v <= U) for L, U in classes]
    n = len(inside)
    total = sum(inside)
    xbar = total / n
    xi = [(L + U) / 2 for L, U in classes]
    lower = [L - unit / 2 for L, _ in classes]
    upper = [U + unit / 2 for _, U in classes]
    width = [u - l for l, u in zip(lower, upper)]
    gi, g = [], 0
    for f in fi:
        g += f
        gi.append(g)
    sfx = sum(f * x for f, x in zip(fi, xi))
    sfx2 = sum(f * x * x for f, x in zip(fi, xi))
    d = sum(f * abs(x - xbar) for f, x in zip(fi, xi)) / n
    s2 = (sfx2 - sfx * sfx / n) / (n - 1) if n > 1 else None
    s = math.sqrt(s2) if s2 is not None else None
    cu = s / xbar if s is not None and xbar != 0 else None
    best = max(range(len(fi)), key=lambda i: (fi[i], -i))
    d1 = fi[best] - (fi[best - 1] if best > 0 else 0)
    d2 = fi[best] - (fi[best + 1] if best + 1 < len(fi) else 0)
    mod = lower[best] + F(d1, d1 + d2) * width[best]

    def quantile(p):
        target = p * n
        before = 0
        for i, f in enumerate(fi):
            if f > 0 and gi[i] >= target:
                return lower[i] + (target - before) / f * width[i]
            before = gi[i]

    rows = [[i, L, U, lower[i], upper[i], xi[i], fi[i], gi[i], F(fi[i], n)] for i, (L, U) in enumerate(classes)]
    summary = [n, total, min(inside), max(inside), max(inside) - min(inside), xbar, mod, quantile(F(1, 2)),
               quantile(F(1, 4)), quantile(F(3, 4)), d, s2, s, cu]
    return rows, summary


def close(have, want):
    if want is None:
        return have == "nan"
    h = float(have)
    w = float(want)
    return abs(h - w) <= TOLERANCE * max(1.0, abs(w)) if abs(w) < 1 else abs(h - w) <= TOLERANCE * abs(w)


def number_text(rng, digits, decimals):
    magnitude = rng.randrange(10 ** (digits - 1), 10 ** digits)
    sign = "-" if rng.random() < 0.3 else ""
    text = str(magnitude)
    if decimals > 0:
        text = text.rjust(decimals + 1, "0")
        text = text[:-decimals] + "." + text[-decimals:]
    return sign + text


def make_case(rng, k):
    decimals = rng.choice([0, 0, 1, 2, 3])
    digits = rng.choice([1, 2, 3, 4, 6, 12])
    size = rng.choice([1, 2, 5, 30, 200])
    texts = [number_text(rng, digits, decimals) for _ in range(size)]
    if k % 7 == 3:
        texts = [texts[0]] * size  # all equal
    values = [F(t) for t in texts]
    unit = F(1, 10 ** max(decimals_of(t) for t in texts))
    how = ["width", "classes", "breaks"][k % 3]
    lo, hi = min(values), max(values)
    if how == "width":
        span = hi - lo
        w = max(unit, (span / rng.choice([1, 3, 7, 15])).limit_denominator(1)) if span > 0 else unit * rng.choice([1, 5])
        w = F(round(w / unit)) * unit if round(w / unit) > 0 else unit
        arg, option = w, ["--width", f"{float(w):.{decimals_of(str(float(unit)))+1}g}"]
        arg = F(option[1])
        unit = min(unit, F(1, 10 ** decimals_of(option[1])))
    elif how == "classes":
        arg = rng.choice([1, 2, 3, 7, 20])
        option = ["--classes", str(arg)]
    else:
        count = rng.choice([2, 3, 5])
        cuts = sorted({lo - rng.randrange(0, 3) * unit, hi + rng.randrange(0, 3) * unit} |
                      {lo + (hi - lo) * F(rng.randrange(1, 100), 100) for _ in range(count - 1)})
        cuts = sorted({(c / unit).__floor__() * unit for c in cuts})
        if len(cuts) < 2:
            cuts = [lo, lo + unit]
        arg = cuts
        option = ["--breaks", ",".join(str(c.numerator / c.denominator) if c.denominator == 1 else
                                        f"{float(c):.{decimals_of(str(float(unit))) + 2}f}" for c in cuts)]
        arg = [F(c) for c in option[1].split(",")]
        unit = min([unit] + [F(1, 10 ** decimals_of(c)) for c in option[1].split(",")])
    return texts, values, unit, how, arg, option


def main():
    binary = sys.argv[1]
    cases = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    rng = random.Random(20261222)
    failures = checked = 0
    for k in range(cases):
        texts, values, unit, how, arg, option = make_case(rng, k)
        if how == "breaks" and not any(arg[0] <= v <= arg[-1] for v in values):
            continue
        run = subprocess.run([binary, *option, "--tsv"], input=" ".join(texts).encode(), capture_output=True)
        if run.returncode == 2 and b"at most" in run.stderr:
            continue  # more classes than the export takes
        if run.returncode != 0:
            print(f"FAIL case {k}: {option}: status {run.returncode}: {run.stderr.decode()}")
            failures += 1
            continue
        blocks = run.stdout.decode().split("\n\n")
        have_rows = [line.split("\t") for line in blocks[0].splitlines()[1:]]
        have_summary = blocks[1].splitlines()[1].split("\t")
        want_rows, want_summary = expected(values, unit, how, arg)
        problems = []
        if len(have_rows) != len(want_rows):
            problems.append(f"{len(have_rows)} classes, expected {len(want_rows)}")
        for have, want in zip(have_rows, want_rows):
            for column, (h, w) in enumerate(zip(have, want)):
                if not close(h, w):
                    problems.append(f"class {want[0]} column {column}: {h}, expected {float(w)!r}")
        names = "n sum smallest biggest r xbar mod median q1 q3 d s2 s cu".split()
        for name, h, w in zip(names, have_summary, want_summary):
            if not close(h, w):
                problems.append(f"{name}: {h}, expected {w if w is None else float(w)!r}")
        checked += 1
        if problems:
            failures += 1
            print(f"FAIL case {k}: {option} on {' '.join(texts[:8])}{' ...' if len(texts) > 8 else ''}")
            for p in problems[:6]:
                print("   ", p)
    print(f"{checked - failures} passed, {failures} failed")
    return 1 if failures or checked < cases // 2 else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Every figure of the data modes against an exact computation of the same definitions.

Runs the program's export on a few named cases and on generated data sets (units 1, 0.1,
0.001 and 10^-6; values of a few digits, of up to 10^15, of 17 significant digits, large
values that differ little; classes by --width, --classes K, each rule and --breaks), and
recomputes every class and figure with rationals. Each printed figure, read back, must be
the double nearest its exact value (ties to even); S and CU, computed in extended
precision from the exact S2 and Xbar, within one unit in the last place of their exact
values; the sum the double of the long double nearest it, as the table holds it.

usage: check_figures.py BINARY [CASES]
"""
import decimal
import math
import random
import subprocess
import sys
from fractions import Fraction as F

RULES = ["sturges", "sqrt", "rice", "scott", "fd", "doane"]
SUMMARY = "n sum smallest biggest r xbar mod median q1 q3 d s2 s cu xg".split()

# Each with what it shows: decimals that print as written, where the figures once came out
# a bit beside them.
NAMED = [
    ("range and quartile of two decimals", "2.3 2.4", ["--width", "0.1"]),
    ("a midpoint of two decimals", "2.3 2.4 2.4", ["--width", "0.2"]),
    ("a mode between classes", "106 107 107 108 108 108 109", ["--width", "2"]),
    ("boundaries of thousandths", "0.001 0.002 0.015 0.3", ["--classes", "3"]),
    ("unequal breaks", "0.5 1.2 1.7 2.2 3.1 4.9 7.3 10", ["--breaks", "0,2.5,5,10"]),
    ("large values that differ little", "123456789012345.6 123456789012345.7 123456789012345.9", ["--classes", "2"]),
    ("17 significant digits", "1234567890.1234567 1234567890.1234569 1234567890.1234599", ["--width", "0.0000005"]),
    ("a tie of the mean's last place", "9007199254740993 9007199254740993", ["--width", "1"]),
]


def decimals_of(text):
    mantissa, _, exponent = text.lower().partition("e")
    return max(len(mantissa.partition(".")[2]) - int(exponent or 0), 0)


def ceil_div(a, b):
    return -((-a) // b)


def nearest_binary(x, bits):
    """x rounded to `bits` significant bits, ties to even (far from the subnormals)."""
    if x == 0:
        return x
    sign, a = (-1 if x < 0 else 1), abs(x)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if a < F(2) ** e:
        e -= 1
    place = F(2) ** (e - bits + 1)
    q, r = divmod(a / place, 1)
    if r > F(1, 2) or (r == F(1, 2) and q % 2 == 1):
        q += 1
    return sign * q * place


def exact_sqrt(x, digits=60):
    with decimal.localcontext() as c:
        c.prec = digits
        return F(decimal.Decimal(x.numerator).__truediv__(decimal.Decimal(x.denominator)).sqrt())


def layout(values, unit, how, arg):
    """The classes (L, U) as exact rationals, and the observations that lie in them."""
    lo, hi = min(values), max(values)
    if how == "width":
        w = arg
        k0, k1 = math.floor(lo / w), math.floor(hi / w)
        return [(k * w, k * w + w - unit) for k in range(k0, k1 + 1)], values
    if how == "classes":
        width, start, count = nice_layout(lo, hi, unit, arg)
        return [(start + i * width, start + i * width + width - unit) for i in range(count)], values
    if how == "rule":
        width, start, count = arg  # the rule's K is the program's: its classes are taken as made
        return [(start + i * width, start + i * width + width - unit) for i in range(count)], values
    breaks = arg
    classes = [(breaks[j], breaks[j + 1] - (unit if j + 2 < len(breaks) else 0)) for j in range(len(breaks) - 1)]
    return classes, [v for v in values if breaks[0] <= v <= breaks[-1]]


def quantile(fi, gi, lower, width, n, p):
    target = p * n
    before = 0
    for i, f in enumerate(fi):
        if f > 0 and gi[i] >= target:
            return lower[i] + (target - before) / f * width[i]
        before = gi[i]
    return None


def mode(fi, lower, width):
    """The first class of the largest frequency, or of unequal widths of the largest
    frequency density, with d1 and d2 of the same kind to its neighbours (0 beyond)."""
    measure = fi if len(set(width)) <= 1 else [F(f) / w for f, w in zip(fi, width)]
    best = max(range(len(fi)), key=lambda i: (measure[i], -i))
    d1 = measure[best] - (measure[best - 1] if best > 0 else 0)
    d2 = measure[best] - (measure[best + 1] if best + 1 < len(fi) else 0)
    return lower[best] + F(d1) / (d1 + d2) * width[best] if d1 + d2 else None


def expected(values, unit, how, arg):
    """The classes' rows and the summary, exact; S and CU as (value, 'within 1 ulp')."""
    classes, inside = layout(values, unit, how, arg)
    fi = [sum(1 for v in inside if L <= v <= U) for L, U in classes]
    n = len(inside)
    total = sum(inside)
    xbar = total / n
    xi = [(L + U) / 2 for L, U in classes]
    lower = [L - unit / 2 for L, _ in classes]
    upper = [U + unit / 2 for _, U in classes]
    width = [u - l for l, u in zip(lower, upper)]
    gi = [sum(fi[: i + 1]) for i in range(len(fi))]
    sfx = sum(f * x for f, x in zip(fi, xi))
    sfx2 = sum(f * x * x for f, x in zip(fi, xi))
    # The grouped set whole: D and CU about the grouped mean Xg.
    xg = sfx / n
    d = sum(f * abs(x - xg) for f, x in zip(fi, xi)) / n
    s2 = (sfx2 - sfx * sfx / n) / (n - 1) if n > 1 else None
    s = exact_sqrt(s2) if s2 is not None else None
    cu = s / xg if s is not None and xg != 0 else None
    rows = [[i, L, U, lower[i], upper[i], xi[i], fi[i], gi[i], F(fi[i], n)] for i, (L, U) in enumerate(classes)]
    summary = [n, ("sum", total), min(inside), max(inside), max(inside) - min(inside), xbar, mode(fi, lower, width),
               quantile(fi, gi, lower, width, n, F(1, 2)), quantile(fi, gi, lower, width, n, F(1, 4)),
               quantile(fi, gi, lower, width, n, F(3, 4)), d, s2, ("ulp", s), ("ulp", cu), xg]
    return rows, summary


def agrees(have, want):
    """The printed figure against its exact value: the nearest double, or as marked."""
    kind, value = want if isinstance(want, tuple) else ("nearest", want)
    if value is None or have == "":
        return have == "" and value is None
    h = float(have)
    if kind == "ulp":
        return abs(F(h) - value) <= F(math.ulp(float(value)))
    if kind == "sum":
        return h == float(nearest_binary(value, 64))
    return h == float(value)


def number_text(rng, digits, decimals):
    text = str(rng.randrange(10 ** (digits - 1), 10 ** digits)).rjust(decimals + 1, "0")
    if decimals > 0:
        text = text[:-decimals] + "." + text[-decimals:]
    return ("-" if rng.random() < 0.3 else "") + text


def unit_text(units, decimals):
    text = str(abs(units)).rjust(decimals + 1, "0")
    if decimals > 0:
        text = text[:-decimals] + "." + text[-decimals:]
    return ("-" if units < 0 else "") + text


def make_values(rng, k, most_digits):
    """Number texts at one unit: digits and size drawn to cover small values, values of up
    to 10^15, 17 significant digits, and large values that differ in their last digits."""
    decimals = rng.choice([0, 1, 3, 6])
    size = rng.choice([1, 2, 5, 30, 200])
    shape = ["spread", "spread", "offset", "equal"][k % 5 % 4]
    digits = min(rng.choice([1, 2, 4, 6, 12, 17, min(18, 16 + decimals)]), most_digits)
    if shape == "offset":
        base = rng.randrange(10 ** (digits - 1), 10 ** digits)
        texts = [unit_text(base + rng.randrange(0, 50), decimals) for _ in range(size)]
    else:
        texts = [number_text(rng, digits, decimals) for _ in range(size)]
        if shape == "equal":
            texts = [texts[0]] * size
    return texts, decimals


def form_of(k):
    return ["width", "classes", "rule", "breaks"][k % 4]


def make_option(rng, k, values, decimals):
    """One class form drawn for the values: the option, its argument as the layout takes
    it and the unit of the table."""
    unit = F(1, 10 ** decimals)
    lo, hi = min(values), max(values)
    span_units = int((hi - lo) / unit)
    how = form_of(k)
    if how == "width":
        finer = 1 if rng.random() < 0.15 else 0
        # At most 18 digits, as a width the program reads exactly.
        w_units = min(max(1, span_units * 10 ** finer // rng.choice([1, 3, 7, 15, 40])), 10 ** 18 - 1)
        text = unit_text(w_units, decimals + finer)
        return how, F(text), ["--width", text], min(unit, F(1, 10 ** decimals_of(text)))
    if how == "classes":
        count = rng.choice([1, 2, 3, 7, 20, 60])
        return how, count, ["--classes", str(count)], unit
    if how == "rule":
        return how, None, ["--classes", rng.choice(RULES)], unit
    cuts = {lo - rng.randrange(0, 3) * unit, hi + rng.randrange(0, 3) * unit}
    cuts |= {lo + (span_units * rng.randrange(1, 100) // 100) * unit for _ in range(rng.choice([1, 2, 4]))}
    cuts = sorted(cuts) if len(cuts) > 1 else [lo, lo + unit]
    texts = [unit_text(int(c / unit), decimals) for c in cuts]
    return how, [F(t) for t in texts], ["--breaks", ",".join(texts)], unit


def nice_widths(lo, hi, unit):
    """1, 2, 2.5 and 5 times the powers of ten that are multiples of the unit, increasing,
    until a wider width could change nothing."""
    reach = 2 * max(abs(lo), abs(hi)) + 2 * unit
    power = unit
    while power <= reach * 10:
        for m in (F(1), F(2), F(5, 2), F(5)):
            if m != F(5, 2) or power >= 10 * unit:
                yield m * power
        power *= 10


def nice_layout(lo, hi, unit, k, most=1000):
    """Width, start and count of the nice classes nearest K: the count nearest K, on a tie
    the smaller, and of widths with the same count the narrowest."""
    best = None
    for w in nice_widths(lo, hi, unit):
        count = math.floor(hi / w) - math.floor(lo / w) + 1
        key = (abs(count - k), count, w)
        if count <= most and (best is None or key < best[0]):
            best = (key, (w, math.floor(lo / w) * w, count))
    return best[1]


def rule_layout(rows, values, unit):
    """The classes a rule made, taken as the program shows them (its K is the program's):
    a nice width from a multiple of it, covering the values."""
    lower = F(rows[0][1])
    width = F(rows[0][2]) - lower + unit
    assert width in set(nice_widths(min(values), max(values), unit)), f"width {width} is not nice"
    assert lower % width == 0 and lower <= min(values) < lower + width, "the first class starts off its width"
    return width, lower, len(rows)


def check(binary, name, texts, values, unit, how, arg, option):
    """The problems with one run, or None where it was not a run to check."""
    run = subprocess.run([binary, *option, "--tsv", "--table", "both"], input=" ".join(texts).encode(), capture_output=True)
    if run.returncode == 2 and b"at most" in run.stderr:
        return None  # more classes than the export takes
    if run.returncode != 0:
        return [f"status {run.returncode}: {run.stderr.decode().strip()}"]
    blocks = run.stdout.decode().split("\n\n")
    have_rows = [line.split("\t") for line in blocks[0].splitlines()[1:]]
    have_summary = blocks[1].splitlines()[1].split("\t")
    if how == "rule":
        arg = rule_layout(have_rows, values, unit)
    want_rows, want_summary = expected(values, unit, how, arg)
    problems = []
    if len(have_rows) != len(want_rows):
        problems.append(f"{len(have_rows)} classes, expected {len(want_rows)}")
    columns = "baze from to lower upper xi fi gi si".split()
    for have, want in zip(have_rows, want_rows):
        for column, h, w in zip(columns, have, want):
            if not agrees(h, w):
                problems.append(f"class {want[0]} {column}: {h}, expected {float(w)!r}")
    for column, h, w in zip(SUMMARY, have_summary, want_summary):
        if not agrees(h, w):
            value = w[1] if isinstance(w, tuple) else w
            problems.append(f"{column}: {h}, expected {value if value is None else float(value)!r}")
    return problems


def all_cases(count):
    for name, text, option in NAMED:
        texts = text.split()
        values = [F(t) for t in texts]
        how = {"--width": "width", "--breaks": "breaks"}.get(option[0], "classes")
        written = texts + (option[1].split(",") if how != "classes" else [])
        unit = F(1, 10 ** max(decimals_of(t) for t in written))
        if option[1] in RULES:
            how, arg = "rule", None
        elif how == "width":
            arg = F(option[1])
        elif how == "breaks":
            arg = [F(b) for b in option[1].split(",")]
        else:
            arg = int(option[1])
        yield name, texts, values, unit, how, arg, option
    rng = random.Random(20261224)
    for k in range(count):
        # By a count or a rule the values are kept as doubles past 2^53 units, and a double
        # may put them in the next class: those are tried below that.
        texts, decimals = make_values(rng, k, 15 if form_of(k) in ("classes", "rule") else 18)
        values = [F(t) for t in texts]
        how, arg, option, unit = make_option(rng, k, values, decimals)
        if how == "breaks" and not any(arg[0] <= v <= arg[-1] for v in values):
            continue
        yield f"case {k}", texts, values, unit, how, arg, option


def main():
    binary = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    failures = checked = 0
    for name, texts, values, unit, how, arg, option in all_cases(count):
        problems = check(binary, name, texts, values, unit, how, arg, option)
        if problems is None:
            continue
        checked += 1
        if problems:
            failures += 1
            print(f"FAIL {name}: {' '.join(option)} on {' '.join(texts[:6])}{' ...' if len(texts) > 6 else ''}")
            for p in problems[:6]:
                print("   ", p)
    print(f"{checked - failures} passed, {failures} failed")
    return 1 if failures or checked < count // 2 else 0


if __name__ == "__main__":
    sys.exit(main())

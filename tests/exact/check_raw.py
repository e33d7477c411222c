#!/usr/bin/env python3
"""The observations' own figures against rationals, on every way the values are read.

Generates data sets (units 1 to 0.001, values up to 10^9, many ties or none, one and two
observations, and sets too varied for a count per value), and for each reads the JSON of
the program from a FILE, a pipe and a gzip file, at 1 and 8 threads, and of groups (-g),
each a table of its own. Every raw figure (median, Q1, Q3 of type 7, D about the mean, S2
over n - 1) must be the double nearest its exact value, S and CU within one unit in the
last place; under --no-raw they are null. The misleading-classes note is checked by its
own cases in tests/e2e/raw_note.py.

usage: check_raw.py BINARY [CASES]
"""
import gzip
import json
import math
import os
import random
import subprocess
import sys
import tempfile
from fractions import Fraction as F

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_figures import exact_sqrt  # noqa: E402

RAW = ["raw_median", "raw_q1", "raw_q3", "raw_d", "raw_s2", "raw_s", "raw_cu"]


def quantile7(xs, p):
    """Type 7: at the 0-based place (n - 1) p of the sorted values, between it and the next."""
    h = (len(xs) - 1) * p
    lo = math.floor(h)
    hi = min(lo + 1, len(xs) - 1)
    return xs[lo] + (h - lo) * (xs[hi] - xs[lo])


def expected(values):
    xs = sorted(values)
    n = len(xs)
    mean = sum(xs) / n
    s2 = sum((x - mean) ** 2 for x in xs) / (n - 1) if n > 1 else None
    s = exact_sqrt(s2) if s2 is not None else None
    return {
        "raw_median": quantile7(xs, F(1, 2)),
        "raw_q1": quantile7(xs, F(1, 4)),
        "raw_q3": quantile7(xs, F(3, 4)),
        "raw_d": sum(abs(x - mean) for x in xs) / n,
        "raw_s2": s2,
        "raw_s": ("ulp", s),
        "raw_cu": ("ulp", s / mean if s is not None and mean != 0 else None),
    }


def agrees(have, want):
    kind, value = want if isinstance(want, tuple) else ("nearest", want)
    if value is None or have is None:
        return value is None and have is None
    if kind == "ulp":
        return abs(F(have) - value) <= F(math.ulp(float(value)))
    return have == float(value)


def text_of(units, decimals):
    t = str(abs(units)).rjust(decimals + 1, "0")
    if decimals:
        t = t[:-decimals] + "." + t[-decimals:]
    return ("-" if units < 0 else "") + t


def make_set(rng, k):
    """Number texts at one unit; the shapes in turn."""
    decimals = rng.choice([0, 1, 2, 3])
    top = 10 ** 9 * 10 ** decimals
    shape = k % 6
    if shape == 0:
        n = rng.choice([1, 2])
        units = [rng.randrange(-top, top) for _ in range(n)]
    elif shape == 1:  # ties: few values, many times
        pool = [rng.randrange(-1000, 1000) for _ in range(rng.randrange(1, 6))]
        units = [rng.choice(pool) for _ in range(rng.randrange(3, 400))]
    elif shape == 2:  # values up to 10^9 spread wide
        units = [rng.randrange(-top, top) for _ in range(rng.randrange(3, 300))]
    elif shape == 3:  # positive, skewed
        units = [int(rng.lognormvariate(10, 2)) % top for _ in range(rng.randrange(3, 300))]
    elif shape == 4:  # large values close together
        base = rng.randrange(top // 2, top)
        units = [base + rng.randrange(0, 50) for _ in range(rng.randrange(3, 300))]
    else:  # too varied for a count per value: the values kept, 4 or 8 bytes each
        spread = rng.choice([10 ** 6, top])
        units = [rng.randrange(-spread, spread) for _ in range(rng.randrange(70000, 140000))]
    return [text_of(u, decimals) for u in units]


def run(binary, args, stdin=None, threads=1):
    env = dict(os.environ, GROUPSTAT_THREADS=str(threads), LC_ALL="C")
    got = subprocess.run([binary, *args], input=stdin, capture_output=True, env=env)
    if got.returncode != 0:
        return None, got.stderr.decode()
    return json.loads(got.stdout), got.stderr.decode()


def problems_of(tables, want_by_key, label):
    out = []
    if tables is None:
        return [f"{label}: failed"]
    for t in tables["tables"]:
        key = tuple(v for k, v in sorted(t["keys"].items()) if k != "field")
        want = want_by_key[key]
        for name in [k for k in RAW if k in t["figures"]]:
            have = t["figures"][name]
            if not agrees(have, want[name]):
                w = want[name][1] if isinstance(want[name], tuple) else want[name]
                out.append(f"{label} {key}: {name} {have!r}, expected {None if w is None else float(w)!r}")
    return out


def check(binary, texts, rng, tmp, form=None):
    values = [F(t) for t in texts]
    data = "\n".join(texts).encode() + b"\n"
    path = os.path.join(tmp, "values.txt")
    with open(path, "wb") as f:
        f.write(data)
    packed = path + ".gz"
    with gzip.open(packed, "wb") as f:
        f.write(data)
    decimals = max(len(t.partition(".")[2]) for t in texts)
    span = int((max(values) - min(values)) * 10 ** decimals)
    width = text_of(max(1, span // rng.choice([3, 10, 30])), decimals)
    form = form or rng.choice([["--width", width], ["-k", "sturges"], ["-k", "fd"], ["-k", "7"],
                               ["--breaks", f"{texts[0]},{text_of(int(max(values) * 10 ** decimals) + 1, decimals)}"]])
    args = [*form, "--json"]
    # Between breaks only the observations inside them are the table's.
    low = F(texts[0]) if form[0] == "--breaks" else min(values)
    inside = [v for v in values if v >= low]
    want = {(): expected(inside)}
    problems = []
    for threads in (1, 8):
        problems += problems_of(run(binary, [*args, path], threads=threads)[0], want, f"FILE {threads}t {form}")
        problems += problems_of(run(binary, args, stdin=data, threads=threads)[0], want, f"pipe {threads}t {form}")
    problems += problems_of(run(binary, [*args, packed], threads=8)[0], want, f"gzip {form}")
    # Groups, each a table of its own with its own raw figures.
    groups = [rng.choice("ab") for _ in texts]
    csv = "".join(f"{g},{t}\n" for g, t in zip(groups, texts)).encode()
    by_group = {}
    for g, v in zip(groups, values):
        if v >= low:
            by_group.setdefault((g,), []).append(v)
    want_groups = {k: expected(v) for k, v in by_group.items()}
    for threads in (1, 8):
        problems += problems_of(run(binary, ["-d", ",", "-f", "2", "-g", "1", *args], stdin=csv, threads=threads)[0],
                                want_groups, f"groups {threads}t")
    # States of three parts merged: the count per value merges exactly while it holds the
    # values (a span of fewer than 65536 units here); past it the sums alone, S2, S and CU,
    # and the others null.
    parts = [texts[k::3] for k in range(3)]
    states = []
    for k, part in enumerate(parts):
        state = os.path.join(tmp, f"part{k}.state")
        with open(state, "wb") as f:
            f.write(subprocess.run([binary, *form, "--partial"], input="\n".join(part).encode() + b"\n",
                                   capture_output=True).stdout)
        states.append(state)
    merged, told = run(binary, ["--merge", "--json", *states], threads=4)
    told = told.replace("\ngroupstat:   ", " ")
    span = (max(values) - min(values)) * 10 ** decimals
    if merged is not None:
        figures = merged["tables"][0]["figures"]
        orderless = figures["raw_median"] is None
        if orderless and (span < 65536 or "left empty" not in told):
            problems.append(f"merged: no raw median where the count per value holds the values: {told!r}")
        keep = RAW if not orderless else ["raw_s2", "raw_s", "raw_cu"]
        for name in RAW:
            if name not in keep and figures[name] is not None:
                problems.append(f"merged: {name} given past the count per value")
        problems += problems_of({"tables": [{"keys": {}, "figures": {k: figures[k] for k in keep}}]},
                                {(): {k: want[()][k] for k in keep}}, "merged")
    elif merged is None:
        problems.append(f"merged: failed {told}")
    nothing = run(binary, [*args, "--no-raw", path])[0]
    if nothing is None or any(nothing["tables"][0]["figures"][name] is not None for name in RAW):
        problems.append("--no-raw: raw figures given")
    return problems


def main():
    binary = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 60
    rng = random.Random(20270103)
    failures = 0
    # Too varied for a count per value, read again from a FILE, with a mean below 0 and not
    # whole: the value just above it lies above it, not at or below.
    named = [str(-3 * 10 ** 6)] + [str(-k) for k in range(70000)]
    with tempfile.TemporaryDirectory(prefix="raw-check-") as tmp:
        for k in range(count + 1):
            texts = make_set(rng, k) if k < count else named
            problems = check(binary, texts, rng, tmp, None if k < count else ["--width", "100000"])
            if problems:
                failures += 1
                print(f"FAIL case {k}: {len(texts)} values, {' '.join(texts[:5])} ...")
                for p in problems[:6]:
                    print("   ", p)
    print(f"{count - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Partial states merged: random data split at random into parts, the state of each part
(--partial) merged in a random order and grouping (--merge, --merge --partial), and every
output form compared byte for byte with one run over the parts joined on standard input.
usage: partial_merge.py BINARY
"""
import os
import random
import subprocess
import sys
import tempfile

BIN = sys.argv[1]
failures = []


def run(args, stdin=b""):
    return subprocess.run([BIN, *args], input=stdin, capture_output=True)


def check(what, ok, detail=""):
    if not ok:
        failures.append(f"{what}: {detail}")


# Shaping options, what the records look like, and whether the header comes first.
CASES = [
    ("width", ["--width", "5"], "plain", False),
    ("rule", ["-k", "sturges"], "plain", False),
    ("fd", ["-k", "fd"], "plain", False),
    ("breaks", ["--breaks", "0,10,20,40"], "plain", False),
    ("count", ["-k", "7", "--unit", "0.01"], "plain", False),
    ("groups", ["-H", "-f", "x,y", "-g", "g", "--width", "10"], "csv", True),
    ("groups rule", ["-H", "-f", "x", "-g", "g", "-k", "scott"], "csv", True),
    ("weights", ["-H", "-f", "x", "--count", "n", "-k", "5"], "csv", True),
    ("own classes", ["-H", "-f", "y", "-g", "g", "--own-classes", "-k", "4"], "csv", True),
    # Values from 1e-300 to 1e300 beside exact decimals: sums past any fixed scale, which
    # the parts add up to exactly as one run does.
    ("extremes", ["-k", "5"], "extreme", False),
    ("extremes by a rule", ["-k", "doane"], "extreme", False),
    ("extremes in groups", ["-H", "-f", "x", "-g", "g", "--count", "n", "-k", "scott"], "extreme csv", True),
]

OUTPUTS = [["--tsv"], ["--csv", "--digits", "6"], ["--json"], ["--sheet"], [], ["--layout", "rows"],
           ["--table", "summary"]]


def extreme(rng):
    if rng.random() < 0.3:
        return f"{rng.uniform(-50, 50):.2f}"
    return f"{rng.choice(['', '-'])}{rng.uniform(1, 9.99):.3f}e{rng.randint(-300, 299)}"


def records(rng, kind, count):
    if kind == "extreme":
        return [" ".join(extreme(rng) for _ in range(rng.randint(1, 3))) + "\n" for _ in range(count)]
    if kind == "extreme csv":
        return [f"{rng.choice('ab')},{extreme(rng)},0,{rng.choice([0, 1, 2, 5])}\n" for _ in range(count)]
    if kind == "plain":
        return [" ".join(f"{rng.uniform(-5, 45):.{rng.choice([0, 1, 2])}f}" for _ in range(rng.randint(1, 3))) + "\n"
                for _ in range(count)]
    return [f"{rng.choice('abcd')},{rng.uniform(0, 100):.1f},{rng.randint(-20, 20)},{rng.choice([0, 1, 2, 5])}\n"
            for _ in range(count)]


def split(rng, rows):
    cuts = sorted(rng.sample(range(1, len(rows)), rng.randint(0, min(49, len(rows) - 1))))
    return [rows[a:b] for a, b in zip([0] + cuts, cuts + [len(rows)])]


def merged_state(rng, tmp, states):
    """The states merged in a random order and grouping, as one state file."""
    files = list(states)
    while len(files) > 1:
        rng.shuffle(files)
        take = rng.randint(2, min(5, len(files)))
        group, files = files[:take], files[take:]
        out = os.path.join(tmp, f"m{rng.random()}")
        p = run(["--merge", "--partial", *group])
        assert p.returncode == 0, p.stderr
        with open(out, "wb") as f:
            f.write(p.stdout)
        files.append(out)
    return files[0]


def one_case(rng, tmp, name, shaping, kind, header):
    rows = records(rng, kind, rng.randint(60, 400))
    head = "g,x,y,n\n" if header else ""
    joined = (head + "".join(rows)).encode()
    parts = split(rng, rows)
    states = []
    for k, part in enumerate(parts):
        p = run(["--partial", *shaping], (head + "".join(part)).encode())
        check(f"{name}: part {k}", p.returncode == 0, p.stderr)
        path = os.path.join(tmp, f"s{k}")
        with open(path, "wb") as f:
            f.write(p.stdout)
        states.append(path)
    in_order = (name == "breaks")  # the values outside the breaks are listed in input order
    state = merged_state(rng, tmp, states) if not in_order else None
    for output in OUTPUTS:
        svg_ref, svg_got = os.path.join(tmp, "ref.svg"), os.path.join(tmp, "got.svg")
        pictures = [] if output[:1] == ["--json"] else ["--svg"]
        ref = run([*shaping, *output, *(pictures and [pictures[0], svg_ref])], joined)
        merge_from = states if in_order else [state]
        got = run(["--merge", *output, *(pictures and [pictures[0], svg_got]), *merge_from])
        what = f"{name} {' '.join(output) or 'screen'} over {len(parts)} parts"
        check(what + ": status", ref.returncode == got.returncode, (ref.returncode, got.returncode, got.stderr[:300]))
        check(what + ": standard output", ref.stdout == got.stdout, got.stderr[:300])
        if pictures and ref.returncode == 0:
            same = open(svg_ref, "rb").read() == open(svg_got, "rb").read()
            check(what + ": picture", same)


def refusals(tmp):
    a = run(["--partial", "--width", "5"], b"1\n2\n")
    b = run(["--partial", "--width", "2"], b"3\n")
    paths = []
    for k, p in enumerate((a, b)):
        paths.append(os.path.join(tmp, f"r{k}"))
        with open(paths[-1], "wb") as f:
            f.write(p.stdout)
    p = run(["--merge", "--tsv", *paths])
    check("states of other options refused", p.returncode == 2 and b"--width 2" in p.stderr, p.stderr)
    p = run(["--merge", "--tsv", "--width", "3", paths[0]])
    check("a merge that asks for other options refused", p.returncode == 2 and b"--width 3" in p.stderr, p.stderr)
    cut = a.stdout[: len(a.stdout) - 8]
    p = run(["--merge", "--tsv", "-"], cut)
    check("a truncated state found", p.returncode == 1 and b"standard input:" in p.stderr, p.stderr)
    # Lines that do not agree with themselves are damage, not something to compute with.
    state = run(["--partial", "-k", "3"], b"1\n2\n50\n").stdout.decode()
    lines = state.split("\n")
    at = {line.split(" ")[0]: k for k, line in enumerate(lines)}
    damages = {
        "a count that is no number": ("skipped", "skipped abc 0"),
        "the extremes the wrong way round": ("ext", "ext 1 60 0 0x1.ep+5 1 1 0 0x1p+0"),
        "a scale past the exact ones": ("sum", "sum 1 53 400 0x0p+0 0x0p+0"),
        "a sum beyond its units without them": ("sum", "sum 0 53 1 0x0p+0 0x0p+0"),
        "an approximate sum": ("sum", "sum 0 53 1 0x1.8p+3 0x0p+0 0 0"),
        "a sum beyond what is kept": ("sum", "sum 0 53 1 0x0p+0 0x0p+0 0 " + "9" * 700),
        "counts that do not add up to n": ("n", lines[at["n"]].replace("n 3 ", "n 4 ")),
        "notes that do not read": ("reading", "reading 0 x 0"),
        "a group with a key where there are no group fields": ("group", "group north"),
        "a tally past the units a double holds": ("tally", "tally 0 9223372036854775807 3"),
    }
    for what, (key, line) in damages.items():
        damaged = list(lines)
        damaged[at[key]] = line
        p = run(["--merge", "--tsv", "-"], "\n".join(damaged).encode())
        check(f"a damaged state: {what}", p.returncode == 1 and b"standard input:" in p.stderr, (p.returncode, p.stderr))
    p = run(["--merge", "--tsv", "-"], a.stdout.replace(b"groupstat-partial 1", b"groupstat-partial 9"))
    check("a state of another version refused", p.returncode == 2 and b"version 9" in p.stderr, p.stderr)
    # What the readings of the parts said, said again: the part and its own line, the counts.
    parts = [b"1\nx\n2\n\n", b"y\n" * 25 + b"3\n"]
    paths = []
    for k, part in enumerate(parts):
        paths.append(os.path.join(tmp, f"n{k}"))
        with open(paths[-1], "wb") as f:
            f.write(run(["--partial", "--skip-bad", "-k", "2", "--name", f"part{k}"], part).stdout)
    got = run(["--merge", "--tsv", *paths]).stderr.decode().splitlines()
    ref = run(["--skip-bad", "-k", "2", "--tsv"], b"".join(parts)).stderr.decode().splitlines()
    check("notes of the parts: as many", len(got) == len(ref) == 22, (len(got), len(ref)))
    check("notes of the parts: the first names its part and line", got[:1] == ["groupstat: part0:2: 'x' is not a number, skipped"], got[:2])
    check("notes of the parts: the counts", got[-2:] == ref[-2:], (got[-2:], ref[-2:]))
    # Counts that add up past what a table takes only when merged: refused, naming the state.
    big = []
    for k in range(2):
        big.append(os.path.join(tmp, f"big{k}"))
        with open(big[-1], "wb") as f:
            f.write(run(["--partial", "-d", ",", "-f", "1", "--count", "2", "-w", "1"], b"5,4611686018427387904\n").stdout)
    p = run(["--merge", "--tsv", *big])
    check("counts past a table when merged", p.returncode == 1 and p.stderr.decode() ==
          f"groupstat: {big[1]}: its counts and those before it pass the 2^62 a table takes\n", p.stderr)
    p = run(["--partial", "--tsv", "--width", "1"], b"1\n")
    check("--partial takes no output option", p.returncode == 2, p.stderr)
    p = run(["--width", "1", "--name", "heights", "--sheet"], b"1\n2\n")
    check("--name titles the sheet", p.returncode == 0 and b"Worked sheet: heights," in p.stdout, p.stdout[:80])
    p = run(["--width", "1", "--name", "a\x1bb\x92", "--tsv"], b"")
    check("--name shown safely in messages", p.returncode == 1 and p.stderr == b"groupstat: a\\x1bb\\xc2\\x92 holds no observations\n",
          p.stderr)


def main():
    rng = random.Random(29)
    with tempfile.TemporaryDirectory() as tmp:
        for name, shaping, kind, header in CASES:
            one_case(rng, tmp, name, shaping, kind, header)
        refusals(tmp)
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


main()

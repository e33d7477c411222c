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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from json_schema import problems_of_run  # noqa: E402
from state_lines import bare, signed  # noqa: E402

BIN = sys.argv[1]
failures = []


def run(args, stdin=b""):
    p = subprocess.run([BIN, *args], input=stdin, capture_output=True)
    failures.extend(f"{' '.join(args)}: the JSON schema: {problem}" for problem in problems_of_run(args, p.stdout)[:3])
    return p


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
    state = merged_state(rng, tmp, states)
    shuffled = list(rows)
    rng.shuffle(shuffled)
    shuffled = (head + "".join(shuffled)).encode()
    for output in OUTPUTS:
        svg_ref, svg_got = os.path.join(tmp, "ref.svg"), os.path.join(tmp, "got.svg")
        html_ref, html_got = os.path.join(tmp, "ref.html"), os.path.join(tmp, "got.html")
        pictures = [] if output[:1] == ["--json"] else ["--svg"]
        ref = run([*shaping, *output, *(pictures and [pictures[0], svg_ref]), "--html", html_ref], joined)
        got = run(["--merge", *output, *(pictures and [pictures[0], svg_got]), "--html", html_got, state])
        what = f"{name} {' '.join(output) or 'screen'} over {len(parts)} parts"
        check(what + ": status", ref.returncode == got.returncode, (ref.returncode, got.returncode, got.stderr[:300]))
        check(what + ": standard output", ref.stdout == got.stdout, got.stderr[:300])
        check(what + ": notes", ref.stderr == got.stderr, (ref.stderr[:300], got.stderr[:300]))
        # What lies outside the breaks is named alike whatever order the records come in.
        if name == "breaks" and output in (["--sheet"], []):
            again = run([*shaping, *output], shuffled)
            check(what + ": records in another order", (again.stdout, again.stderr) == (ref.stdout, ref.stderr))
        if pictures and ref.returncode == 0:
            same = open(svg_ref, "rb").read() == open(svg_got, "rb").read()
            check(what + ": picture", same)
        if ref.returncode == 0:
            same = os.path.isfile(html_got) and open(html_ref, "rb").read() == open(html_got, "rb").read()
            check(what + ": report", same)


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
    # Lines that do not agree with themselves are damage, not something to compute with,
    # even where their checks were made again over them.
    state = run(["--partial", "-k", "3"], b"1\n2\n50\n").stdout
    lines = [line.decode() for line in bare(state)]
    at = {line.split(" ")[0]: k for k, line in enumerate(lines)}
    damages = {
        "a count that is no number": ("skipped", "skipped abc 0"),
        "the extremes the wrong way round": ("ext", "ext 1 60 0 0x1.ep+5 1 1 0 0x1p+0"),
        "a scale past the exact ones": ("sum", "sum 1 53 400"),
        "a sum beyond its units without them": ("sum", "sum 0 53 1"),
        "an approximate sum, as version 2 kept it": ("sum", "sum 0 53 1 0x1.8p+3 0x0p+0"),
        "a sum beyond what is kept": ("sum", "sum 0 53 1 0 " + "9" * 700),
        "a sum's part not as written": ("sum", "sum 0 53 0 0 07"),
        "counts that do not add up to n": ("n", lines[at["n"]].replace("n 3 ", "n 4 ")),
        "notes that do not read": ("reading", "reading 0 x 0"),
        "a group with a key where there are no group fields": ("group", "group north"),
        "a tally past the units a double holds": ("tally", "tally 0 9223372036854775807 3"),
    }
    for what, (key, line) in damages.items():
        damaged = list(lines)
        damaged[at[key]] = line
        p = run(["--merge", "--tsv", "-"], signed(line.encode() for line in damaged))
        # The line changed, or the line that contradicts it, naming it.
        named = f"standard input:{at[key] + 1}: ".encode() in p.stderr or f"(line {at[key] + 1})".encode() in p.stderr
        check(f"a damaged state: {what}", p.returncode == 1 and named, (p.returncode, p.stderr))
    p = run(["--merge", "--tsv", "-"], a.stdout.replace(b"groupstat-partial 3", b"groupstat-partial 9"))
    check("a state of another version refused", p.returncode == 2 and b"version 9" in p.stderr, p.stderr)
    # What the readings of the parts said, said again: the part and its own line, the counts.
    parts = [b"1\nx\n2\n\n", b"y\n" * 25 + b"3\n"]
    paths = []
    for k, part in enumerate(parts):
        paths.append(os.path.join(tmp, f"n{k}"))
        with open(paths[-1], "wb") as f:
            f.write(run(["--partial", "--skip-bad", "-k", "2", "--name", f"part{k}"], part).stdout)
    got = without_raw_note(run(["--merge", "--tsv", *paths]).stderr.decode().splitlines())
    ref = without_raw_note(run(["--skip-bad", "-k", "2", "--tsv"], b"".join(parts)).stderr.decode().splitlines())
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
    # Parts whose values are taken as doubles, a zero of many decimals or values that cancel
    # out among them, merge as one run reads them.
    for data in (b"0.00000000000000000000 5\n", b"1e300 -1e300 2\n", b"0e-30 4 1e-30\n"):
        one = run(["--tsv", "-k", "3"], data)
        merged = run(["--merge", "--tsv", "-"], run(["--partial", "-k", "3"], data).stdout)
        check(f"a merge of {data!r}", merged.returncode == 0 and (merged.stdout, merged.stderr) == (one.stdout, one.stderr),
              (merged.returncode, merged.stderr, one.stderr))
    p = run(["--partial", "--tsv", "--width", "1"], b"1\n")
    check("--partial takes no output option", p.returncode == 2, p.stderr)
    p = run(["--width", "1", "--name", "heights", "--sheet"], b"1\n2\n")
    check("--name titles the sheet", p.returncode == 0 and b"Worked sheet: heights," in p.stdout, p.stdout[:80])
    p = run(["--width", "1", "--name", "a\x1bb\x92", "--tsv"], b"")
    check("--name shown safely in messages", p.returncode == 1 and p.stderr == b"groupstat: a\\x1bb\\xc2\\x92 holds no observations\n",
          p.stderr)


def write(tmp, name, data):
    path = os.path.join(tmp, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def states_of(tmp, shaping, parts, tag):
    """The state of each part, as a file."""
    paths = []
    for k, part in enumerate(parts):
        p = run(["--partial", *shaping], part)
        check(f"{tag}: part {k} written", p.returncode == 0, p.stderr)
        paths.append(write(tmp, f"{tag}{k}", p.stdout))
    return paths


def without_raw_note(lines):
    """The notes without that the classes mislead (over its lines), which the tables give
    alike merged or not and these checks do not read for."""
    kept, inside = [], False
    for line in lines:
        inside = ("the classes mislead" in line and not line.startswith("groupstat:   ")) or (
            inside and line.startswith("groupstat:   "))
        if not inside:
            kept.append(line)
    return kept


def last_notes(err, count):
    return without_raw_note(err.decode(errors="replace").splitlines())[-count:]


def merges_of_readings(tmp):
    """Parts whose readings skipped things: merged, the tables and the counts of what was
    skipped are those of one run over the parts joined (the header once)."""
    head = b"g,x,n\n"
    blank = [head + b"a,1,1\n\n\nb,2,1\n", head + b"\n" + b"a,3,2\n  \n", head + b"b,4,1\n\n"]
    shaping = ["-H", "-f", "x", "-g", "g", "--count", "n", "-k", "3"]
    ref = run([*shaping, "--json"], head + b"".join(part[len(head):] for part in blank))
    got = run(["--merge", "--json", *states_of(tmp, shaping, blank, "blank")])
    check("blank lines: the tables", (got.returncode, got.stdout) == (ref.returncode, ref.stdout), got.stderr)
    check("blank lines: counted in all", last_notes(got.stderr, 1) == last_notes(ref.stderr, 1) ==
          ["groupstat: 5 blank lines skipped"], (got.stderr, ref.stderr))
    bad = [head + b"a,1,x\na,2,1\nb,3,-1\n", head + b"b,5,2\na,6,1.5\n", head + b"a,7,\n"]
    shaping = ["-H", "-f", "x", "-g", "g", "--count", "n", "--skip-bad", "--width", "2"]
    ref = run([*shaping, "--json"], head + b"".join(part[len(head):] for part in bad))
    got = run(["--merge", "--json", *states_of(tmp, shaping, bad, "bad")])
    check("bad counts: the tables", (got.returncode, got.stdout) == (ref.returncode, ref.stdout), got.stderr)
    said = [line for line in got.stderr.decode().splitlines() if line.endswith(", skipped")]
    check("bad counts: each said", len(said) == 4, got.stderr)
    check("bad counts: counted in all", last_notes(got.stderr, 1) == last_notes(ref.stderr, 1) ==
          ["groupstat: 4 records with a bad count skipped"], (got.stderr, ref.stderr))


def keys_of_every_byte(tmp):
    """Group keys holding '%' and every other byte but the line end go through a state and
    come back the same: as one run makes their tables, and written again byte for byte."""
    rows = []
    for b in range(1, 256):
        if b == 10:
            continue
        key = b"k" + bytes([b]) + b"k"
        if b in (ord(","), ord('"'), 13):
            key = b'"' + key.replace(b'"', b'""') + b'"'
        rows.append(key + b"," + str(b % 7).encode() + b"\n")
    head = b"g,x\n"
    shaping = ["-H", "-f", "x", "-g", "g", "--width", "1"]
    parts = [head + b"".join(rows[:100]), head + b"".join(rows[100:])]
    states = states_of(tmp, shaping, parts, "keys")
    ref = run([*shaping, "--json"], head + b"".join(rows))
    got = run(["--merge", "--json", *states])
    check("keys of every byte: the tables", (got.returncode, got.stdout) == (ref.returncode, ref.stdout), got.stderr[:200])
    check("keys of every byte: every group", got.stdout.count(b'"keys"') == 254, got.stdout.count(b'"keys"'))
    again = run(["--merge", "--partial", *states])
    groups = [line for line in bare(again.stdout) if line.startswith(b"group ")]
    written = [line for path in states for line in bare(open(path, "rb").read()) if line.startswith(b"group ")]
    check("keys of every byte: written again the same", groups == written and b"group k%25k" in groups, groups[:3])


def classes_at_the_caps(tmp):
    """A state of exactly as many classes of a width as the screen shows (20) and as the
    export takes (1000) merges as one run gives them; one more is refused as one run
    refuses it."""
    for top, width, output in ((99, "5", []), (104, "5", []), (999, "1", ["--json"]), (1000, "1", ["--json"])):
        data = "".join(f"{v}\n" for v in range(top + 1)).encode()
        state = write(tmp, f"cap{top}", run(["--partial", "--width", width], data).stdout)
        ref = run(["--width", width, *output], data)
        got = run(["--merge", *output, state])
        what = f"--width {width} over 0 to {top} {' '.join(output) or 'screen'}"
        check(what, (got.returncode, got.stdout, got.stderr) == (ref.returncode, ref.stdout, ref.stderr),
              (got.returncode, ref.returncode, got.stderr[:200]))
        check(what + ": refused where one run refuses", ref.returncode == (2 if top in (104, 1000) else 0))


def state_of_several_files(tmp):
    """--partial over several FILEs makes one state of their records, as parts of one input."""
    for shaping, head in ((["-k", "5"], b""), (["-H", "-f", "x", "-g", "g", "--width", "3"], b"g,x\n")):
        bodies = [b"a,1\nb,2\n", b"a,7\n", b"b,11\na,4\nb,9\n"]
        if not head:
            bodies = [body.replace(b"a,", b"").replace(b"b,", b"") for body in bodies]
        files = [write(tmp, f"file{k}", head + body) for k, body in enumerate(bodies)]
        state = write(tmp, "files.state", run(["--partial", *shaping, *files]).stdout)
        ref = run([*shaping, "--json"], head + b"".join(bodies))
        got = run(["--merge", "--json", state])
        check(f"--partial {' '.join(shaping)} over three FILEs", (got.returncode, got.stdout) == (ref.returncode, ref.stdout),
              (got.stderr, ref.stderr))


def empty_parts(tmp):
    """Parts with no record: empty (their fields never settled) or a header alone, first,
    between and last, add nothing to the tables of the others."""
    head = b"g,x\n"
    shaping = ["-H", "-f", "x", "-g", "g", "--width", "2"]
    parts = [b"", head + b"a,1\nb,4\n", head, b"", head + b"a,3\n", b""]
    states = states_of(tmp, shaping, parts, "empty")
    ref = run([*shaping, "--json"], head + b"a,1\nb,4\na,3\n")
    got = run(["--merge", "--json", *states])
    check("empty parts", (got.returncode, got.stdout) == (ref.returncode, ref.stdout), got.stderr)
    again = run(["--merge", "--partial", states[0], states[3]])
    check("empty parts alone: a state still unsettled", again.returncode == 0 and b"\nsettled 0 " in again.stdout,
          again.stderr)


def main():
    rng = random.Random(29)
    with tempfile.TemporaryDirectory() as tmp:
        for name, shaping, kind, header in CASES:
            one_case(rng, tmp, name, shaping, kind, header)
        refusals(tmp)
        merges_of_readings(tmp)
        keys_of_every_byte(tmp)
        classes_at_the_caps(tmp)
        state_of_several_files(tmp)
        empty_parts(tmp)
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


main()

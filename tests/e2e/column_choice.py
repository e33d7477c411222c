#!/usr/bin/env python3
"""Choosing the column a CSV is read by: each case what it reads (its tables, n and sum
from --json) or the message and status it is refused with, the same whether its input is
a FILE named on the command line, a FILE redirected, a pipe or typed at a terminal, at one
reading thread and at four; every line of a message within 80 columns.
usage: column_choice.py BINARY
"""
import json
import os
import pty
import subprocess
import sys
import tempfile
import time

BIN = os.path.abspath(sys.argv[1])
failures = []

PEOPLE = ("city,height,weight\nParis,172,70\nLyon,180,81\nNice,165,60\n"
          "Paris,168,65\nLyon,175,72\nNice,181,90\n")
COUNTED = "city,n,height\nParis,2,170\nLyon,1,180\nParis,1,160\n"
FAITHFUL = '"","eruptions","waiting"\n"1",3.6,79\n"2",1.8,54\n"3",3.333,74\n'
WIDE = "identifier_of_the_row,a_rather_long_column_name,b,c,d,e\nx,1,2,3,4,5\nx,2,3,4,5,6\n"

PEOPLE_COLUMNS = ("groupstat: @ has 3 columns split at commas (city, height, weight);^"
                  "groupstat: choose one with -f, e.g. -f height")

# NAME | ARGS | INPUT | STATUS | what it reads: "TABLES N SUM", or "" where it is refused |
# standard error, @ for the input's name and ^ between lines | where: "all" the four ways,
# "file" a FILE named alone (its name gives the delimiter).
CASES = [
    # A CSV with a header and no -f: its columns named, the example a column of numbers.
    ("people.csv", "-k sturges", PEOPLE, 1, "", PEOPLE_COLUMNS, "all"),
    ("people.csv", "-w 5 --skip-bad", PEOPLE, 1, "", PEOPLE_COLUMNS, "all"),
    # -H alone over several columns, and -d without -f.
    ("people.csv", "-H", PEOPLE, 1, "", PEOPLE_COLUMNS, "all"),
    ("people.csv", "-d ,", PEOPLE, 1, "", PEOPLE_COLUMNS, "all"),
    # Groups and a count field without -f: never the example, which is a value column.
    ("people.csv", "-g city", PEOPLE, 1, "", PEOPLE_COLUMNS, "all"),
    ("counted.csv", "--count n", COUNTED, 1, "",
     "groupstat: @ has 3 columns split at commas (city, n, height);^"
     "groupstat: choose one with -f, e.g. -f height", "all"),
    # Names given to -f, -g and --count without --header read the header, as with it.
    ("people.csv", "-f height", PEOPLE, 0, "1 6 1041", "", "all"),
    ("people.csv", "-H -f height", PEOPLE, 0, "1 6 1041", "", "all"),
    ("people.csv", "-f weight -g city", PEOPLE, 0, "3 6 438", "", "all"),
    ("people.csv", "-H -f weight -g city", PEOPLE, 0, "3 6 438", "", "all"),
    ("people.csv", "-f 2 -g 1", PEOPLE, 1, "",
     "groupstat: @:1: field 2: 'height' is not a number^"
     "groupstat: if line 1 names the columns, add --header", "all"),
    ("counted.csv", "-f 3 --count n", COUNTED, 0, "1 4 680", "", "all"),
    ("counted.csv", "-f height --count 2", COUNTED, 0, "1 4 680", "", "all"),
    # R's write.csv: the row names' column has no name, and is not the example. (A name
    # of the FILE as long as "standard input" makes the same message either way.)
    ("faithful_r.csv", "-H", FAITHFUL, 1, "",
     "groupstat: @ has 3 columns split at commas ('', eruptions, ...);^"
     "groupstat: choose one with -f, e.g. -f eruptions", "all"),
    ("faithful_r.csv", "-f waiting", FAITHFUL, 0, "1 3 207", "", "all"),
    # Numbers alone: the columns by their numbers; a long header's names cut to the line,
    # and a name too long for the example given by its number, with -H.
    ("tab.txt", "-k 3", "1\t2\n3\t4\n", 1, "",
     "groupstat: @ has 2 columns split at tabs (1, 2);^groupstat: choose one with -f, e.g. -f 1", "all"),
    ("wide_names.csv", "-k 3", WIDE, 1, "",
     "groupstat: @ has 6 columns split at commas (identifi..., ...);^"
     "groupstat: choose one with -f, e.g. -H -f 2", "all"),
    # A one-column CSV, with a header and without.
    ("one.csv", "-k 3", "height\n172\n180\n", 1, "",
     "groupstat: @:1: 'height' is not a number^groupstat: if line 1 names the columns, add --header", "all"),
    ("one.csv", "-k 3 -H", "height\n172\n180\n", 0, "1 2 352", "", "all"),
    ("one.csv", "-k 3 -f height", "height\n172\n180\n", 0, "1 2 352", "", "all"),
    ("one.csv", "-k 3", "172\n180\n", 0, "1 2 352", "", "all"),
    ("one.csv", "-k 3 -d ,", "height\n172\n180\n", 1, "",
     "groupstat: @:1: field 1: 'height' is not a number^"
     "groupstat: if line 1 names the columns, add --header", "all"),
    # A word above numbers without --header, after a comment and a blank line; not where
    # the line holds a number, nor above words, nor a word further down, nor --skip-bad's.
    ("people.csv", "-f 2", PEOPLE, 1, "",
     "groupstat: @:1: field 2: 'height' is not a number^"
     "groupstat: if line 1 names the columns, add --header", "all"),
    ("people.csv", "-f 2", "# heights\n\n" + PEOPLE, 1, "",
     "groupstat: @:3: field 2: 'height' is not a number^"
     "groupstat: if line 3 names the columns, add --header", "all"),
    ("mixed.csv", "-f 2", "7,height\n1,172\n", 1, "", "groupstat: @:1: field 2: 'height' is not a number", "all"),
    ("words.txt", "-k 3", "y\ny\n3\n", 1, "", "groupstat: @:1: 'y' is not a number", "all"),
    ("late.txt", "-k 3", "1\n2\n3\n4\n5\n6\nheight\n8\n", 1, "", "groupstat: @:7: 'height' is not a number", "all"),
    ("late.csv", "-f 2", "a,1\nb,x\nc,3\n", 1, "", "groupstat: @:2: field 2: 'x' is not a number", "all"),
    ("late.csv", "-f 2 -g 1", "a,1\nb,x\nc,3\n", 1, "", "groupstat: @:2: field 2: 'x' is not a number", "all"),
    ("one.csv", "-k 3 --skip-bad", "height\n172\n180\n", 0, "1 2 352",
     "groupstat: @:1: 'height' is not a number, skipped^groupstat: 1 bad value skipped", "all"),
    # Plain values split by blanks read as they always have.
    ("plain.txt", "-k 3", "1 2\n3 4\n", 0, "1 4 10", "", "all"),
    ("plain.txt", "-k 3 -H", "a b\n1 2\n3 4\n", 0, "1 2 4", "", "all"),
    # A .tsv, -d ;, and a first line found by its semicolons.
    ("t.tsv", "-k 3", "a\tb\n1\t2\n", 1, "",
     "groupstat: @ has 2 columns split at tabs (a, b);^groupstat: choose one with -f, e.g. -f a", "all"),
    ("t.tsv", "-k 3 -f b", "a\tb\n1\t2\n3\t4\n", 0, "1 2 6", "", "all"),
    ("s.txt", "-k 3 -d ;", "a;b\n1;2\n", 1, "",
     "groupstat: @ has 2 columns split at semicolons (a, b);^groupstat: choose one with -f, e.g. -f a", "all"),
    ("s.txt", "-k 3", "a;b\nx;2\n", 1, "",
     "groupstat: @ has 2 columns split at semicolons (a, b);^groupstat: choose one with -f, e.g. -f b", "all"),
    ("s.txt", "-k 3 -d ;", "1\n2\n", 0, "1 2 3", "", "all"),
    # The FILE's name gives the delimiter before its first line does: a *.csv whose first
    # line holds a semicolon is one column of it.
    ("semi.csv", "-k 3", "a;b\n1;2\n", 1, "", "groupstat: @:1: 'a;b' is not a number", "file"),
]


def run(args, cwd, env, stdin=subprocess.DEVNULL):
    """The run with standard input from `stdin`, a file or a pipe."""
    p = subprocess.run([BIN, *args], cwd=cwd, env=env, stdin=stdin, capture_output=True, timeout=30)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def typed(args, cwd, env, text):
    """The run with `text` typed at a terminal, then Ctrl-D; the prompt to type left out."""
    master, slave = pty.openpty()
    p = subprocess.Popen([BIN, *args], cwd=cwd, env=env, stdin=slave, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE)
    os.close(slave)
    os.write(master, text)
    time.sleep(0.05)
    os.write(master, b"\x04")
    out, err = p.communicate(timeout=30)
    os.close(master)
    lines = [line for line in err.decode().split("\n") if not line.startswith("groupstat: type the observations")]
    return p.returncode, out.decode(), "\n".join(lines)


def reading(out):
    """What a run read: its tables, and n and the sum over them all."""
    tables = json.loads(out)["tables"]
    n = sum(t["figures"]["n"] for t in tables)
    total = sum(t["figures"]["sum"] for t in tables)
    return f"{len(tables)} {n} {total:g}"


def without_raw_note(err):
    """Standard error without the note that the classes mislead, over its lines: what the
    columns read is checked here, not the classes they make."""
    kept, inside = [], False
    for line in err.split("\n"):
        inside = ("the classes mislead" in line and not line.startswith("groupstat:   ")) or (
            inside and line.startswith("groupstat:   "))
        if not inside:
            kept.append(line)
    return "\n".join(kept)


def check_case(tmp, name, args, text, status, counts, err, where):
    with open(os.path.join(tmp, name), "w") as f:
        f.write(text)
    argv = args.split() + ["--json"]
    for threads in ("1", "4"):
        env = dict(os.environ, GROUPSTAT_THREADS=threads)
        ways = [("file", name, run(argv + [name], tmp, env))]
        if where == "all":
            data = text.encode()
            with open(os.path.join(tmp, name), "rb") as f:
                ways.append(("redirected", "standard input", run(argv, tmp, env, f)))
            cat = subprocess.Popen(["cat", name], cwd=tmp, stdout=subprocess.PIPE)
            ways.append(("piped", "standard input", run(argv, tmp, env, cat.stdout)))
            cat.stdout.close()
            cat.wait()
            ways.append(("typed", "standard input", typed(argv, tmp, env, data)))
        for way, shown, (got, out, got_err) in ways:
            for line in got_err.split("\n"):
                if len(line) > 80:
                    failures.append(f"groupstat {args} {name} ({way}): a line of {len(line)} columns: {line}")
            got_err = without_raw_note(got_err)
            what = f"groupstat {args} {name} ({way}, {threads} thread{'s' if threads != '1' else ''})"
            want_err = err.replace("@", shown).replace("^", "\n")
            if got != status:
                failures.append(f"{what}: status {got}, expected {status}: {got_err}")
            if counts and (got != 0 or reading(out) != counts):
                failures.append(f"{what}: read {reading(out) if got == 0 else out!r}, expected {counts}")
            if not counts and out:
                failures.append(f"{what}: standard output when it should have none")
            # The notes of a single observation, say, are no part of what is checked.
            if got_err.strip("\n") != want_err:
                failures.append(f"{what}: standard error {got_err!r}, expected {want_err!r}")


def several_files(tmp):
    # Each FILE is looked at on its own, its name giving its delimiter: a FILE of one
    # column, then one of several, or one whose name makes a semicolon no delimiter.
    for name, text in (("a.txt", "1\n2\n"), ("b.txt", "p 1\nq 2\n"), ("people.csv", PEOPLE),
                       ("semi.csv", "a;b\n1;2\n"), ("tabbed.csv", "x\ty,1\nz\tw,2\n")):
        with open(os.path.join(tmp, name), "w") as f:
            f.write(text)
    for args, status, err in (
        (["-k", "3", "a.txt", "people.csv"], 1, PEOPLE_COLUMNS.replace("@", "people.csv").replace("^", "\n")),
        (["-k", "3", "a.txt", "semi.csv"], 1, "groupstat: semi.csv:1: 'a;b' is not a number"),
        (["-k", "3", "-f", "2", "b.txt", "tabbed.csv"], 0, ""),
    ):
        got, out, got_err = run([*args, "--json"], tmp, os.environ)
        if got != status or bool(out) != (status == 0) or got_err != (err + "\n" if err else ""):
            failures.append(f"several FILEs {args}: status {got}: {got_err!r}")


def helpers_after_comments(tmp):
    # Comments filling the first block exactly (limits::parallel_block, 256 KiB), then a
    # first line found by its tab at the start of the next, which a helper would count as
    # plain numbers: no block is counted before that line is looked at, from a FILE and
    # from a pipe.
    path = os.path.join(tmp, "late_first.txt")
    with open(path, "w") as f:
        f.write("".join(f"# comment {k}".ljust(63) + "\n" for k in range(4096)))
        f.write("".join(f"{k}\t{k + 1}\n" for k in range(200000)))
    want = "groupstat: @ has 2 columns split at tabs (1, 2);\ngroupstat: choose one with -f, e.g. -f 1\n"
    for threads in ("1", "4"):
        env = dict(os.environ, GROUPSTAT_THREADS=threads)
        with open(path, "rb") as f:
            cat = subprocess.Popen(["cat"], stdin=f, stdout=subprocess.PIPE)
            ways = [("file", "late_first.txt", run(["-w", "5", "--json", "late_first.txt"], tmp, env)),
                    ("piped", "standard input", run(["-w", "5", "--json"], tmp, env, cat.stdout))]
            cat.stdout.close()
            cat.wait()
        for way, shown, (got, out, err) in ways:
            if got != 1 or out or err != want.replace("@", shown):
                failures.append(f"comments, then columns ({way}, {threads} threads): status {got}: {err!r}")


def merge_agrees(tmp):
    # A name implies --header, so a state made with -f NAME and one made with -f NAME -H are
    # the same, and a merge asking for either agrees with both.
    with open(os.path.join(tmp, "people.csv"), "w") as f:
        f.write(PEOPLE)
    states = []
    for header in ([], ["-H"]):
        got, out, err = run(["--partial", "-w", "5", "-f", "height", *header, "people.csv"], tmp, os.environ)
        states.append(out)
        if got != 0:
            failures.append(f"partial {header}: status {got}: {err}")
    if states[0] != states[1] or "--header" not in states[0].split("\n")[1]:
        failures.append(f"the states of -f height with and without -H differ: {states}")
    with open(os.path.join(tmp, "s"), "w") as f:
        f.write(states[0])
    _, want, _ = run(["-w", "5", "-H", "-f", "height", "--json", "people.csv"], tmp, os.environ)
    for header in ([], ["-H"]):
        got, out, err = run(["--merge", "-w", "5", "-f", "height", *header, "--json", "s"], tmp, os.environ)
        if got != 0 or out != want:
            failures.append(f"merge -f height {header}: status {got}: {err}")
    got, _, err = run(["--merge", "-w", "5", "-f", "2", "--json", "s"], tmp, os.environ)
    if got != 2 or "this merge asks for --width 5 --field 2" not in err:
        failures.append(f"merge -f 2 over a state of -f height: status {got}: {err}")


with tempfile.TemporaryDirectory() as tmp:
    for case in CASES:
        check_case(tmp, *case)
    several_files(tmp)
    helpers_after_comments(tmp)
    merge_agrees(tmp)

for failure in failures:
    print("FAIL:", failure)
if failures:
    sys.exit(1)
print(f"column choice: {len(CASES)} cases, every way alike")

#!/usr/bin/env python3
"""A count or a rule over a regular FILE, which is read again rather than keeping its
values, gives what the same bytes from a pipe give (standard output, standard error,
status), at 1 and 3 threads, in every output form, whether its values allow reading them
again (exact, within 2^50 units) or not: fd's quartiles found in readings of their own,
scott's and doane's moments from a count per value or summed over two more readings. A
FILE that grows, is cut short or is rewritten in place (its times set back or not) while
it is read again ends with a message naming it and status 1, at 1 and 4 threads.
usage: read_again.py BINARY
"""
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from json_schema import problems_of_run  # noqa: E402
from proc_reading import act_while_read, cut_short, rewrite_tail, rewrite_tail_times_kept  # noqa: E402

BIN = sys.argv[1]
failures = []
rng = random.Random(5)


def make_files(d):
    files = {
        "spread.txt": [f"{rng.gauss(0, 100):.{rng.choice([0, 1, 2])}f}" for _ in range(60_000)],
        "negative.txt": [f"{-rng.randrange(1, 10**6) / 1000}" for _ in range(30_000)],
        "ties.txt": [str(rng.choice([1, 2, 2, 2, 2, 3])) for _ in range(2_000)],  # fd's IQR is 0
        "one.txt": ["5"],
        "two.txt": ["5", "-3.25"],
        "wide.txt": [str(rng.randrange(0, 10**15)) for _ in range(20_000)],  # past 2^50 units
        "inexact.txt": ["1234567890123456789012345", "1", "0.5"],
        "skewed.txt": [f"{rng.expovariate(1) ** 4:.6f}" for _ in range(40_000)],
        "missing.txt": ["1.5", "NA", "2.25", "", "oops", "3", "# a comment", "4.5"] * 500,
    }
    for name, lines in files.items():
        with open(os.path.join(d, name), "w") as f:
            f.write("\n".join(lines) + "\n")
    return sorted(files)


RULES = [["-k", r] for r in ("fd", "sturges", "sqrt", "rice", "4", "scott", "doane")]
FORMS = [["--tsv"], [], ["--json"], ["--sheet"], ["--unit", "0.001", "--tsv"]]


def run(args, stdin, threads, data=None):
    env = dict(os.environ, GROUPSTAT_THREADS=str(threads))
    done = subprocess.run([BIN, *args], stdin=stdin, input=data, capture_output=True, env=env)
    failures.extend(f"{' '.join(args)}: the JSON schema: {p}" for p in problems_of_run(args, done.stdout)[:3])
    return done.returncode, done.stdout, done.stderr


def same_as_a_pipe(d, names):
    for name in names:
        path = os.path.join(d, name)
        with open(path, "rb") as f:
            data = f.read()
        skip = ["--skip-bad"] if name == "missing.txt" else []
        for rule in RULES:
            for form in FORMS:
                args = [*rule, *form, *skip]
                piped = run(args, None, 1, data)
                for threads in (1, 3):
                    with open(path, "rb") as f:
                        got = run(args, f, threads)
                    if got != piped:
                        failures.append(f"{name} {' '.join(args)}, {threads} threads: the file gives status "
                                        f"{got[0]} {got[2][:200]!r}, a pipe {piped[0]} {piped[2][:200]!r}")
        # Past a first line the shell read, the rest of the file is what is read again.
        command = 'IFS= read -r first; exec "$0" "$@"'
        with open(path, "rb") as f:
            got = subprocess.run(["sh", "-c", command, BIN, "-k", "fd", "--tsv", *skip], stdin=f, capture_output=True)
        rest = data.split(b"\n", 1)[1]
        piped = run(["-k", "fd", "--tsv", *skip], None, 1, rest)
        if (got.returncode, got.stdout, got.stderr) != piped:
            failures.append(f"{name}: standard input past a line is not the rest from a pipe")


def grow(path, tail):
    with open(path, "ab") as f:
        f.write(b"1000\n")


# Each change once the second reading is under way: one the first reading could not have
# seen. The rewrites keep the size, count, sum and extremes; two values move to other classes.
CHANGES = [
    ("grown", grow),
    ("cut short", lambda path, tail: cut_short(path)),
    ("rewritten in place", rewrite_tail),
    ("rewritten in place, its times set back", rewrite_tail_times_kept),
]


def changed_round(path, body, threads, change):
    """One run whose FILE is changed by `change` once its second reading is under way: True
    passed, None when it could not be caught there, a message when it failed."""
    with open(path, "wb") as f:
        f.write(body)
    size = len(body)
    env = dict(os.environ, GROUPSTAT_THREADS=str(threads))
    got = act_while_read([BIN, "-k", "sturges", "--tsv", path], env, lambda: change(path, b"20.0\n37.9\n"),
                         size * 21 // 20, size * 19 // 10)
    if got is None:
        return None
    status, out, err = got
    expected = f"groupstat: {path}: the file changed while it was read\n".encode()
    if status == 1 and err == expected and out == b"":
        return True
    return f"status {status}, {err[:300]!r}, {len(out)} bytes out"


def changed_while_read_again(d):
    path = os.path.join(d, "changes.txt")
    body = b"12.3\n45.6\n" * 12_000_000
    for what, change in CHANGES:
        for threads in (1, 4):
            for _ in range(8):
                result = changed_round(path, body, threads, change)
                if result is not None:
                    break
            if result is None:
                result = "no run could be caught in its second reading, in 8 rounds"
            if result is not True:
                failures.append(f"a file {what} while read again, {threads} threads: {result}")


def main():
    with tempfile.TemporaryDirectory() as d:
        names = make_files(d)
        same_as_a_pipe(d, names)
        changed_while_read_again(d)
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("read again: every rule agrees with a pipe, and a file changed meanwhile is told")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

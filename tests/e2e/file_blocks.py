#!/usr/bin/env python3
"""A regular FILE read by blocks its helpers read themselves gives what one reader gives
(standard output, standard error, status) at 1, 2, 3, 8 and 15 threads, on files of many
blocks with what sends a block, or the rest, the ordinary way; and a FILE cut short while
it is read ends with a message naming it and status 1.
usage: file_blocks.py BINARY
"""
import gzip
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from proc_reading import act_while_read, cut_short  # noqa: E402

BIN = sys.argv[1]
THREADS = [1, 2, 3, 8, 15]
failures = []
rng = random.Random(11)


def values(n):
    return [f"{rng.randrange(0, 10000) / 10:.1f}" for _ in range(n)]


def make_files(d):
    lines = values(2_000_000)
    files = {"plain.txt": "\n".join(lines) + "\n"}
    messy = list(lines)
    for k in range(1000, len(messy), 97_000):
        messy[k] = rng.choice(["NA", "", "# a comment", "  # another", "1.5e2"])
    files["messy.txt"] = "\ufeff" + "\r\n".join(messy)  # byte-order mark, CRLF, no end at the end
    unit = list(lines)
    unit[1_700_000] = "500.25"
    files["unit.txt"] = "\n".join(unit) + "\n"
    files["long line.txt"] = "\n".join(lines[:1000]) + "\n" + " ".join(lines[:1_600_000]) + "\n" + "\n".join(lines) + "\n"
    # The first lines past what the reading looks at before its helpers start, then bad
    # values skipped among blocks the helpers count.
    skipped = list(lines)
    for k in range(5000, len(skipped), 131_000):
        skipped[k] = rng.choice(["oops", "1,5", "x1"])
    files["skipped.txt"] = "# a comment of a header line\n" * 3000 + "\n".join(skipped) + "\n"
    files["columns late.txt"] = "# a comment of a header line\n" * 3000 + "x,y\n" + "\n".join(lines) + "\n"
    files["long line late.txt"] = ("\n".join(lines[:600_000]) + "\n" + " ".join(lines[:1_600_000]) + "\n"
                                   + "\n".join(lines[:600_000]) + "\n")
    files["long first line.txt"] = " ".join(lines[:30_000]) + "\n" + "\n".join(lines) + "\n"
    records = [f"{v},{rng.randrange(0, 50) / 10},g{rng.randrange(5)}" for v in lines[:1_500_000]]
    files["records.csv"] = "x,y,g\n" + "\n".join(records) + "\n"
    bad = list(records)
    bad[1_300_000] = "12.5,oops,g1"
    files["bad.csv"] = "x,y,g\n" + "\n".join(bad) + "\n"
    quoted = list(records)
    quoted[900_000] = '"1.5",2.5,"g\n1"'
    files["quoted.csv"] = "x,y,g\n" + "\n".join(quoted) + "\n"
    groups = [f"{v},1,k{k % 3000}" for k, v in enumerate(lines[:600_000])]
    files["groups.csv"] = "x,y,g\n" + "\n".join(groups) + "\n"
    for name, text in files.items():
        with open(os.path.join(d, name), "w", encoding="utf-8", newline="") as f:
            f.write(text)
    with gzip.open(os.path.join(d, "plain.txt.gz"), "wb", compresslevel=1) as f:
        f.write(files["plain.txt"].encode())


# Name, arguments, the FILE, and how the input comes: "file" as the operand, "offset" on
# standard input past its first line (read by the shell), beside the rest from a pipe.
CASES = [
    ("width", ["--width", "1", "--tsv"], "plain.txt", "file"),
    ("rule, screen", ["--classes", "sturges"], "plain.txt", "file"),
    ("missing, comments, mark, CRLF", ["--width", "10", "--tsv"], "messy.txt", "file"),
    ("unit broken late", ["--unit", "0.1", "--width", "5", "--tsv"], "unit.txt", "file"),
    ("a long line", ["--width", "5", "--tsv"], "long line.txt", "file"),
    ("bad values skipped past long first lines", ["--skip-bad", "--width", "2", "--tsv"], "skipped.txt", "file"),
    ("a long first line", ["--width", "5", "--tsv"], "long first line.txt", "file"),
    ("a long line past the first blocks", ["--width", "5", "--json"], "long line late.txt", "file"),
    ("columns refused past long first lines", ["--width", "5", "--tsv"], "columns late.txt", "file"),
    ("breaks, values outside", ["--breaks", "10,500,900", "--json"], "plain.txt", "file"),
    ("width, screen", ["--width", "50"], "plain.txt", "file"),
    ("compressed", ["--width", "1", "--tsv"], "plain.txt.gz", "file"),
    ("standard input past a line", ["--width", "1", "--tsv"], "plain.txt", "offset"),
    ("fields and groups", ["-H", "-f", "x,y", "-g", "g", "--width", "1", "--tsv"], "records.csv", "file"),
    ("a bad field late", ["-H", "-f", "x,y", "--width", "1", "--tsv"], "bad.csv", "file"),
    ("a quote late", ["-H", "-f", "x,y", "--width", "1", "--tsv"], "quoted.csv", "file"),
    ("many groups", ["-H", "-f", "x", "-g", "g", "-k", "3", "--tsv"], "groups.csv", "file"),
    ("one field, standard input past a line", ["-d", ",", "-f", "1", "--width", "1", "--tsv"], "records.csv", "offset"),
]


def run(args, path, how, threads):
    env = dict(os.environ, GROUPSTAT_THREADS=str(threads))
    if how == "file":
        done = subprocess.run([BIN, *args, path], env=env, capture_output=True)
    else:
        command = 'IFS= read -r first; exec "$0" "$@"'
        with open(path, "rb") as f:
            done = subprocess.run(["sh", "-c", command, BIN, *args], env=env, stdin=f, capture_output=True)
    return done.returncode, done.stdout, done.stderr


def same_as_one_reader(d):
    for name, args, file, how in CASES:
        path = os.path.join(d, file)
        one = run(args, path, how, 1)
        if how == "offset":
            with open(path, "rb") as f:
                rest = b"".join(f.readlines()[1:])
            piped = subprocess.run([BIN, *args], input=rest, capture_output=True,
                                   env=dict(os.environ, GROUPSTAT_THREADS="1"))
            if (piped.returncode, piped.stdout, piped.stderr) != one:
                failures.append(f"{name}: standard input past a line is not the rest from a pipe")
        for threads in THREADS[1:]:
            got = run(args, path, how, threads)
            if got != one:
                failures.append(f"{name}: {threads} threads give status {got[0]}, {got[2][:200]!r}; "
                                f"one reader {one[0]}, {one[2][:200]!r}")


def cut_short_round(d, args, body):
    """One run cut to a hundredth while it reads: True passed, None when it could not be
    cut while reading (finished first, or had read too much), a message when it failed."""
    path = os.path.join(d, "cut.csv" if "-H" in args else "cut.txt")
    with open(path, "wb") as f:
        f.write(body)
    size = len(body)
    env = dict(os.environ, GROUPSTAT_THREADS="2")
    got = act_while_read([BIN, *args, path], env, lambda: cut_short(path), size // 20, size * 9 // 10)
    if got is None:
        return None  # it ended, or was near its end, before the cut
    status, out, err = got
    expected = f"groupstat: {path}: the file changed while it was read\n".encode()
    if status == 1 and err == expected and out == b"":
        return True
    return f"status {status}, {err[:300]!r}, {len(out)} bytes out"


def cut_short_runs(d):
    kinds = [
        ("observations", ["--width", "1", "--tsv"], b"12.3\n45.6\n" * 15_000_000),
        ("fields", ["-H", "-f", "x,y", "--width", "1", "--tsv"], b"x,y\n" + b"12.3,4\n45.6,5\n" * 10_000_000),
    ]
    for name, args, body in kinds:
        passed = False
        for _ in range(8):
            result = cut_short_round(d, args, body)
            if result is True:
                passed = True
                break
            if result is not None:
                failures.append(f"cut short ({name}): {result}")
                return
        if not passed:
            failures.append(f"cut short ({name}): no run could be cut while it read, in 8 rounds")


def main():
    with tempfile.TemporaryDirectory() as d:
        make_files(d)
        same_as_one_reader(d)
        cut_short_runs(d)
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("file blocks: every case agrees, and a file cut short is told")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

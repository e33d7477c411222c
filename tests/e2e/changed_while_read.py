#!/usr/bin/env python3
"""A regular FILE that changes while it is read ends the run with "FILE: the file changed
while it was read", status 1 and nothing on standard output, on every way a FILE is read
(the observations alone, one field, many tables, the second of several FILEs, compressed,
a rule read again, over the observations or one field) at 1 and 4 threads: cut short, rewritten in
place at the same size, and so rewritten with its times of access and modification set
back to the nanosecond, which only the inode's change time tells.
usage: changed_while_read.py BINARY
"""
import gzip
import os
import random
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from proc_reading import act_while_read, cut_short, rewrite_tail, rewrite_tail_times_kept  # noqa: E402

BIN = sys.argv[1]
failures = []

# Each body with a tail of the same size that moves values to other classes, so that a
# reading that took some of each would make a table of neither.
rng = random.Random(3)
BODIES = {
    "tokens": (b"12.3\n45.6\n" * 6_000_000, b"19.9\n40.6\n" * 400_000),
    "records": (b"x,y\n" + b"12.3,4\n45.6,5\n" * 4_000_000, b"19.9,4\n40.6,7\n" * 300_000),
    # compressed, as it is decoded while it is read: a last member of the same size over
    # another value, so that the file stays whole
    "gzip": (gzip.compress("".join(f"{rng.randrange(10**6)}\n" for _ in range(3_000_000)).encode(), 1) +
             gzip.compress(b"1\n" * 300_000, 1, mtime=0), gzip.compress(b"2\n" * 300_000, 1, mtime=0)),
}

# Name, arguments, body, and a small FILE read before the one that changes.
PATHS = [
    ("the observations alone", ["--width", "1"], "tokens", False),
    ("one field", ["-H", "-f", "x", "--width", "1"], "records", False),
    ("many tables", ["-H", "-f", "x,y", "--width", "1"], "records", False),
    ("the second of several FILEs", ["--width", "1"], "tokens", True),
    ("compressed", ["--width", "1000"], "gzip", False),
    ("a rule, read again", ["-k", "sturges"], "tokens", False),
    ("a rule over one field, read again", ["-H", "-f", "x", "-k", "fd"], "records", False),
]

CHANGES = [
    ("cut short", lambda path, tail: cut_short(path)),
    ("rewritten in place", rewrite_tail),
    ("rewritten in place, its times set back", rewrite_tail_times_kept),
]


def changed_round(d, args, kind, before, threads, change):
    """One run whose FILE changes while it is read: True passed, None when the change could
    not come while it read, a message when it failed."""
    body, tail = BODIES[kind]
    path = os.path.join(d, {"records": "changing.csv", "tokens": "changing.txt", "gzip": "changing.gz"}[kind])
    with open(path, "wb") as f:
        f.write(body)
    files = [path]
    if before:
        files.insert(0, os.path.join(d, "small.txt"))
    env = dict(os.environ, GROUPSTAT_THREADS=str(threads))
    argv = [BIN, *args, "--table", "summary", *files]
    got = act_while_read(argv, env, lambda: change(path, tail), len(body) // 20, len(body) * 9 // 10)
    if got is None:
        return None
    status, out, err = got
    if status == 1 and err == f"groupstat: {path}: the file changed while it was read\n".encode() and out == b"":
        return True
    return f"status {status}, {err[:300]!r}, {len(out)} bytes out"


def main():
    with tempfile.TemporaryDirectory() as d:
        with open(os.path.join(d, "small.txt"), "w") as f:
            f.write("1\n2\n3\n")
        for name, args, kind, before in PATHS:
            for threads in (1, 4):
                for what, change in CHANGES:
                    for _ in range(8):
                        result = changed_round(d, args, kind, before, threads, change)
                        if result is not None:
                            break
                    if result is None:
                        result = "no run could be changed while it read, in 8 rounds"
                    if result is not True:
                        failures.append(f"{name}, {threads} threads, {what}: {result}")
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("changed while read: every way tells a FILE that changed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Numbers far out, at the ends of what a double holds or past what one tells apart: every
class limit a finite number, or the classes refused with a message; the picture drawn
with no coordinate that is not a finite number, or refused with a note and status 1 beside
the export. The same on every reading: a pipe, a FILE, one thread or helpers, gzip, the
parts of a merge.
usage: far_numbers.py BINARY
"""
import gzip
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

BIN = sys.argv[1]
failures = []


def check(what, ok, detail=""):
    if not ok:
        failures.append(f"{what}: {detail}")


MAX = "1.7976931348623157e308"
# Name, observations, shaping options, and how the run ends: "drawn", the picture's note,
# or the status and message that refuse the classes.
CASES = [
    ("2^53 and 2^53 + 1 by 1", "9007199254740992\n9007199254740993\n", ["-w", "1"],
     "its classes are too narrow for doubles"),
    ("1e20 twice, 5 asked", "1e20\n1e20\n", ["-k", "5"], "its classes are too narrow for doubles"),
    ("1e17 and the next by 1", "100000000000000000\n100000000000000001\n", ["-w", "1"],
     "its classes are too narrow for doubles"),
    ("past 2^53 by 3, widths of 3 drawn 2 or 4 wide", "9007199254740993\n9007199254741001\n", ["-w", "3"],
     "its classes are too narrow for doubles"),
    ("plus and minus 1e308, 5 asked", "-1e308\n1e308\n", ["-k", "5"], "drawn"),
    ("near the least double and 1, 4 asked", "-1.7e308\n1\n", ["-k", "4"], "drawn"),
    ("plus and minus 1e308 by a rule", "-1e308\n1e308\n", ["-k", "sturges"], "drawn"),
    ("plus and minus 1e308 by 5e307", "-1e308\n1e308\n3\n", ["-w", "5e307"], "drawn"),
    ("plus and minus 1.7e308, 4 asked", "-1.7e308\n1.7e308\n", ["-k", "4"], "drawn"),
    ("1e-300 to 1e300", "1e-300\n1e300\n-2.5\n", ["-k", "5"], "drawn"),
    ("one class across every double", "-1.7e308\n1.7e308\n", ["--breaks", "-1.7e308,1.7e308"],
     "its values go past what a double holds"),
    ("a width past every double", "-1e308\n1e308\n", ["-w", "1e308"],
     (2, "groupstat: --width 1e308 makes a class past what a double holds")),
    ("the largest doubles", f"-{MAX}\n{MAX}\n", ["-k", "5"],
     (1, "groupstat: the values span too far for classes within what a double holds")),
]

NUMERIC = {"x", "y", "x1", "x2", "y1", "y2", "width", "height", "cx", "cy", "r"}


def coordinates_finite(path):
    """Every number of every coordinate of the picture, in attributes and paths."""
    bad = []
    for element in ET.parse(path).getroot().iter():
        for name, value in element.attrib.items():
            if name in NUMERIC or name in ("points", "d", "viewBox", "transform"):
                for word in re.findall(r"[-+0-9.eE]+|[A-Za-z]+", value):
                    if re.fullmatch(r"(?i)nan|inf|infinity", word):
                        bad.append(f"{element.tag} {name}={value[:60]}")
                    elif re.fullmatch(r"[-+]?[0-9.]+(e[-+]?[0-9]+)?", word) and not math.isfinite(float(word)):
                        bad.append(f"{element.tag} {name}={value[:60]}")
    return bad


def readings(tmp, text, shaping):
    """Each way of reading the observations, as (name, arguments, standard input, environment)."""
    plain = os.path.join(tmp, "in.txt")
    with open(plain, "w") as f:
        f.write(text)
    packed = os.path.join(tmp, "in.gz")
    with open(packed, "wb") as f:
        f.write(gzip.compress(text.encode()))
    one = dict(os.environ, GROUPSTAT_THREADS="1")
    four = dict(os.environ, GROUPSTAT_THREADS="4")
    yield "a pipe", [], text.encode(), one
    yield "a pipe, helpers", [], text.encode(), four
    yield "a FILE", [plain], b"", one
    yield "a FILE, helpers", [plain], b"", four
    yield "gzip", [packed], b"", four
    yield "fields", ["-f", "1", plain], b"", four


def run(args, stdin=b"", env=None):
    return subprocess.run([BIN, *args], input=stdin, capture_output=True, env=env)


def one_case(tmp, name, text, shaping, ends):
    picture = os.path.join(tmp, "p.svg")
    seen = None
    for how, where, stdin, env in readings(tmp, text, shaping):
        what = f"{name}, {how}"
        if os.path.exists(picture):
            os.remove(picture)
        r = run([*shaping, "--json", "--name", "far", "--svg", picture, *where], stdin, env)
        err = r.stderr.decode()
        if isinstance(ends, tuple):
            status, message = ends
            check(f"{what}: refused", r.returncode == status and err.splitlines()[:1] == [message] and not r.stdout,
                  (r.returncode, err[:200]))
            check(f"{what}: no picture", not os.path.exists(picture))
            continue
        tables = json.loads(r.stdout)["tables"] if r.stdout else []
        limits = [c[k] for t in tables for c in t["classes"] for k in ("from", "to", "lower", "upper", "xi")]
        check(f"{what}: the classes", tables and all(isinstance(v, (int, float)) and math.isfinite(v) for v in limits),
              limits[:10])
        if ends == "drawn":
            check(f"{what}: status", r.returncode == 0, err[:200])
            check(f"{what}: the picture", os.path.exists(picture))
            if os.path.exists(picture):
                bad = coordinates_finite(picture)
                check(f"{what}: every coordinate finite", not bad, bad[:3])
        else:
            check(f"{what}: the picture refused", r.returncode == 1 and f"groupstat: the picture is not drawn: {ends}"
                  in err.splitlines(), (r.returncode, err[:200]))
            check(f"{what}: no picture written", not os.path.exists(picture))
        got = (r.returncode, r.stdout, open(picture, "rb").read() if os.path.exists(picture) else b"")
        # The picture of a field is titled by it.
        same = got[:2] == seen[:2] if how == "fields" and seen else got == seen
        check(f"{what}: as the first reading", seen is None or same)
        seen = seen or got
    # The parts of a merge give it too.
    lines = text.splitlines(keepends=True)
    states = []
    for k, part in enumerate([lines[:1], lines[1:]]):
        p = run(["--partial", *shaping], "".join(part).encode())
        states.append(os.path.join(tmp, f"s{k}"))
        with open(states[-1], "wb") as f:
            f.write(p.stdout)
    if os.path.exists(picture):
        os.remove(picture)
    r = run(["--merge", "--json", "--name", "far", "--svg", picture, *states])
    got = (r.returncode, r.stdout, open(picture, "rb").read() if os.path.exists(picture) else b"")
    if not isinstance(ends, tuple):
        check(f"{name}, a merge: as one run", got == seen, (r.returncode, r.stderr[:200]))
    else:
        # The width as the state wrote it, the rest as one run says it.
        tail = ends[1].split(" makes ")[-1]
        check(f"{name}, a merge: refused", r.returncode == ends[0] and tail in r.stderr.decode(), r.stderr[:200])


def main():
    with tempfile.TemporaryDirectory() as tmp:
        for name, text, shaping, ends in CASES:
            one_case(tmp, name, text, shaping, ends)
        # Many tables: the picture of panels holds to the same.
        path = os.path.join(tmp, "panels.svg")
        data = "g,x\na,-1e308\na,1e308\nb,1e307\nb,-3\n"
        r = run(["-H", "-f", "x", "-g", "g", "-k", "5", "--json", "--svg", path], data.encode())
        check("panels far out drawn", r.returncode == 0 and os.path.exists(path), r.stderr[:200])
        if os.path.exists(path):
            bad = coordinates_finite(path)
            check("panels far out: every coordinate finite", not bad, bad[:3])
        data = "g,x\na,9007199254740992\na,9007199254740993\nb,1\n"
        r = run(["-H", "-f", "x", "-g", "g", "--own-classes", "-w", "1", "--json", "--svg", path], data.encode())
        check("panels of classes too narrow for doubles refused",
              r.returncode == 1 and b"the picture is not drawn: its classes are too narrow for doubles" in r.stderr
              and r.stdout, (r.returncode, r.stderr[:200]))
        # The report says so in place of the picture it cannot draw, of one table or of a panel,
        # and draws the others.
        page = os.path.join(tmp, "r.html")
        for what, args, data, drawn in (
                ("one table", ["-w", "1"], "9007199254740992\n9007199254740993\n", 0),
                ("panels", ["-H", "-f", "x", "-g", "g", "--own-classes", "-w", "1"],
                 "g,x\na,9007199254740992\na,9007199254740993\nb,1\n", 1)):
            r = run([*args, "--tsv", "--html", page], data.encode())
            text = open(page, encoding="utf-8").read() if os.path.exists(page) else ""
            check(f"the report of classes too narrow for doubles, {what}",
                  r.returncode == 0 and text.count("The picture is not drawn: its classes are too narrow for doubles.")
                  == 1 and text.count("<svg") == drawn, (r.returncode, r.stderr[:200]))
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


main()

#!/usr/bin/env python3
"""--closed right: each class of a width, a count or a rule ends on a multiple of its width
(1 to 10, 11 to 20 at unit 1), the default left closing starts on one; checked on the real
binary against the values themselves (every value within its class's limits, the counts
those of the values, the upper limits on multiples of the width), over whole, decimal and
negative data, values on the multiples, for a pipe, a regular FILE (read again for a count
or a rule), gzip, many threads, groups with shared and own classes, and --partial states
merged (which agree only when made alike); the JSON and the notes say how the classes were
closed; with --breaks the option is refused.

usage: closed_classes.py BINARY"""
import gzip
import json
import os
import random
import subprocess
import sys
import tempfile
from decimal import Decimal

binary = sys.argv[1]
failures = []
checked = 0


def check(what, ok):
    global checked
    checked += 1
    if not ok:
        failures.append(what)


def run(args, text=None, env=None):
    return subprocess.run([binary, *args], input=None if text is None else text.encode(), capture_output=True,
                          env={**os.environ, **(env or {})})


def tables(out):
    return json.loads(out)["tables"]


def check_table(name, t, values, closed):
    """The classes hold exactly the values between their limits, the limits on the side asked."""
    made = t["classes_made"]
    check(f"{name}: the JSON says closed {closed}: {made}", made["closed"] == closed)
    check(f"{name}: the text says so: {made['text']}", made["text"].endswith("closed right") == (closed == "right"))
    unit = Decimal(str(made["unit"]))
    classes = t["classes"]
    width = Decimal(str(classes[0]["to"])) - Decimal(str(classes[0]["from"])) + unit
    for k in classes:
        low, high = Decimal(str(k["from"])), Decimal(str(k["to"]))
        on_multiple = (high + unit) if closed == "left" else high
        check(f"{name}: class {low} to {high} {'starts' if closed == 'left' else 'ends'} on a multiple of {width}",
              on_multiple % width == 0 and high - low + unit == width)
        inside = sum(1 for v in values if low <= v <= high)
        check(f"{name}: class {low} to {high} holds {k['fi']}, its values {inside}", k["fi"] == inside)
    check(f"{name}: every value in a class", sum(k["fi"] for k in classes) == len(values))
    return [(k["from"], k["to"], k["fi"]) for k in classes]


def data_sets():
    rng = random.Random(37)
    yield "1 to 100", [Decimal(i) for i in range(1, 101)]
    yield "multiples of 5 and their neighbours", [Decimal(v) for i in range(-6, 7) for v in (5 * i - 1, 5 * i, 5 * i + 1)]
    yield "negative decimals", [Decimal(f"{rng.uniform(-50, 20):.2f}") for _ in range(300)]
    yield "tenths on the multiples", [Decimal(i) / 10 for i in range(0, 200, 5)]
    yield "large values", [Decimal(rng.randrange(10 ** 9, 3 * 10 ** 9)) for _ in range(400)]


ways = [("width 5", ["-w", "5"]), ("width 0.5", ["-w", "0.5"]), ("width 10^8", ["-w", "100000000"]),
        ("7 classes", ["-k", "7"]), ("sturges", ["-k", "sturges"]), ("fd", ["-k", "fd"])]

with tempfile.TemporaryDirectory() as d:
    for data_name, values in data_sets():
        text = "\n".join(str(v) for v in values) + "\n"
        path = os.path.join(d, "values.txt")
        with open(path, "w") as f:
            f.write(text)
        with gzip.open(path + ".gz", "wt") as f:
            f.write(text)
        for way, args in ways:
            if way in ("width 5", "width 0.5") and data_name == "large values":
                continue  # more classes than a table takes
            name = f"{data_name}, {way}"
            for closed in ("left", "right"):
                shapes = set()
                for how, extra, inputs, env in (("pipe", [], None, None), ("FILE", [path], None, None),
                                                ("gzip", [path + ".gz"], None, None),
                                                ("8 threads", [path], None, {"GROUPSTAT_THREADS": "8"})):
                    r = run([*args, "--closed", closed, "--json", *extra], None if extra else text, env)
                    check(f"{name}, {how}, closed {closed}: status {r.returncode} {r.stderr.decode()[:200]}",
                          r.returncode == 0)
                    if r.returncode == 0:
                        shapes.add(tuple(check_table(f"{name}, {how}, closed {closed}", tables(r.stdout)[0], values,
                                                     closed)))
                check(f"{name}, closed {closed}: one table however read", len(shapes) == 1)
            default = run([*args, "--json"], text)
            left = run([*args, "--closed", "left", "--json"], text)
            check(f"{name}: --closed left is the default", default.stdout == left.stdout)

    # The case: no class holds the 100 alone.
    hundred = "\n".join(str(i) for i in range(1, 101)) + "\n"
    right = tables(run(["-k", "sturges", "--closed", "right", "--json"], hundred).stdout)[0]["classes"]
    check(f"1 to 100 by sturges: 1-10 to 91-100: {[(k['from'], k['to']) for k in right]}",
          [(k["from"], k["to"], k["fi"]) for k in right] == [(10 * i + 1, 10 * i + 10, 10) for i in range(10)])
    note = run(["-k", "sturges", "--closed", "right"], hundred).stderr.decode()
    check(f"the note says how the classes were closed: {note}", "sturges asked 8; closed right" in note)

    # Groups, their classes shared and their own, and states merged: only those made alike.
    rng = random.Random(5)
    records = [(f"g{rng.randrange(3)}", rng.randrange(-40, 60)) for _ in range(600)]
    csv = os.path.join(d, "groups.csv")
    with open(csv, "w") as f:
        f.write("g,v\n" + "".join(f"{g},{v}\n" for g, v in records))
    for own in ([], ["--own-classes"]):
        for args in (["-w", "10"], ["-k", "sturges"]):
            r = run(["-H", "-f", "v", "-g", "g", *args, *own, "--closed", "right", "--json", csv])
            check(f"groups {args} {own}: status {r.returncode} {r.stderr.decode()[:200]}", r.returncode == 0)
            for t in tables(r.stdout):
                group = t["keys"]["g"]
                check_table(f"groups {args} {own}, {group}", t, [Decimal(v) for g, v in records if g == group],
                            "right")
    halves = [os.path.join(d, f"half{i}.csv") for i in range(2)]
    for i, half in enumerate(halves):
        with open(half, "w") as f:
            f.write("g,v\n" + "".join(f"{g},{v}\n" for g, v in records[i * 300:(i + 1) * 300]))
    for args in (["-w", "10"], ["-k", "7"]):
        states = []
        for i, half in enumerate(halves):
            state = os.path.join(d, f"state{i}.txt")
            closed = ["--closed", "right"]
            r = run(["--partial", "-H", "-f", "v", *args, *closed, half])
            with open(state, "wb") as f:
                f.write(r.stdout)
            states.append(state)
        merged = run(["--merge", "--json", *states])
        check(f"states {args} merged: status {merged.returncode} {merged.stderr.decode()[:200]}", merged.returncode == 0)
        if merged.returncode == 0:
            whole = run(["-H", "-f", "v", *args, "--closed", "right", "--json", csv])
            check(f"states {args} merged: the classes of the whole read at once",
                  tables(merged.stdout)[0]["classes"] == tables(whole.stdout)[0]["classes"])
            check_table(f"states {args} merged", tables(merged.stdout)[0], [Decimal(v) for _, v in records], "right")
        left = os.path.join(d, "left.txt")
        with open(left, "wb") as f:
            f.write(run(["--partial", "-H", "-f", "v", *args, halves[1]]).stdout)
        mixed = run(["--merge", "--json", states[0], left])
        check(f"states {args} closed apart do not merge: {mixed.returncode} {mixed.stderr.decode()[:200]}",
              mixed.returncode != 0 and not mixed.stdout)

    # Too many classes for the screen's 20 counts the classes as they are closed: 1 to 40
    # makes 21 of width 2 from 0 but 20 ending on the multiples; 1 to 42 makes 21 of them.
    for last, closed, status, message in ((40, "left", 2, "--width 2 makes 21 classes; 20 fit; try --width 3"),
                                          (40, "right", 0, ""),
                                          (42, "right", 2, "--width 2 makes 21 classes; 20 fit; try --width 3")):
        r = run(["-w", "2", "--closed", closed], "\n".join(str(i) for i in range(1, last + 1)) + "\n")
        check(f"1 to {last} by width 2 closed {closed} on the screen: {r.returncode} {r.stderr.decode()}",
              r.returncode == status and
              (r.stderr.decode().startswith("groupstat: " + message) if message else not r.stderr))

    # Refused: a side that is neither, and with --breaks.
    for args, message in ((["--closed", "up", "-w", "5"], "--closed wants left or right"),
                          (["--closed", "right", "--breaks", "0,5,10"], "--closed is for classes of a width")):
        r = run(args, "1 2 3\n")
        check(f"{args}: status 2 and '{message}': {r.returncode} {r.stderr.decode()}",
              r.returncode == 2 and r.stderr.decode().startswith("groupstat: " + message))

for f in failures:
    print("FAIL:", f)
print(f"{checked - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)

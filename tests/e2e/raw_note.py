#!/usr/bin/env python3
"""The note that the classes mislead: on, off and at its bound, for each figure it names.

The rule (the man page's): Me, Q1 or Q3 off its raw value by more than a tenth of the raw
interquartile range, or S2 off by more than 10% of the raw S2. Each case gives the values,
the width of the classes, the figure at stake and on which side of its bound it lies (the
others within theirs); the note must name exactly the figures past their bounds, with both
values, and no note at all where none is.

usage: raw_note.py BINARY
"""
import subprocess
import sys

# values, --width, figure, side (past, within, at); found by exact rationals
CASES = [
    ([2, 2, 3, 7, 7, 11, 19], 3, "Me", "past"),
    ([1, 8, 11, 14, 16, 16, 17], 2, "Me", "within"),
    ([3, 4, 7, 9, 17], 2, "Me", "at"),
    ([0, 1, 8, 10, 13, 16], 3, "Q1", "past"),
    ([0, 3, 5, 10, 14, 14, 16], 2, "Q1", "at"),
    ([3, 4, 5, 9, 13, 16, 17], 2, "Q3", "past"),
    ([9, 10, 13, 18, 19], 3, "Q3", "within"),
    ([3, 4, 4, 5, 5, 6, 18, 19], 3, "Q3", "at"),
    ([3, 3, 3, 4, 8, 11, 12], 2, "S2", "past"),
    ([1, 8, 11, 14, 16, 16, 17], 2, "S2", "within"),
    ([4, 6, 8, 10], 3, "S2", "at"),
]


def note_of(binary, values, width, *more):
    run = subprocess.run([binary, "--width", str(width), "--json", *more],
                         input="\n".join(map(str, values)).encode(), capture_output=True)
    assert run.returncode == 0, run.stderr
    # A note's lines after its first continue it, indented.
    notes = []
    for line in run.stderr.decode().splitlines():
        if line.startswith("groupstat:   ") and notes:
            notes[-1] += " " + line[len("groupstat:   "):]
        else:
            notes.append(line)
    return [n for n in notes if "mislead" in n]


def main():
    binary = sys.argv[1]
    failures = []
    for values, width, figure, side in CASES:
        lines = note_of(binary, values, width)
        named = lines[0].split(": ", 2)[2].split(";")[0] if lines else ""
        if side == "past":
            ok = len(lines) == 1 and named.startswith(figure + " ") and "," not in named and "(raw " in named
        else:
            ok = not lines
        if not ok:
            failures.append(f"{figure} {side} {values} -w {width}: {lines}")
    # The note says a way out, and --no-raw (no raw figures) gives none.
    past = note_of(binary, *CASES[0][:2])
    if not past or "-k fd, a narrower --width, or --breaks" not in past[0]:
        failures.append(f"no way out: {past}")
    if note_of(binary, *CASES[0][:2], "--no-raw"):
        failures.append("a note under --no-raw")
    # Several figures past their bounds: one note names them all, in order.
    many = note_of(binary, [1, 2, 3, 4, 5, 6, 7, 8, 9, 100], 25)
    if len(many) != 1 or "Me 13.39 (raw 5.50), Q1 6.44 (raw 3.25), Q3 20.33 (raw 7.75)" not in many[0]:
        failures.append(f"several: {many}")
    for f in failures:
        print("FAIL", f)
    print(f"{len(CASES) + 3 - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

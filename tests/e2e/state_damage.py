#!/usr/bin/env python3
"""Damaged and contradictory partial states refused by --merge, each naming its state and
the line at fault: targeted changes signed again (each field out of its domain, fields that
contradict each other or the shaping options), and changes left unsigned (a byte flipped, a
line moved or lost, a state cut short); then every single-byte flip of small states, each
refused at the line it is on, never merged into another table.
usage: state_damage.py BINARY
"""
import concurrent.futures
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from state_lines import bare, line_at, signed  # noqa: E402

BIN = sys.argv[1]
failures = []


def run(args, stdin=b""):
    return subprocess.run([BIN, *args], input=stdin, capture_output=True)


def check(what, ok, detail=""):
    if not ok:
        failures.append(f"{what}: {detail}")


def state(args, data):
    p = run(["--partial", *args], data)
    assert p.returncode == 0, p.stderr
    return p.stdout


STATES = {
    "width": state(["--width", "5"], b"3 5 12 5 18 30\n"),
    "breaks": state(["--breaks", "0,10,20"], b"-3 4 15 25 -7\n"),
    "tally": state(["-k", "3"], b"1\n2\n2\n50\n"),
    # A value finer than 10^-18 is kept as its double, untallied, and its sum past the units.
    "values": state(["-H", "-f", "x", "-k", "3"], b"x\n1\n2e-30\n7\n"),
    "missing": state(["-H", "-f", "x", "-g", "g", "--width", "5"], b"g,x\na,1\nb,\n"),
    "groups": state(["-H", "-f", "x", "-g", "g", "--count", "n", "--skip-bad", "--width", "10"],
                    b"g,x,n\na,1,2\nb,15,1\na,x,1\nb,3,y\n"),
}


def replaced(name, keyword, text, nth=0):
    lines = bare(STATES[name])
    lines[line_at(lines, keyword, nth)] = text
    return lines


# What is changed, the state it is changed in, the lines after the change, the keyword (and
# which of its lines) of the line the refusal must name, and a word of its message.
def signed_cases():
    w = bare(STATES["width"])
    cases = [
        # Fields out of their domain.
        ("an exact flag of 2", "width", replaced("width", b"ext", b"ext 2 3 0 0x1.8p+1 1 30 0 0x1.ep+4"), b"ext", "ext"),
        ("a sum's exact flag of 2", "width", replaced("width", b"sum", b"sum 2 73 0"), b"sum", "sum"),
        ("too many classes of 2", "width", replaced("width", b"n", b"n 6 0 2 1 0"), b"n", "'n'"),
        ("settled of 2", "width", replaced("width", b"settled", b"settled 2"), b"settled", "settled"),
        ("n that is no number", "width", replaced("width", b"n", b"n six 0 0 1 0"), b"n", "'n'"),
        ("n past what a table takes", "width", replaced("width", b"n", b"n 9223372036854775807 0 0 1 0"), b"n",
         "2^62"),
        ("a count below 0", "width", replaced("width", b"counts", b"counts -1 2 1 1 0 0 1"), b"counts", "counts"),
        ("a count with a leading zero", "width", replaced("width", b"counts", b"counts 01 2 1 1 0 0 1"), b"counts",
         "counts"),
        ("an exact scale past 18", "width", replaced("width", b"ext", b"ext 1 3 19 0x1.8p+1 1 30 0 0x1.ep+4"), b"ext",
         "ext"),
        ("a sum past what 128 bits hold", "width",
         replaced("width", b"sum", b"sum 1 " + b"9" * 45 + b" 0"), b"sum", "sum"),
        ("decimals past 1000", "width", replaced("width", b"n", b"n 6 1001 0 1 0"), b"n", "scale"),
        ("a real not written as written", "width", replaced("width", b"l", b"l 0x3p+0"), b"l", "'l'"),
        ("a real that is not a number", "width", replaced("width", b"l", b"l nan"), b"l", "'l'"),
        ("a name not escaped as written", "width", replaced("width", b"input", b"input %41"), b"input", "input"),
        ("records skipped for a count without --count", "width", replaced("width", b"bad_counts", b"bad_counts 3"),
         b"bad_counts", "count"),
        ("bad values without --skip-bad", "width", replaced("width", b"skipped", b"skipped 0 2"), b"skipped",
         "skips"),
        ("a said note without --skip-bad", "width",
         w[:8] + [b"said standard%20input:1:%20'x'%20is%20not%20a%20number,%20skipped"] + w[8:-1] + [b"end 27"],
         b"said", "skip"),
        ("more skipped than said", "groups", replaced("groups", b"reading", b"reading 4 0 0"), b"reading",
         "noted"),
        ("a note that reads as another", "width", w[:8] + [b"other 2%20blank%20lines%20skipped"] + w[8:-1] + [b"end 27"],
         b"other", "note"),
        # Fields that contradict each other.
        ("n that the counts do not add up to", "width", replaced("width", b"n", b"n 7 0 0 1 0"), b"counts", "line 11"),
        ("a tally's scale that is not its values'", "tally", replaced("tally", b"tally", b"tally 1 10 4"), b"tally",
         "scale"),
        ("a tally of another n", "tally", replaced("tally", b"tally", b"tally 0 1 5"), b"tallied", "n"),
        # The observations' own line: counting the table's n, a tally as tallying leaves it.
        ("raw figures of another n", "tally", replaced("tally", b"raw", b"raw 1 0 1 0 3 1 2"), b"raw", "n ("),
        ("a raw tally that does not count its n", "tally", replaced("tally", b"raw", b"raw 1 0 1 0 4 1 2 0 0"), b"raw",
         "its n"),
        ("an empty count at the raw tally's end", "tally", replaced("tally", b"raw", b"raw 1 0 1 0 4 1 3 0"), b"raw",
         "an end"),
        ("raw sums of another n", "tally", replaced("tally", b"raw", b"raw 2 0 5 55 2505"), b"raw", "n ("),
        ("raw squares below 0", "tally", replaced("tally", b"raw", b"raw 2 0 4 55 -1"), b"raw", "below 0"),
        ("a raw line of another kind", "tally", replaced("tally", b"raw", b"raw 3"), b"raw", "raw"),
        ("the extremes the wrong way round", "width", replaced("width", b"ext", b"ext 1 30 0 0x1.ep+4 1 3 0 0x1.8p+1"),
         b"ext", "smallest"),
        ("an extreme outside its class", "width", replaced("width", b"ext", b"ext 1 3 0 0x1.8p+1 1 41 0 0x1.48p+5"),
         b"counts", "line 13"),
        ("an extreme whose double is another", "width",
         replaced("width", b"ext", b"ext 1 3 0 0x1.8p+1 1 30 0 0x1.f8p+4"), b"ext", "double"),
        ("a sum that n times the extremes do not hold", "width", replaced("width", b"sum", b"sum 1 190 0"),
         b"ext", "sum"),
        ("a sum's scale finer than its values'", "width", replaced("width", b"sum", b"sum 1 730 1"), b"sum",
         "scale"),
        ("a largest value outside its class", "width", replaced("width", b"l", b"l 0x1.2p+4", 0), b"l", "class"),
        ("fewer largest values than the class counts", "width", replaced("width", b"l", b"l 0x1.4p+2", 1), (b"l", 1),
         "lists"),
        ("largest values out of order", "width", replaced("width", b"l", b"l 0x1.2p+2 0x1.4p+2", 1), (b"l", 1),
         "order"),
        ("a first class its 64 bits do not say", "width", replaced("width", b"kf", b"kf 0x0p+0 1"), b"kf", "first"),
        ("values outside the breaks not counted", "breaks", replaced("breaks", b"outside", b"outside -0x1.cp+2"),
         b"outside", "outside"),
        ("a value noted outside that lies inside", "breaks",
         replaced("breaks", b"outside", b"outside -0x1.cp+2 0x1p+2 0x1.9p+4"), b"outside", "between"),
        ("values outside out of order", "breaks", replaced("breaks", b"outside", b"outside 0x1.9p+4 -0x1.8p+1 -0x1.cp+2"),
         b"outside", "order"),
        ("an empty count at the tally's start", "tally", replaced("tally", b"tallied", b"tallied 0 1 2 0 1"), b"tallied",
         "tally"),
        ("values kept that are not n", "values", replaced("values", b"values", b"values 0x1p+0 0x1.cp+2"), b"values",
         "n is"),
        ("value fields the options do not give", "groups", replaced("groups", b"fields", b"fields x y"), b"fields",
         "value fields"),
        ("group fields the options do not give", "groups", replaced("groups", b"groups", b"groups"), b"groups",
         "group fields"),
        ("a group named twice", "groups", replaced("groups", b"group", b"group a", 1), (b"group", 1), "twice"),
        ("an end line that miscounts", "width", replaced("width", b"end", b"end 25"), b"end", "end"),
        ("too many classes that the extremes do not make", "width", replaced("width", b"n", b"n 6 0 1 1 0"), b"counts",
         "too many"),
        ("a sum past its units of a table of no observations", "missing",
         replaced("missing", b"sum", b"sum 0 0 0 0 0", 1), (b"sum", 1), "no observations"),
        ("extremes of a table of no observations", "missing",
         replaced("missing", b"ext", b"ext 1 5 0 0x1.4p+2 1 5 0 0x1.4p+2", 1), (b"ext", 1), "no observations"),
        ("extremes in other classes than the first and last counted", "breaks",
         replaced("breaks", b"ext", b"ext 1 4 0 0x1p+2 1 9 0 0x1.2p+3")[:11] + [b"sum 1 13 0"] +
         replaced("breaks", b"ext", b"ext 1 4 0 0x1p+2 1 9 0 0x1.2p+3")[12:], b"counts", "classes counted"),
        ("values kept that do not reach the biggest", "values",
         replaced("values", b"values", b"values 0x1p+0 0x1p+1 0x1.8p+2"), b"values", "biggest"),
        ("a note of a value skipped that does not say so", "groups",
         replaced("groups", b"said", b"said standard%20input:3:%20oops"), b"said", "does not say"),
        # Shaping that the counts were not made with.
        ("--width 10 over counts made at width 5", "width", replaced("width", b"shaping", b"shaping --width 10"),
         b"counts", "width"),
        ("breaks the counts were not made between", "breaks", replaced("breaks", b"shaping", b"shaping --breaks 0,10,20,30"),
         b"counts", "breaks"),
        ("--unit as fine as the values' decimals", "tally",
         replaced("tally", b"shaping", b"shaping --classes 3 --unit 1"), None, ["-k", "3", "--unit", "1"]),
        ("--unit coarser than the values' decimals", "values",
         replaced("values", b"shaping", b"shaping --classes 3 --field x --header --unit 1e-2"), b"n", "--unit"),
    ]
    return cases


def expect_refusal(what, text, line, fragment, status=1, extra=()):
    p = run(["--merge", "--json", *extra, "-"], text)
    err = p.stderr.decode(errors="replace")
    prefix = f"groupstat: standard input:{line}: "
    check(what + ": refused", p.returncode == status and p.stdout == b"", (p.returncode, err))
    check(what + ": the line named", err.startswith(prefix) and err.count("\n") == 1, (prefix, err))
    if fragment:
        check(what + ": what is wrong", fragment in err, (fragment, err))


def signed_damage():
    for what, name, lines, at, fragment in signed_cases():
        if at is None:
            # A change the state allows: a merge of it is what a run with those options gives.
            p = run(["--merge", "--json", "-"], signed(lines))
            ref = run([*fragment, "--json"], b"1\n2\n2\n50\n")
            check(what + ": merged as one run", p.returncode == 0 and p.stdout == ref.stdout, p.stderr)
            continue
        keyword, nth = at if isinstance(at, tuple) else (at, 0)
        expect_refusal(what, signed(lines), line_at(lines, keyword, nth) + 1, fragment)
    # The shaping of a state after the first must be the first's (status 2).
    both = STATES["width"] + signed(replaced("width", b"shaping", b"shaping --width 2"))
    expect_refusal("a second state of other options", both, len(bare(STATES["width"])) + 2, "--width 2", 2)


def unsigned_damage():
    w = STATES["width"]
    lines = w.split(b"\n")[:-1]
    at = line_at(bare(w), b"counts")
    flipped = bytearray(w)
    flipped[sum(len(x) + 1 for x in lines[:at]) + 8] ^= 1
    expect_refusal("a flipped byte in the body", bytes(flipped), at + 1, "check")
    moved = lines[:16] + [lines[17], lines[16]] + lines[18:]
    expect_refusal("a line moved", b"\n".join(moved) + b"\n", 17, "check")
    lost = lines[:12] + lines[13:]
    expect_refusal("a line lost", b"\n".join(lost) + b"\n", 13, "check")
    expect_refusal("a state cut within a line", w[: len(w) - 20], w[: len(w) - 20].count(b"\n") + 1, "cut")
    expect_refusal("a state cut between lines", b"\n".join(lines[:20]) + b"\n", 21, "end line")
    expect_refusal("a state without its last line end", w[:-1], len(lines), "cut")
    expect_refusal("a state of another version", w.replace(b"groupstat-partial 3", b"groupstat-partial 2"), 1,
                   "version 2", 2)
    expect_refusal("no state", b"hello\n", 1, "not a state")
    # In a FILE of states one after another, the line of the FILE.
    second = bytearray(STATES["breaks"])
    second[-5] ^= 4
    expect_refusal("a damaged second state", w + bytes(second), len(lines) + len(bare(STATES["breaks"])), "check")
    p = run(["--merge", "--json", "-"], w + STATES["width"])
    check("two sound states in one FILE", p.returncode == 0 and b'"n":12' in p.stdout, p.stderr)


def flip_outcome(original, text, line):
    """None where the flipped text is refused at `line` or merges as the original does."""
    p = run(["--merge", "--json", "-"], text)
    if p.returncode == 0 and p.stdout == original:
        return None
    err = p.stderr.decode(errors="replace")
    if p.returncode in (1, 2) and p.stdout == b"" and err.startswith(f"groupstat: standard input:{line}: "):
        return None
    return (p.returncode, err[:200], p.stdout[:80])


def byte_flips():
    """Every byte of each small state flipped to each value one bit away, and to its
    complement: refused at the line it is on (or, for its line end, the line it ends), or
    merged as the unflipped state is; never another table with status 0."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        for name in ("width", "breaks"):
            s = STATES[name]
            original = run(["--merge", "--json", "-"], s).stdout
            jobs = []
            line = 1
            for k, byte in enumerate(s):
                for mask in (1, 2, 4, 8, 16, 32, 64, 128, 255):
                    flipped = bytearray(s)
                    flipped[k] = byte ^ mask
                    jobs.append((k, mask, pool.submit(flip_outcome, original, bytes(flipped), line)))
                line += byte == 10
            wrong = [(k, mask, f.result()) for k, mask, f in jobs if f.result() is not None]
            check(f"every byte flip of the {name} state refused at its line", not wrong, wrong[:5])


def main():
    signed_damage()
    unsigned_damage()
    byte_flips()
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


main()

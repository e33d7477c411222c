#!/usr/bin/env python3
"""--json over a corpus of runs (one table, many fields, groups, --count, several FILEs,
breaks of unequal widths, every way of asking for classes, a rule capped and not, merged
states, an undefined figure): each document is what docs/groupstat-json.schema.json says,
its classes_made agrees with its classes and its own text, and says what was asked; and
the schema is strict, refusing a document with a member too many, missing or of the wrong
kind.
usage: json_output.py BINARY
"""
import decimal
import json
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from json_schema import problems_of_run  # noqa: E402

BIN = os.path.abspath(sys.argv[1])  # runs start in a directory of their own
failures = []
D = decimal.Decimal


def check(what, ok, detail=""):
    if not ok:
        failures.append(f"{what}: {detail}")


def run(what, args, stdin=b"", cwd=None):
    """The run's document, its reals read as exact decimals; None where it wrote none."""
    p = subprocess.run([BIN, *args], input=stdin, capture_output=True, cwd=cwd)
    check(f"{what}: status", p.returncode == 0, (p.returncode, p.stderr[:300]))
    found = problems_of_run(args, p.stdout)
    check(f"{what}: the JSON schema", not found, found[:3])
    try:
        return json.loads(p.stdout, parse_float=D)
    except ValueError as e:
        check(f"{what}: JSON", False, e)
        return None


def text_of(made):
    """The prose that the fields of classes_made say."""
    asked = made["asked"]
    if asked["how"] == "width":
        return f"--width {made['width']}"
    if asked["how"] == "breaks":
        return "--breaks " + ",".join(str(b) for b in made["breaks"])
    classes = f"{made['count']} {'class' if made['count'] == 1 else 'classes'} of width {made['width']}"
    if asked["how"] == "count":
        return f"{classes}; {asked['count']} asked"
    return f"{classes}; {asked['rule']} asked {asked['rule_k']}"


def agrees(what, table):
    """classes_made against the table's own classes: their number, their width at the unit,
    the breaks they run between; its text against its fields."""
    made, classes = table["classes_made"], table["classes"]
    check(f"{what}: count", made["count"] == len(classes), (made["count"], len(classes)))
    unit = D(made["unit"])
    check(f"{what}: unit a power of ten", unit == D(1).scaleb(unit.adjusted()), unit)
    if any(c["from"] is None or c["to"] is None for c in classes):  # limits past what a double holds
        return
    widths = {D(c["to"]) - D(c["from"]) + unit for c in classes}
    if made["width"] is not None:
        check(f"{what}: every class as wide as width", widths == {D(made["width"])}, (made["width"], widths))
    elif made["asked"]["how"] != "count":
        check(f"{what}: width null where widths differ", len(widths) > 1, widths)
    if made["breaks"] is not None:
        b = [D(x) for x in made["breaks"]]
        check(f"{what}: a class between each two breaks", len(b) == len(classes) + 1, (b, len(classes)))
        limits = [(D(c["from"]), D(c["to"])) for c in classes]
        # Each class from its break to a unit below the next; the last to its upper break.
        check(f"{what}: classes from each break", limits == list(zip(b[:-1], [x - unit for x in b[1:-1]] + b[-1:])),
              (b, limits))
    if made["width"] is not None or made["asked"]["how"] in ("width", "breaks"):
        check(f"{what}: the text says the fields", made["text"] == text_of(made), (made["text"], text_of(made)))


def expect(what, table, want):
    made = table["classes_made"]
    for key, value in want.items():
        got = made["asked"][key[6:]] if key.startswith("asked.") else made[key]
        check(f"{what}: {key}", got == value and type(got) is type(value), (got, value))


def numbers(values):
    return "".join(f"{v}\n" for v in values).encode()


SEVENTEEN = numbers(range(1, 18))
SPREAD = numbers([*range(1, 101), 1000000])  # fd's K far above the 1000 classes made at most
ASKED_NOTHING = {"asked.count": None, "asked.rule": None, "asked.rule_k": None}

# What was asked, over what, and the classes_made every table of it has.
CASES = [
    ("--classes K", ["-k", "11"], SEVENTEEN,
     {"count": 9, "width": 2, "breaks": None, "unit": 1, "asked.how": "count", "asked.count": 11, "asked.rule": None,
      "asked.rule_k": None, "capped": False, "text": "9 classes of width 2; 11 asked"}),
    ("--classes sturges", ["-k", "sturges"], SEVENTEEN,
     {"count": 4, "width": 5, "asked.how": "rule", "asked.count": None, "asked.rule": "sturges", "asked.rule_k": 6,
      "capped": False, "text": "4 classes of width 5; sturges asked 6"}),
    ("sturges by default", ["-f", "1"], SEVENTEEN, {"asked.how": "rule", "asked.rule": "sturges", "asked.rule_k": 6}),
    ("a rule above the screen's 20, which the JSON takes", ["-k", "sqrt"], numbers(range(1, 901)),
     {"count": 37, "width": 25, "asked.rule": "sqrt", "asked.rule_k": 30, "capped": False}),
    ("a rule capped at 1000", ["-k", "fd"], SPREAD,
     {"count": 501, "width": 2000, "asked.how": "rule", "asked.rule": "fd", "asked.rule_k": 1000, "capped": True,
      "text": "501 classes of width 2000; fd asked 1000"}),
    ("--width", ["--width", "0.5"], b"1.2 3.4\n2.2\n",
     {"count": 5, "width": D("0.5"), "breaks": None, "unit": D("0.1"), "asked.how": "width", **ASKED_NOTHING,
      "capped": False, "text": "--width 0.5"}),
    ("--unit", ["-k", "7", "--unit", "0.01"], b"1 2.5 7\n", {"unit": D("0.01"), "asked.count": 7}),
    ("--breaks of unequal widths", ["--breaks", "0,10,25"], numbers(range(1, 25)),
     {"count": 2, "width": None, "breaks": [0, 10, 25], "unit": 1, "asked.how": "breaks", **ASKED_NOTHING,
      "capped": False, "text": "--breaks 0,10,25"}),
    ("--breaks with decimals", ["--breaks", "0,2.5,5"], b"1.25 3.5 2 4.75 9\n",
     {"count": 2, "width": None, "breaks": [0, D("2.5"), 5], "unit": D("0.01"), "text": "--breaks 0,2.5,5"}),
    ("one observation: S2, S and CU undefined", ["--width", "1"], b"5\n", {"count": 1, "width": 1}),
    # The nice width nearest K whose classes a double holds; each class reaches the next one's
    # lower limit, so widths told in units differ by one.
    ("values that span what a double holds", ["-k", "3"], b"1.7e308\n-1.7e308\n",
     {"count": 14, "width": None, "asked.count": 3, "text": "14 classes of width 2.5e+307; 3 asked"}),
]

REGIONS = "g,x,y,w\nnorth,1.5,10,1\nsouth,2,20,3\nnorth,7.25,35,2\neast,4,,1\nsouth,9,15,0\n,3,12,1\n"


def corpus(tmp):
    for what, args, stdin, want in CASES:
        document = run(what, [*args, "--json"], stdin)
        if document is None:
            continue
        check(f"{what}: one table without keys", len(document["tables"]) == 1 and document["tables"][0]["keys"] == {},
              document["tables"][0]["keys"])
        agrees(what, document["tables"][0])
        expect(what, document["tables"][0], want)
    undefined = run("one observation", ["--width", "1", "--json"], b"5\n")
    if undefined:
        figures = undefined["tables"][0]["figures"]
        check("one observation: null figures", [figures[k] for k in ("s2", "s", "cu")] == [None] * 3, figures)
    with open(os.path.join(tmp, "regions.csv"), "w") as f:
        f.write(REGIONS)
    with open(os.path.join(tmp, "spread.csv"), "wb") as f:
        f.write(b"g,x\n" + b"".join(b"ab"[k % 2:k % 2 + 1] + b"," + v for k, v in enumerate(SPREAD.splitlines(True))))
    with open(os.path.join(tmp, "many.csv"), "w") as f:
        f.write("g,x\n" + "".join(f"{'ab'[k % 2]},{k}\n" for k in range(1, 901)))
    with open(os.path.join(tmp, "a.txt"), "w") as f:
        f.write("1\n2\n3\n")
    with open(os.path.join(tmp, "b.txt"), "w") as f:
        f.write("12\n")
    many = [
        ("many fields", ["-H", "-f", "x,y", "--width", "5", "regions.csv"], ["field"], {"asked.how": "width"}),
        ("groups", ["-H", "-f", "x", "-g", "g", "-k", "3", "regions.csv"], ["field", "g"],
         {"asked.how": "count", "asked.count": 3}),
        ("groups of their own classes", ["-H", "-f", "y", "-g", "g", "--own-classes", "-k", "sturges", "regions.csv"],
         ["field", "g"], {"asked.rule": "sturges"}),
        ("groups sharing a capped rule's classes", ["-H", "-f", "x", "-g", "g", "-k", "fd", "spread.csv"],
         ["field", "g"], {"count": 501, "asked.rule": "fd", "asked.rule_k": 1000, "capped": True}),
        ("groups of a rule above the screen's 20", ["-H", "-f", "x", "-g", "g", "-k", "sqrt", "many.csv"],
         ["field", "g"], {"asked.rule": "sqrt", "asked.rule_k": 30, "capped": False}),
        ("--count", ["-H", "-f", "x", "--count", "w", "--breaks", "0,5,10", "regions.csv"], [],
         {"width": None, "breaks": [0, 5, 10], "unit": D("0.01")}),
        ("several FILEs", ["-k", "2", "a.txt", "b.txt"], ["field", "file"], {"asked.count": 2}),
    ]
    for what, args, keys, want in many:
        document = run(what, [*args, "--json"], cwd=tmp)
        if document is None:
            continue
        for k, table in enumerate(document["tables"]):
            check(f"{what}: the key columns", list(table["keys"]) == keys, table["keys"])
            agrees(f"{what}, table {k}", table)
            expect(f"{what}, table {k}", table, want)
    grouped = run("groups", ["-H", "-f", "x", "-g", "g", "-k", "3", "regions.csv", "--json"], cwd=tmp)
    if grouped:
        made = [{k: v for k, v in t["classes_made"].items()} for t in grouped["tables"]]
        check("groups: a field's tables share their classes", all(m == made[0] for m in made), made)
        # A missing key is null, or the text of a missing key where the export writes it so.
        check("groups: a missing key", grouped["tables"][-1]["keys"]["g"] in (None, "(missing)"), grouped["tables"][-1])
    weighted = run("--count", ["-H", "-f", "x", "--count", "w", "--breaks", "0,5,10", "regions.csv", "--json"], cwd=tmp)
    if weighted:
        figures = weighted["tables"][0]["figures"]
        check("--count: n the sum of the weights", figures["n"] == 8, figures)


def key_bytes(key):
    """A key's bytes back from its JSON text: each character from U+10FE80 to U+10FEFF
    stands for the byte U+10FE00 less."""
    return b"".join(bytes([ord(c) - 0x10FE00]) if 0x10FE80 <= ord(c) <= 0x10FEFF else c.encode("utf-8")
                    for c in key)


def keys_apart(tmp):
    """Keys whose bytes differ stay apart, in the JSON as in the export: bytes that are not
    UTF-8, U+FFFD itself, a character of the range that stands for bytes, and a quoted
    field's blanks, which the unquoted field loses."""
    keys = [b"\xff", b"\xfe", "\ufffd".encode(), "\U0010fe80".encode(), b" a", b"a", b"a\xffb"]
    rows = b"".join(b'"' + k + b'",' + str(v).encode() + b"\n" for v, k in enumerate(keys))
    data = os.path.join(tmp, "keys.csv")
    with open(data, "wb") as f:
        f.write(b"g,x\n" + rows + b"  a  ,9\n" + b'" a"  ,8\n')
    document = run("keys apart", ["-H", "-f", "x", "-g", "g", "-w", "1", "--json", data])
    if document is None:
        return
    got = [key_bytes(t["keys"]["g"]) for t in document["tables"]]
    check("keys apart: one table for each key's bytes, given back", sorted(got) == sorted(keys), got)
    counts = {key_bytes(t["keys"]["g"]): t["figures"]["n"] for t in document["tables"]}
    check("keys apart: blanks outside quotes trimmed", counts.get(b"a") == 2 and counts.get(b" a") == 2, counts)
    p = subprocess.run([BIN, "-H", "-f", "x", "-g", "g", "-w", "1", "--csv", "--table", "summary", data],
                       capture_output=True)
    exported = [line.split(b",")[1] for line in p.stdout.splitlines()[1:]]
    check("keys apart: the export's keys as many", len(set(exported)) == len(keys), exported)


def merged(tmp):
    """A merge of states gives the classes_made of one run over the parts joined, and so
    does a rule read again from a regular file."""
    for what, args, data in (("a rule capped", ["-k", "fd"], SPREAD), ("a count", ["-k", "11"], SEVENTEEN),
                             ("breaks", ["--breaks", "0,10,25"], SEVENTEEN), ("a width", ["--width", "3"], SEVENTEEN)):
        lines = data.splitlines(keepends=True)
        states = []
        for k, part in enumerate((lines[: len(lines) // 2], lines[len(lines) // 2:])):
            p = subprocess.run([BIN, "--partial", *args], input=b"".join(part), capture_output=True)
            check(f"{what}: state {k}", p.returncode == 0, p.stderr)
            states.append(os.path.join(tmp, f"state{k}"))
            with open(states[-1], "wb") as f:
                f.write(p.stdout)
        one = run(f"{what}: one run", [*args, "--json"], data)
        merge = run(f"{what}: merged", ["--merge", "--json", *states])
        path = os.path.join(tmp, "values.txt")
        with open(path, "wb") as f:
            f.write(data)
        again = run(f"{what}: a regular file", [*args, "--json", path])
        if one and merge and again:
            made = one["tables"][0]["classes_made"]
            check(f"{what}: merged as one run", merge["tables"][0]["classes_made"] == made,
                  (merge["tables"][0]["classes_made"], made))
            check(f"{what}: read again as from a pipe", again["tables"][0]["classes_made"] == made,
                  (again["tables"][0]["classes_made"], made))


def set_in(document, path, value):
    *outer, last = path
    for key in outer:
        document = document[key]
    if value is REMOVED:
        del document[last]
    else:
        document[last] = value


REMOVED = object()

# Ways a document could go wrong, each of which the schema refuses: a member too many or
# missing, a field of classes_made that contradicts what was asked, a wrong type.
DAMAGES = [
    ("a member the document does not have", ["extra"], 1),
    ("a member a table does not have", ["tables", 0, "extra"], 1),
    ("a member classes_made does not have", ["tables", 0, "classes_made", "extra"], 1),
    ("a member asked does not have", ["tables", 0, "classes_made", "asked", "extra"], 1),
    ("a member a class does not have", ["tables", 0, "classes", 0, "extra"], 1),
    ("a member the figures do not have", ["tables", 0, "figures", "extra"], 1),
    ("no figures", ["tables", 0, "figures"], REMOVED),
    ("no median", ["tables", 0, "figures", "median"], REMOVED),
    ("no capped", ["tables", 0, "classes_made", "capped"], REMOVED),
    ("a class without fi", ["tables", 0, "classes", 0, "fi"], REMOVED),
    ("a width as text", ["tables", 0, "classes_made", "width"], "2"),
    ("a width of 0", ["tables", 0, "classes_made", "width"], 0),
    ("breaks where a count made the classes", ["tables", 0, "classes_made", "breaks"], [0, 2]),
    ("a rule where a count was asked", ["tables", 0, "classes_made", "asked", "rule"], "sturges"),
    ("no count where a count was asked", ["tables", 0, "classes_made", "asked", "count"], None),
    ("a way of asking that is none", ["tables", 0, "classes_made", "asked", "how"], "guess"),
    ("capped where a count was asked", ["tables", 0, "classes_made", "capped"], True),
    ("a count of classes as text", ["tables", 0, "classes_made", "count"], "9"),
    ("a key that is a number", ["tables", 0, "keys", "field"], 3),
    ("a fractional frequency", ["tables", 0, "classes", 0, "fi"], 1.5),
    ("n as null", ["tables", 0, "figures", "n"], None),
    ("a figure as text", ["tables", 0, "figures", "s2"], "nan"),
    ("a negative missing count", ["tables", 0, "missing"], -1),
]


def schema_is_strict():
    p = subprocess.run([BIN, "-k", "11", "--json"], input=SEVENTEEN, capture_output=True)
    check("the document damaged: valid before", not problems_of_run(["--json"], p.stdout), p.stdout[:200])
    for what, path, value in DAMAGES:
        document = json.loads(p.stdout)
        set_in(document, path, value)
        check(f"the schema refuses {what}", problems_of_run(["--json"], json.dumps(document)), path)
    damaged = [("NaN", re.sub(rb'"s2":[^,]*', b'"s2":NaN', p.stdout, count=1)),
               ("a number past a double", p.stdout.replace(b'"sum":153', b'"sum":1e999', 1)),
               ("bytes that are not UTF-8", p.stdout.replace(b'"text":"', b'"text":"\xff', 1))]
    for what, text in damaged:
        check(f"the schema refuses {what}", text != p.stdout and problems_of_run(["--json"], text), text[:100])


def main():
    schema_is_strict()
    with tempfile.TemporaryDirectory() as tmp:
        corpus(tmp)
        keys_apart(tmp)
        merged(tmp)
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


main()

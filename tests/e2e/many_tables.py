#!/usr/bin/env python3
"""Runs that make many tables: several fields, groups, a count field, several FILEs.

Each table is checked against the run of one table over the same observations, which
the rest of the tests hold to R's figures.
usage: many_tables.py BINARY
"""
import csv
import io
import json
import math
import os
import random
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from json_schema import problems_of_run  # noqa: E402

BIN = sys.argv[1]
failures = []


def run(args, stdin=None):
    p = subprocess.run([BIN, *args], input=stdin.encode() if stdin is not None else None, capture_output=True)
    failures.extend(f"{' '.join(args)}: the JSON schema: {problem}" for problem in problems_of_run(args, p.stdout)[:3])
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def check(what, ok, detail=""):
    if not ok:
        failures.append(f"{what}: {detail}")


def blocks(text, sep="\t"):
    """The classes and summary blocks of an export, each as rows of cells."""
    classes, summary = text.split("\n\n", 1)
    read = lambda part: list(csv.reader(io.StringIO(part), delimiter=sep))
    return read(classes), read(summary)


def write(directory, name, text):
    path = os.path.join(directory, name)
    with open(path, "w") as f:
        f.write(text)
    return path


def random_records(rng, count):
    regions = ["north", "south", "east", "10", "9"]
    rows = []
    for _ in range(count):
        price = "" if rng.random() < 0.05 else f"{rng.uniform(-20, 80):.1f}"
        rows.append((rng.choice(regions), price, str(rng.randint(0, 30)), str(rng.randint(0, 4))))
    return rows


def single_run(args, values):
    status, out, err = run(args, "\n".join(values) + "\n")
    assert status == 0, (args, err)
    return out


def groups_against_single_runs(tmp, rng):
    rows = random_records(rng, 400)
    path = write(tmp, "data.csv", "region,price,qty,n\n" + "".join(",".join(r) + "\n" for r in rows))
    for plan in (["--width", "5"], ["--width", "2.5"], ["-k", "scott"]):
        own = [] if plan[0] == "--width" else ["--own-classes"]
        status, out, err = run(["-H", "-f", "price,qty", "-g", "region", *plan, *own, "--tsv", "--table", "both", path])
        check(f"groups {plan}", status == 0, err)
        classes, summary = blocks(out)
        check(f"groups {plan}: key columns", summary[0][:2] == ["field", "region"], summary[0])
        # Sorted as text, since 'north' is no number; the field's tables in the order given.
        keys = [(r[0], r[1]) for r in summary[1:]]
        want = [(f, g) for f in ("price", "qty") for g in sorted({r[0] for r in rows})]
        check(f"groups {plan}: order", keys == want, keys)
        for row in summary[1:]:
            column = 1 if row[0] == "price" else 2
            values = [r[column] for r in rows if r[0] == row[1] and r[column] != ""]
            alone = single_run([*plan, "--tsv", "--table", "summary"], values).splitlines()[1].split("\t")
            check(f"groups {plan}: {row[:2]} against its own run", row[2:] == alone, (row[2:], alone))
        if own:
            continue
        # Shared classes: every table of a field has the same limits.
        limits = {}
        for row in classes[1:]:
            limits.setdefault((row[0], row[1]), []).append(tuple(row[3:5]))
        for field in ("price", "qty"):
            sets = {tuple(v) for (f, _), v in limits.items() if f == field}
            check(f"groups {plan}: {field} shares its classes", len(sets) == 1, sets)


def weights_against_expanded(tmp, rng):
    rows = [(f"{rng.uniform(0, 50):.2f}", str(rng.choice([0, 1, 1, 2, 3, 7, 40]))) for _ in range(300)]
    rows.append(("-1000", "0"))  # a count of 0 adds nothing, not even to the smallest value
    path = write(tmp, "w.tsv", "x\tc\n" + "".join(f"{x}\t{c}\n" for x, c in rows))
    expanded = [x for x, c in rows for _ in range(int(c))]
    for plan in (["--width", "5"], ["-k", "fd"], ["-k", "7"], ["--breaks", "0,10,20,50"]):
        status, out, err = run(["-H", "-f", "x", "--count", "c", *plan, "--tsv", "--table", "both", path])
        check(f"weights {plan}", status == 0, err)
        check(f"weights {plan}: as the expanded data", out == single_run([*plan, "--tsv", "--table", "both"], expanded),
              out[:300])


def weights_where_expanding_matters(tmp):
    # Weighted values on the first and the last break, and outside them; values too spread
    # to count per value (0.001 beside 1e9), kept with every copy. Each run as the expanded
    # data's, figures and notes alike.
    cases = [
        ("breaks", ["--breaks", "0,10,20,50"], [("0", 3), ("50", 5), ("10", 2), ("25", 1), ("-1", 4), ("51", 6)]),
        ("spread, -k 5", ["-k", "5"], [("0.001", 3), ("1e9", 2), ("5", 4), ("-7.25", 1)]),
        ("spread, -k fd", ["-k", "fd"], [("0.001", 3), ("1e9", 2), ("5", 4), ("-7.25", 1)]),
        ("spread, -k scott", ["-k", "scott"], [("0.001", 30), ("1e9", 20), ("5", 4), ("-7.25", 1)]),
    ]
    for name, plan, rows in cases:
        path = write(tmp, "weights.csv", "x,c\n" + "".join(f"{x},{c}\n" for x, c in rows))
        expanded = "".join(f"{x}\n" for x, c in rows for _ in range(c))
        weighted = run(["-H", "-f", "x", "--count", "c", *plan, "--json", path])
        alone = run([*plan, "--json"], expanded)
        check(f"weights, {name}: as the expanded data", weighted == alone, (weighted, alone))
        table = json.loads(weighted[1])["tables"][0] if weighted[0] == 0 else {}
        n = sum(c for x, c in rows if plan[0] != "--breaks" or 0 <= float(x) <= 50)
        check(f"weights, {name}: every copy counted", table.get("figures", {}).get("n") == n and
              sum(k["fi"] for k in table["classes"]) == n, table)
        if plan[0] == "--breaks":
            check(f"weights, {name}: the first and last classes",
                  [k["fi"] for k in table["classes"]] == [3, 2, 6] and table["outside"] == 10, table)


def several_files(tmp):
    a = write(tmp, "a.txt", "1 2 3\n4 NA\n")
    b = write(tmp, "b.txt", "10\n12\n")
    status, out, err = run(["--width", "2", "--tsv", "--table", "summary", a, b])
    check("files", status == 0, err)
    rows = [line.split("\t") for line in out.splitlines()]
    check("files: key columns", rows[0][:2] == ["field", "file"], rows[0])
    check("files: in the order given", [r[1] for r in rows[1:]] == [a, b], rows)
    check("files: n", [r[2] for r in rows[1:]] == ["4", "2"], rows)
    check("files: a missing value noted with its table", "file=" + a + ": 1 missing value skipped" in err, err)
    # Each FILE its own header, columns in another order.
    c = write(tmp, "c.csv", "x,y\n1,5\n2,6\n")
    d = write(tmp, "d.csv", "y,x\n7,3\n8,4\n")
    status, out, _ = run(["-H", "-f", "x", "-k", "2", "--tsv", "--table", "summary", c, d])
    sums = [line.split("\t")[3] for line in out.splitlines()[1:]]
    check("files: a header each", status == 0 and sums == ["3", "7"], out)
    status, out, err = run(["--width", "2", a, os.path.join(tmp, "none.txt")])
    check("files: one that cannot be opened", status == 2 and out == "" and "none.txt" in err, (status, err))
    status, _, err = run(["--width", "2", "-", "-"])
    check("files: standard input once", status == 2, err)
    status, _, err = run([a, b])
    check("files: refused without a data-mode option", status == 2, err)
    # --name names the whole in titles and headings; each FILE keeps its name in its keys
    # and in the messages of its reading.
    bad = write(tmp, "bad.txt", "3\nx\n")
    svg = os.path.join(tmp, "named.svg")
    status, out, err = run(["--name", "all parts", "--width", "2", "--svg", svg, "--sheet", a, b])
    # Each heading, its wrapped lines joined, up to its underline.
    headings = [" ".join(h.split("\n=")[0].split("\n")) for h in out.split("\n\n") if h.startswith("Worked sheet: ")]
    markdown = lambda name: re.sub(r"([\\`*_\[\]<>|~!])", r"\\\1", name)
    check("--name with FILEs: the sheet's headings", status == 0 and headings == [
        f"Worked sheet: all parts, field=value file={markdown(f)}, --width 2, unit 1" for f in (a, b)],
        (status, headings, err))
    with open(svg) as f:
        title = re.search(r"<title>([^<]*)</title>", f.read()).group(1)
    check("--name with FILEs: the picture's title", title.startswith("all parts: 2 tables"), title)
    check("--name with FILEs: a FILE's note names it", f"file={a}: 1 missing value skipped" in err, err)
    status, out, err = run(["--name", "all parts", "--width", "2", "--json", a, bad])
    check("--name with FILEs: a bad value names its FILE", status == 1 and err == f"groupstat: {bad}:2: 'x' is not a number\n",
          (status, err))
    empty, other = write(tmp, "empty.txt", ""), write(tmp, "empty2.txt", "")
    status, _, err = run(["--name", "all parts", "--width", "2", "--json", empty, other])
    check("--name with FILEs: none holds an observation", status == 1 and err == "groupstat: all parts holds no observations\n",
          (status, err))


def files_without_observations(tmp):
    """Every FILE named gets its table or a note: one that is empty or holds a header alone,
    read as records, is noted in the FILEs' order as the empty tables of the others are."""
    a = write(tmp, "a.csv", "x,y,c\n1,5,1\n2,6,2\n")
    header = write(tmp, "header.csv", "x,y,c\n")
    empty = write(tmp, "empty.csv", "")
    plain = write(tmp, "a.txt", "1,5\n2,6\n")
    # NAME | ARGUMENTS | FILES | NOTES
    cases = [
        ("a header alone", ["-H", "-f", "x"], [a, header], [f"field=x file={header}"]),
        ("empty, first", ["-H", "-f", "x"], [empty, a, header], [f"field=x file={empty}", f"field=x file={header}"]),
        ("without a header", ["-d", ",", "-f", "1"], [plain, empty], [f"field=column1 file={empty}"]),
        ("two fields", ["-H", "-f", "x,y"], [header, a],
         [f"field=x file={header}", f"field=y file={header}"]),
        ("a count", ["-H", "-f", "x", "--count", "c"], [a, empty], [f"field=x file={empty}"]),
    ]
    for name, args, files, notes in cases:
        status, out, err = run([*args, "-w", "1", "--json", *files])
        tables = json.loads(out)["tables"] if status == 0 else []
        full = [f for f in files if f not in (header, empty)]
        check(f"no observations, {name}: the others' tables",
              list(dict.fromkeys(t["keys"]["file"] for t in tables)) == full, out)
        check(f"no observations, {name}: the notes",
              err.splitlines() == [f"groupstat: {n}: no observations" for n in notes], (status, err))


def each_file_once(tmp):
    """The same file twice, by any name or link, would count it twice: refused before
    anything is read (a FILE after it that does not read draws no message)."""
    a = write(tmp, "once.txt", "1\n2\n")
    bad = write(tmp, "bad.txt", "abc\n")
    os.link(a, os.path.join(tmp, "once-hard.txt"))
    os.symlink("once.txt", os.path.join(tmp, "once-link.txt"))
    write(tmp, "once.state", run(["--partial", "-w", "1", a])[1])
    # NAME | ARGUMENTS (in tmp) | STANDARD INPUT | MESSAGE
    cases = [
        ("by one name", ["-w", "1", "once.txt", "once.txt", "bad.txt"], None, "'once.txt' is given twice"),
        ("by another name", ["-w", "1", "once.txt", "./once.txt", "bad.txt"], None,
         "'once.txt' and './once.txt' are the same file"),
        ("by a hard link", ["-f", "1", "-w", "1", "once.txt", "bad.txt", "once-hard.txt"], None,
         "'once.txt' and 'once-hard.txt' are the same file"),
        ("by a symbolic link", ["-w", "1", "once-link.txt", "once.txt", "bad.txt"], None,
         "'once-link.txt' and 'once.txt' are the same file"),
        ("as standard input", ["-w", "1", "once.txt", "-", "bad.txt"], a,
         "'once.txt' and standard input are the same file"),
        ("a character device by one name", ["-w", "1", "/dev/null", "/dev/null"], None, "'/dev/null' is given twice"),
        ("parts of a state", ["--partial", "-w", "1", "once.txt", "once-hard.txt", "bad.txt"], None,
         "'once.txt' and 'once-hard.txt' are the same file"),
        ("states merged", ["--merge", "--json", "once.state", "./once.state", "bad.txt"], None,
         "'once.state' and './once.state' are the same file"),
    ]
    for name, args, stdin, message in cases:
        with open(stdin if stdin else os.devnull) as f:
            p = subprocess.run([os.path.abspath(BIN), *args], stdin=f, capture_output=True, cwd=tmp)
        check(f"each FILE once, {name}", p.returncode == 2 and p.stdout == b"" and
              p.stderr.decode() == f"groupstat: {message}\n", (p.returncode, p.stderr))
    with open(os.devnull) as f:
        p = subprocess.run([BIN, "-w", "1", "--json", "/dev/null", "/dev/stdin", a], stdin=f, capture_output=True)
    check("each FILE once: a character device by two names", p.returncode == 0 and
          p.stderr.count(b"no observations") == 2, (p.returncode, p.stderr))


def sorting_and_missing_keys(tmp):
    path = write(tmp, "k.csv", "g,v\n10,1\n9,2\n,3\n10,4\nNA,5\n2,6\n")
    status, out, _ = run(["-H", "-f", "v", "-g", "g", "-k", "2", "--tsv", "--table", "summary", path])
    keys = [line.split("\t")[1] for line in out.splitlines()[1:]]
    check("keys sorted as numbers, the missing last", status == 0 and keys == ["2", "9", "10", ""], keys)
    n = [line.split("\t")[2] for line in out.splitlines()[1:]]
    check("missing keys make one group", n == ["1", "1", "2", "2"], n)


def missing_keys_one_record_at_a_time(tmp, rng):
    # Empty and NA keys (quoted too) go to the one missing group whichever way the records
    # are read: by one thread, and by helpers where a quoted field sends the rest of the
    # file to the reading of one record at a time.
    lines, missing = ["g,v"], 0
    for k in range(120000):
        key = rng.choice(["a", "b", "", "NA", "n/a", '""', '"NA"'])
        missing += key not in ("a", "b")
        lines.append(f"{key},{k % 10}")
    lines.insert(2, '"a",5')
    path = write(tmp, "keys.csv", "\n".join(lines) + "\n")
    for threads in ("1", "4"):
        p = subprocess.run([BIN, "-H", "-f", "v", "-g", "g", "-w", "1", "--json", path], capture_output=True,
                           env={**os.environ, "GROUPSTAT_THREADS": threads})
        tables = json.loads(p.stdout)["tables"] if p.returncode == 0 else []
        keys = [t["keys"]["g"] for t in tables]
        check(f"missing keys, {threads} thread(s): three groups, the missing last", keys[:2] == ["a", "b"] and
              len(keys) == 3 and keys[2] not in ("a", "b", "", "NA"), (keys, p.stderr[:200]))
        check(f"missing keys, {threads} thread(s): every one in the missing group",
              tables and tables[-1]["figures"]["n"] == missing, [t["figures"]["n"] for t in tables])


def keys_that_join_alike(tmp):
    # Two group fields whose texts joined would read alike are groups of their own.
    path = write(tmp, "join.csv", "x,y,v\na,bc,1\nab,c,2\na,bc,3\n1:a,1:b,4\n1:a1:b,,5\n")
    for threads in ("1", "4"):
        p = subprocess.run([BIN, "-H", "-f", "v", "-g", "x,y", "-w", "1", "--json", path], capture_output=True,
                           env={**os.environ, "GROUPSTAT_THREADS": threads})
        tables = json.loads(p.stdout)["tables"] if p.returncode == 0 else []
        got = [(t["keys"]["x"], t["keys"]["y"], t["figures"]["n"]) for t in tables]
        check(f"keys that join alike ({threads} thread(s))", len(got) == 4 and
              [got[k] for k in (0, 2, 3)] == [("1:a", "1:b", 1), ("a", "bc", 2), ("ab", "c", 1)] and
              got[1][0] == "1:a1:b" and got[1][2] == 1, (got, p.stderr[:200]))


def notes_of_many_tables(tmp):
    # The notes of the first 20 tables that have any, then a count of the rest; tables
    # without a note are not counted.
    rows = []
    for k in range(30):
        rows += [f"g{k:02},1", f"g{k:02},2"] + ([f"g{k:02},NA"] if k % 4 != 3 else [])
    path = write(tmp, "notes.csv", "g,v\n" + "\n".join(rows) + "\n")
    status, _, err = run(["-H", "-f", "v", "-g", "g", "-w", "1", "--json", path])
    noted = [f"g{k:02}" for k in range(30) if k % 4 != 3]
    want = [f"groupstat: field=v g={g}: 1 missing value skipped" for g in noted[:20]] + [
        f"groupstat: {len(noted) - 20} more tables have notes; --json gives every table's counts and figures"]
    check("notes of more than 20 tables", status == 0 and err.splitlines() == want, err)


def shared_unit(tmp):
    # One group's values whole, the other's with two decimals: both at the field's unit.
    path = write(tmp, "u.csv", "g,v\na,1\na,7\nb,2.25\nb,3.5\n")
    for plan in (["--width", "2"], ["-k", "4"]):
        status, out, _ = run(["-H", "-f", "v", "-g", "g", *plan, "--tsv", "--table", "classes", path])
        rows = [line.split("\t") for line in out.splitlines()[1:]]
        limits = {g: [r[3:5] for r in rows if r[1] == g] for g in ("a", "b")}
        check(f"shared classes at the field's unit {plan}", status == 0 and limits["a"] == limits["b"] and
              limits["a"][0][1].endswith(".99"), limits)
        n = [sum(int(r[8]) for r in rows if r[1] == g) for g in ("a", "b")]
        check(f"shared classes count every value {plan}", n == [2, 2], n)
    # Classes of their own are still at the field's unit, for groups and for several FILEs.
    one = write(tmp, "u1.csv", "v\n5\n")
    two = write(tmp, "u2.csv", "v\n4.5\n5.25\n")
    for args in (["-H", "-f", "v", "-g", "g", path], ["-H", "-f", "v", one, two]):
        for plan in (["--width", "1"], ["-k", "3"]):
            status, out, _ = run([*args, *plan, "--own-classes", "--tsv"])
            lowers = [line.split("\t")[5] for line in out.splitlines()[1:]]
            check(f"own classes at the field's unit {args[3]} {plan}",
                  status == 0 and lowers and all(abs(round(float(low) * 1000)) % 10 == 5 for low in lowers), out)


def csv_blocks_and_quoted_keys(tmp):
    path = write(tmp, "q.tsv", 'g\tv\n"a,b"\t1\n"say ""hi"""\t2\nplain\t3\n"""q"\t4\n')
    status, out, _ = run(["-H", "-f", "v", "-g", "g", "--width", "1", "--csv", "--table", "both", path])
    classes, summary = blocks(out, ",")
    check("csv: every row as wide as its header",
          status == 0 and all(len(r) == len(classes[0]) for r in classes) and
          all(len(r) == len(summary[0]) for r in summary), out)
    check("csv: keys read back", sorted(r[1] for r in summary[1:]) == sorted(["a,b", 'say "hi"', "plain", '"q']), summary)


def json_against_tsv(tmp, rng):
    rows = random_records(rng, 120)
    path = write(tmp, "j.csv", "region,price,qty,n\n" + "".join(",".join(r) + "\n" for r in rows))
    args = ["-H", "-f", "price,qty", "-g", "region", "--width", "10", path]
    _, tsv, _ = run(args + ["--tsv", "--table", "both"])
    status, text, err = run(args + ["--json"])
    check("json", status == 0, err)
    document = json.loads(text)
    classes, summary = blocks(tsv)
    tables = document["tables"]
    check("json: as many tables as the export", len(tables) == len(summary) - 1, len(tables))
    names = summary[0]
    for table, row in zip(tables, summary[1:]):
        check("json: keys", [table["keys"]["field"], table["keys"]["region"]] == row[:2], (table["keys"], row[:2]))
        for name, text_value in zip(names[2:], row[2:]):
            got = table["figures"][name]
            want = float(text_value)
            same = (got is None and math.isnan(want)) or (got is not None and got == want)
            check(f"json: {row[:2]} {name}", same, (got, text_value))
    rows_of_first = [r for r in classes[1:] if r[:2] == summary[1][:2]]
    check("json: classes", [c["fi"] for c in tables[0]["classes"]] == [int(r[8]) for r in rows_of_first], tables[0])


def bad_input(tmp):
    path = write(tmp, "b.csv", "x,c,g\n1,2,a\n2,-1,a\n3,1.5,b\n4,,b\n")
    cases = [
        (["-H", "-f", "y", "-g", "g"], 1, "b.csv:1: no column 'y'"),
        (["-H", "-f", "x", "-g", "h"], 1, "b.csv:1: no column 'h'"),
        (["-H", "-f", "2-5", "-g", "g"], 1, "field 4 is beyond the header's last column"),
        (["-d", ",", "-f", "1,7", "-g", "3", "--skip-bad"], 1, "no line holds field 7"),
        (["-H", "-f", "x", "--count", "x"], 2, "--count 'x' is also a value field"),
        (["-H", "-f", "1", "--count", "x"], 1, "the count field 1 is also a value field"),
        (["-H", "-f", "x", "--count", "c"], 1, "b.csv:3: field 2: count '-1' is not a whole number from 0"),
        (["-H", "-f", "x", "--count", "c", "--skip-bad"], 0, "3 records with a bad count skipped"),
        (["-f", "1-9000", "-g", "9001-10001"], 2, "10001 fields named; --field and --group-by take at most 10000"),
    ]
    for args, status, message in cases:
        got, _, err = run([*args, "-k", "2", "--tsv", path])
        check(f"bad input {args}", got == status and message in err, (got, err))


def names_imply_header(tmp):
    # A column's name given to -f, -g or --count reads the header, as --header does.
    path = write(tmp, "n.csv", "g,x,c\na,1,2\na,2,1\nb,3,1\nb,4,2\n")
    for args in (["-f", "x"], ["-f", "2", "-g", "g"], ["-f", "x", "-g", "1"], ["-f", "2", "--count", "c"],
                 ["-f", "x", "--count", "3"]):
        _, want, _ = run(["-H", *args, "-k", "2", "--json", path])
        status, out, err = run([*args, "-k", "2", "--json", path])
        check(f"names imply --header {args}", status == 0 and out == want and '"n"' in out, (status, err))


def screens_and_sheets(tmp):
    path = write(tmp, "s.csv", "g,v\na,1\na,2\nb,3\nb,4\nb,4\n")
    status, out, _ = run(["-H", "-f", "v", "-g", "g", "--width", "1", path])
    lines = out.split("\n")
    check("screens: each headed by its keys", status == 0 and lines[0] == "field=v g=a" and
          lines[26] == "field=v g=b" and len(lines) == 2 * 26 + 1, out[:200])
    status, out, _ = run(["-H", "-f", "v", "-g", "g", "--width", "1", "--sheet", path])
    check("sheet: a section per table", status == 0 and out.count("Worked sheet: ") == 2 and
          "field=v g=b" in out, out[:200])
    # A key's control bytes never reach the screen or a message as they are.
    raw = write(tmp, "c.tsv", "1\ta\x01\x1b[2J\n")
    status, out, err = run(["-f", "1", "-g", "2", "--width", "1", raw])
    check("keys shown safely", status == 0 and out.startswith("field=column1 column2=a\\x01\\x1b[2J\n") and
          "column2=a\\x01\\x1b[2J: S2" in err and "\x1b" not in out + err, (out[:80], err))


def fields_given_twice(tmp):
    # A field given twice, by number or by name, is one field: the run of one table. A name
    # and a number of one column are known for one only once the header is read.
    path = write(tmp, "t.csv", "g,v\na,1\na,2\nb,3\n")
    _, want, _ = run(["-H", "-f", "v", "--width", "1", "--tsv", path])
    for args in (["-f", "2,2", "-f", "2"], ["-f", "v", "-f", "v,v"], ["-f", "v", "-f", "2"], ["-f", "2,v"]):
        status, out, err = run(["-H", *args, "--width", "1", "--tsv", path])
        check(f"fields given twice {args}", status == 0 and out == want, (status, out[:80], err))
    # The picture names the column as the run of that one field does, and a state merged
    # makes the one table too.
    pictures = []
    for args in (["-f", "v"], ["-f", "v", "-f", "2"]):
        svg = os.path.join(tmp, "twice.svg")
        run(["-H", *args, "--width", "1", "--tsv", "--svg", svg, path])
        with open(svg) as f:
            pictures.append(f.read())
    check("fields given twice: the picture", pictures[0] == pictures[1] and ", column v" in pictures[0], pictures[1][:300])
    state = subprocess.run([BIN, "-H", "-f", "v", "-f", "2", "--width", "1", "--partial", path], capture_output=True)
    merged = subprocess.run([BIN, "--merge", "--tsv", "-"], input=state.stdout, capture_output=True)
    check("fields given twice: merged", merged.returncode == 0 and merged.stdout.decode() == want, merged)


def pictures(tmp):
    path = write(tmp, "p.csv", "g,v\n" + "".join(f"{k},{k + j}\n" for k in range(25) for j in range(3)))
    svg = os.path.join(tmp, "p.svg")
    checker = os.path.join(os.path.dirname(os.path.abspath(__file__)), "svg_panels.py")
    status, out, err = run(["-H", "-f", "v", "-g", "g", "--width", "5", "--tsv", "--svg", svg, path])
    check("picture: more than 24 panels refused", status == 1 and not os.path.exists(svg) and "--json" in err,
          (status, err))
    check("picture: the export written all the same", out.count("\n") > 25 * 2, out[:100])
    few = write(tmp, "few.csv", "g,v\n" + "".join(f"{k % 3},{k}\n" for k in range(9)))
    status, _, err = run(["-H", "-f", "v", "-g", "g", "--width", "5", "--tsv", "--svg", svg, few])
    checked = subprocess.run(["python3", checker, svg, "3"], capture_output=True, text=True)
    check("picture: a panel per table", status == 0 and checked.returncode == 0, checked.stdout + checked.stderr + err)


def helpers_read_as_one(tmp, rng):
    # Blocks read by helpers give what one reader gives: figures, messages, line numbers.
    lines = ["g,x,w"]
    for k in range(60000):
        lines.append(f"{rng.choice(['a', 'b', 'c'])},{rng.uniform(0, 100):.2f},{rng.randint(0, 3)}")
    lines[20000] = "a,oops,1"
    lines[30000] = ""
    lines[41000] = "b,,2"
    lines[45000] = "c,7,x"
    plain = write(tmp, "big.csv", "\n".join(lines) + "\n")
    lines[50000] = '"c",8,1'
    quoted = write(tmp, "bigq.csv", "\r\n".join(lines) + "\r\n")
    for path in (plain, quoted):
        for args in (["-H", "-f", "x", "-g", "g", "--count", "w", "--skip-bad", "--width", "5", "--tsv"],
                     ["-H", "-f", "x", "-g", "g", "--skip-bad", "-k", "fd", "--json"],
                     ["-H", "-f", "x", "--skip-bad", "-k", "sturges", "--layout", "rows"],
                     ["-H", "-f", "x", "--skip-bad", "--width", "5", "--svg", os.path.join(tmp, "one.svg"), "--sheet"]):
            alone = subprocess.run([BIN, *args, path], capture_output=True, env={**os.environ, "GROUPSTAT_THREADS": "1"})
            found = problems_of_run(args, alone.stdout)
            check(f"helpers {os.path.basename(path)} {args[-3:]}: the JSON schema", not found, found[:3])
            for threads in ("2", "3", "8", str(min(os.cpu_count(), 64))):
                helped = subprocess.run([BIN, *args, path], capture_output=True,
                                        env={**os.environ, "GROUPSTAT_THREADS": threads})
                what = f"helpers {threads} {os.path.basename(path)} {args[-3:]}"
                check(what + ": output", alone.stdout == helped.stdout and alone.returncode == helped.returncode == 0,
                      helped.stderr[:200])
                check(what + ": messages", alone.stderr == helped.stderr and b":20001: field 2: 'oops'" in alone.stderr,
                      (alone.stderr[:300], helped.stderr[:300]))


def many_groups_read_as_one(tmp, rng):
    # Blocks of many groups, read split by keys, give what one reader gives at every thread
    # count: from the file and a pipe, values in each group's input order (-k 4 keeps
    # them), two group fields, messages at their lines, a quote that hands the rest to one
    # reader, and the state --partial writes.
    lines = ["g,h,x"]
    for k in range(200000):
        g = k if k < 100000 else rng.randrange(100000)
        lines.append(f"k{g:05d},{g % 3},{rng.randrange(1000) / 10:.1f}")
    lines[120000] = ""
    lines[150000] = "k00007,1,oops"
    lines[160000] = "k00008,,"
    plain = write(tmp, "groups.csv", "\n".join(lines) + "\n")
    lines[190000] = '"k00009",0,1.5'
    quoted = write(tmp, "groupsq.csv", "\n".join(lines) + "\n")
    runs = [(plain, ["-H", "-f", "x", "-g", "g", "--skip-bad", "--width", "5", "--tsv"], False),
            (plain, ["-H", "-f", "x", "-g", "g,h", "--skip-bad", "-k", "4", "--json"], True),
            (plain, ["-H", "-f", "x", "-g", "g", "--skip-bad", "--width", "5", "--partial"], False),
            (quoted, ["-H", "-f", "x", "-g", "g,h", "--skip-bad", "-k", "4", "--json"], False)]
    for path, args, piped in runs:
        def one(threads):
            env = {**os.environ, "GROUPSTAT_THREADS": threads}
            with open(path, "rb") as f:
                return subprocess.run([BIN, *args] + ([] if piped else [path]), stdin=f if piped else None,
                                      capture_output=True, env=env)
        alone = one("1")
        for threads in ("2", "3", "8", str(min(os.cpu_count(), 64))):
            helped = one(threads)
            what = f"many groups, {threads} threads, {os.path.basename(path)} {'piped ' if piped else ''}{args[-3:]}"
            check(what + ": output", alone.returncode == helped.returncode == 0 and alone.stdout == helped.stdout,
                  helped.stderr[:200])
            check(what + ": messages", alone.stderr == helped.stderr and b":150001: field 3: 'oops'" in alone.stderr,
                  (alone.stderr[:300], helped.stderr[:300]))


def counts_past_a_table(tmp):
    # Counts that add up past what a table takes stop the run at the same line with helpers.
    path = write(tmp, "w.csv", "x,c\n" + "".join(f"{i % 7},{1 << 60 if i % 50000 == 0 else 1}\n"
                                                  for i in range(200000)))
    runs = [subprocess.run([BIN, "-H", "-f", "x", "--count", "c", "-k", "3", "--tsv", path], capture_output=True,
                           env={**os.environ, "GROUPSTAT_THREADS": t}) for t in ("1", "4")]
    check("counts past a table", all(r.returncode == 1 and r.stdout == b"" for r in runs) and
          runs[0].stderr == runs[1].stderr and b":150002: the counts add up" in runs[0].stderr,
          [r.stderr for r in runs])

    # One count up to the 2^62 a table takes is read exactly, however many digits it has, on
    # a block the helpers read and on one read the ordinary way; past it, it is refused as such.
    plain = "".join(f"{i % 7},0\n" for i in range(100000))  # counting for nothing, read all the same
    for count, status, message in [
        ("4611686018427387903", 0, ""),
        ("4611686018427387904", 0, ""),
        ("+4611686018427387903", 0, ""),
        ("4611686018427387905", 1, ":2: field 2: count '4611686018427387905' is over 2^62"),
        ("99999999999999999999999", 1, ":2: field 2: count '99999999999999999999999' is over 2^62"),
        ("1e30", 1, ":2: field 2: count '1e30' is over 2^62"),
        ("2.5", 1, ":2: field 2: count '2.5' is not a whole number from 0"),
    ]:
        for where, text in (("first", f"x,c\n5,{count}\n" + plain), ("last", "x,c\n" + plain + f"5,{count}\n")):
            line = 2 if where == "first" else 100002
            path = write(tmp, "big_count.csv", text)
            runs = [subprocess.run([BIN, "-H", "-f", "x", "--count", "c", "-k", "3", "--json", path], capture_output=True,
                                   env={**os.environ, "GROUPSTAT_THREADS": t}) for t in ("1", "4")]
            want = message.replace(":2:", f":{line}:")
            for r in runs:
                err = r.stderr.decode()
                if status == 0:
                    n = json.loads(r.stdout)["tables"][0]["figures"]["n"] if r.returncode == 0 else None
                    check(f"count {count} {where}", r.returncode == 0 and n == int(count), (r.returncode, n, err[:200]))
                else:
                    check(f"count {count} {where}", r.returncode == status and want in err, (r.returncode, err[:200]))
            check(f"count {count} {where}: helpers as one", runs[0].stdout == runs[1].stdout and
                  runs[0].stderr == runs[1].stderr)
    # 2^62 and more than a table takes besides: the total, named as such.
    path = write(tmp, "total.csv", "x,c\n1,4611686018427387904\n2,1\n")
    status, _, err = run(["-H", "-f", "x", "--count", "c", "-k", "3", "--tsv", path])
    check("a count of 2^62 and one more", status == 1 and "total.csv:3: the counts add up to more observations" in err,
          err)


def main():
    rng = random.Random(26)
    with tempfile.TemporaryDirectory() as tmp:
        groups_against_single_runs(tmp, rng)
        weights_against_expanded(tmp, rng)
        weights_where_expanding_matters(tmp)
        several_files(tmp)
        files_without_observations(tmp)
        each_file_once(tmp)
        sorting_and_missing_keys(tmp)
        missing_keys_one_record_at_a_time(tmp, rng)
        notes_of_many_tables(tmp)
        keys_that_join_alike(tmp)
        csv_blocks_and_quoted_keys(tmp)
        shared_unit(tmp)
        json_against_tsv(tmp, rng)
        bad_input(tmp)
        names_imply_header(tmp)
        screens_and_sheets(tmp)
        fields_given_twice(tmp)
        pictures(tmp)
        helpers_read_as_one(tmp, rng)
        many_groups_read_as_one(tmp, rng)
        counts_past_a_table(tmp)
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


main()

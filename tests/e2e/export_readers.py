#!/usr/bin/env python3
"""The data modes' exports as the tools people load them into read them, every setting left
at its default: pandas (read_csv, read_table), DuckDB (read_csv_auto, through Node.js) and
Python's csv module. Over a corpus of runs (one table and many: fields, groups whose keys hold
commas, quotes, a tab, a line end, non-ASCII text, a missing key and a key of the text
(missing), several FILEs; undefined figures), every value each reader reads equals the one
the --json output of the same run holds, missing as missing, and every reader sees every row.
(pandas' default number parser is not correctly rounded: with it numbers agree within a few units
in the last place, and exactly with its round-trip parser.)

usage: export_readers.py BINARY NODE_DIR
NODE_DIR holds @duckdb/node-api (npm ci) and read_csv_auto.mjs.
"""
import csv
import io
import json
import math
import os
import subprocess
import sys
import tempfile

import pandas

CLASS_FIELDS = ["baze", "from", "to", "lower", "upper", "xi", "fi", "gi", "si"]
SUMMARY_FIELDS = ["n", "sum", "smallest", "biggest", "r", "xbar", "mod", "median", "q1", "q3", "d", "s2", "s", "cu",
                  "xg", "raw_median", "raw_q1", "raw_q3", "raw_d", "raw_s2", "raw_s", "raw_cu"]
FORMS = [["--tsv"], ["--csv"], ["--tsv", "--table", "summary"], ["--csv", "--table", "summary"],
         ["--csv", "--table", "classes"]]

failures = []


def check(what, ok, detail=""):
    if not ok:
        failures.append(f"{what}: {detail}"[:600])


def run(binary, args, cwd):
    p = subprocess.run([binary, *args], capture_output=True, cwd=cwd, env={**os.environ, "LC_ALL": "C.UTF-8"})
    if p.returncode != 0:
        raise SystemExit(f"groupstat {' '.join(args)} ended {p.returncode}: {p.stderr.decode()}")
    return p.stdout


def corpus(tmp):
    """The runs, each the options and FILEs of one groupstat command."""
    def write(name, text):
        with open(os.path.join(tmp, name), "w", encoding="utf-8", newline="") as f:
            f.write(text)
        return name

    keys = ['"a,b"', '"say ""hi"""', '"tab\there"', '"two\nlines"', "Zürich", "", "(missing)", "plain"]
    rows = ["g,v"] + [f"{k},{v}" for i, k in enumerate(keys) for v in range(i, i + 3)] + ["lonely,40"]
    return [
        ["-w", "10", write("plain.txt", "3 5 12 5 18 30\n")],
        ["-w", "1", write("single.txt", "7\n")],
        ["-w", "1", write("zero.txt", "-1 1\n")],
        ["-H", "-f", "x,y", "-k", "3", write("fields.csv", "x,y\n1.5,10\n2.25,NA\n3,30\n4,35\n")],
        ["-H", "-f", "v", "-g", "g", "-w", "5", write("groups.csv", "\n".join(rows) + "\n")],
        ["-H", "-f", "v", "-g", "g,h", "-k", "sturges",
         write("two.csv", "g,h,v\na,bc,1\nab,c,2\na,bc,3\nab,c,5\n,x,4\n")],
        ["-H", "-f", "v", "-w", "2", write("a.csv", "v\n1\n2\n3\n"), write("b.csv", "v\n8\n9\n")],
    ]


def expected_table(document, summary):
    """The rows the export should hold, from the JSON of the same run: the names, then a list
    of values a row, None where missing."""
    tables = document["tables"]
    names = list(tables[0]["keys"]) + (SUMMARY_FIELDS if summary else CLASS_FIELDS)
    rows = []
    for t in tables:
        keys = list(t["keys"].values())
        if summary:
            rows.append(keys + [t["figures"][f] for f in SUMMARY_FIELDS])
        else:
            rows.extend(keys + [c[f] for f in CLASS_FIELDS] for c in t["classes"])
    return names, rows


def same(have, want, ulps=0):
    """A value a reader read against the JSON's: missing as missing, numbers as numbers (within
    `ulps` units in the last place), keys as their bytes (a reader that took a key for a
    number gives that number)."""
    missing = have is None or (isinstance(have, float) and math.isnan(have)) or have == ""
    if want is None:
        return missing
    if missing:
        return False
    if isinstance(want, str):
        if isinstance(have, str):
            return have == want
        try:
            return float(have) == float(want)
        except ValueError:
            return False
    try:
        h, w = float(have), float(want)
    except (TypeError, ValueError):
        return False
    return h == w or abs(h - w) <= ulps * math.ulp(w)


def compare(what, names, rows, want_names, want_rows, ulps=0):
    check(f"{what}: column names", list(names) == want_names, f"{list(names)} against {want_names}")
    check(f"{what}: every row", len(rows) == len(want_rows), f"{len(rows)} rows against {len(want_rows)}")
    for i, (have, want) in enumerate(zip(rows, want_rows)):
        if len(have) != len(want) or not all(same(h, w, ulps) for h, w in zip(have, want)):
            check(f"{what}: row {i + 1}", False, f"{list(have)} against {want}")
            return


def read_with_pandas(path, tsv, **settings):
    frame = pandas.read_table(path, **settings) if tsv else pandas.read_csv(path, **settings)
    return list(frame.columns), frame.astype(object).values.tolist()


def read_with_csv(path, tsv):
    with open(path, newline="", encoding="utf-8") as f:
        table = list(csv.reader(f, dialect="excel-tab" if tsv else "excel"))
    return table[0], table[1:]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    binary, node_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as tmp:
        exports = []  # (what, path, tsv, names, rows)
        for r, args in enumerate(corpus(tmp)):
            document = json.loads(run(binary, [*args, "--json"], tmp))
            for f, form in enumerate(FORMS):
                path = os.path.join(tmp, f"export{r}-{f}")
                with open(path, "wb") as out:
                    out.write(run(binary, [*args, *form], tmp))
                names, rows = expected_table(document, "summary" in form)
                exports.append((f"groupstat {' '.join(args + form)}", path, form[0] == "--tsv", names, rows))
        for what, path, tsv, names, rows in exports:
            # pandas' default number parser is fast rather than correctly rounded: a shortest
            # round-trip text may come back a few units in the last place off. Its round-trip
            # parser reads every number exactly.
            compare(f"pandas, {what}", *read_with_pandas(path, tsv), names, rows, ulps=4)
            compare(f"pandas round trip, {what}", *read_with_pandas(path, tsv, float_precision="round_trip"), names,
                    rows)
            compare(f"csv module, {what}", *read_with_csv(path, tsv), names, rows)
        duck = subprocess.run(["node", os.path.join(node_dir, "read_csv_auto.mjs"), *(e[1] for e in exports)],
                              capture_output=True, text=True, cwd=node_dir)
        check("DuckDB ran", duck.returncode == 0, duck.stderr)
        for (what, _, _, names, rows), line in zip(exports, duck.stdout.splitlines()):
            read = json.loads(line)
            compare(f"DuckDB, {what}", read["columns"], read["rows"], names, rows)
        check("DuckDB read every export", len(duck.stdout.splitlines()) == len(exports), duck.stdout[-300:])
        # The spreadsheet form of the places that write a decimal comma, read as they read it.
        semi = os.path.join(tmp, "semicolons.csv")
        with open(semi, "w") as f:
            f.write("g;v\na;1,5\na;2,25\nb;3\n")
        document = json.loads(run(binary, ["-H", "-f", "v", "-g", "g", "--decimal-comma", "-w", "1", "--json", semi],
                                  tmp))
        text = run(binary, ["-H", "-f", "v", "-g", "g", "--decimal-comma", "-w", "1", "--csv", "--table", "summary",
                            semi], tmp).decode()
        check("decimal comma: fields split by semicolons", text.splitlines()[0].startswith("field;g;n;sum"), text)
        frame = pandas.read_csv(io.StringIO(text), sep=";", decimal=",", float_precision="round_trip")
        compare("decimal comma, pandas with sep=';' and decimal=','", list(frame.columns),
                frame.astype(object).values.tolist(), *expected_table(document, True))
    for line in failures:
        print("FAIL:", line)
    print(f"{len(exports)} exports read by pandas, DuckDB and the csv module; {len(failures)} failures")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The forms of the data modes' export, as a table of cases: one rectangle unless both blocks
are asked for, missing and undefined fields empty or --na's text, keys that read back as
their bytes in TSV and CSV, a missing key apart from a key of the text (missing), the
spreadsheet form of --decimal-comma, and the note on a count's classes once a field.

usage: export_forms.py BINARY
"""
import csv
import io
import json
import os
import subprocess
import sys
import tempfile

failures = []


def check(what, ok, detail=""):
    if not ok:
        failures.append(f"{what}: {detail!r}"[:500])


def run(binary, args, cwd, stdin=b""):
    p = subprocess.run([binary, *args], input=stdin, capture_output=True, cwd=cwd,
                       env={**os.environ, "LC_ALL": "C.UTF-8"})
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def rows_of(text, tsv):
    return list(csv.reader(io.StringIO(text, newline=""), dialect="excel-tab" if tsv else "excel"))


def main():
    binary = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as tmp:
        def write(name, text):
            with open(os.path.join(tmp, name), "w", newline="", encoding="utf-8") as f:
                f.write(text)
            return name

        # Blocks: one rectangle by default, both on request, the dialogue's two as ever.
        for args, stdin, blocks, what in [
            (["-w", "10", "--tsv"], b"3 5 12 5 18 30", 1, "data modes' default"),
            (["-w", "10", "--csv", "--table", "summary"], b"3 5 12 5 18 30", 1, "summary alone"),
            (["-w", "10", "--tsv", "--table", "both"], b"3 5 12 5 18 30", 2, "both asked for"),
            (["--tsv"], b"6 2 0 9 10 19 3 5 12 5 18 30", 2, "the dialogue"),
            (["--tsv", "--table", "both"], b"6 2 0 9 10 19 3 5 12 5 18 30", 2, "the dialogue, both"),
        ]:
            status, out, err = run(binary, args, tmp, stdin)
            check(f"blocks, {what}", status == 0 and out.count("\n\n") == blocks - 1, out)

        # Undefined figures and a missing key: empty, or --na's text, never nan.
        groups = write("g.csv", "g,v\na,1\na,2\n,3\nb,0\n")
        for na, want in [([], ""), (["--na", "NA"], "NA")]:
            status, out, err = run(binary, ["-H", "-f", "v", "-g", "g", "-w", "1", "--csv", "--table", "summary",
                                            *na, groups], tmp)
            rows = rows_of(out, False)
            by_key = {r[1]: r for r in rows[1:]}
            check(f"--na {want!r}: the missing key", status == 0 and want in by_key, rows)
            check(f"--na {want!r}: S2 of one observation", by_key.get("b", [""] * 16)[13] == want, rows)
            check(f"--na {want!r}: no nan", "nan" not in out, out)

        # Keys that read back as the bytes they were, each awkward byte alone.
        keys = ["tab\there", "cr\rhere", "lf\nhere", "back\\slash", 'say "hi"', "com,ma", "(missing)", "Zürich"]
        data = write("k.csv", "g,v\n" + "".join('"' + k.replace('"', '""') + f'",{i}\n' for i, k in enumerate(keys)))
        for form in ["--tsv", "--csv"]:
            status, out, err = run(binary, ["-H", "-f", "v", "-g", "g", "-w", "1", form, "--table", "summary", data],
                                   tmp)
            rows = rows_of(out, form == "--tsv")
            check(f"{form}: every row as wide as the header", status == 0 and all(len(r) == len(rows[0]) for r in rows),
                  rows)
            check(f"{form}: keys read back", sorted(r[1] for r in rows[1:]) == sorted(keys), [r[1] for r in rows])

        # A key that reads (missing) is a group of its own, told apart from the missing key.
        both = write("m.csv", "g,v\n(missing),1\n,2\nNA,3\n")
        status, out, _ = run(binary, ["-H", "-f", "v", "-g", "g", "-w", "1", "--json", both], tmp)
        got = sorted((t["keys"]["g"] or "", t["figures"]["n"]) for t in json.loads(out)["tables"])
        check("json: the missing key null, apart from (missing)", got == [("", 2), ("(missing)", 1)], got)
        status, out, err = run(binary, ["-H", "-f", "v", "-g", "g", "-w", "1", both], tmp)
        check("screen: (missing) for the missing key, quoted for the key of that text",
              "g=(missing)" in out and 'g="(missing)"' in out, out)

        # --decimal-comma's CSV: semicolons, decimal commas, read back by a reader told so.
        semi = write("s.csv", "g;v\na;1,5\na;2,25\n")
        status, out, _ = run(binary, ["-H", "-f", "v", "-g", "g", "--decimal-comma", "-w", "1", "--csv", "--table",
                                      "summary", semi], tmp)
        rows = list(csv.reader(io.StringIO(out), delimiter=";"))
        check("decimal comma: split by semicolons", status == 0 and rows[0][:3] == ["field", "g", "n"], out)
        check("decimal comma: the sum written 3,75", rows[1][3] == "3,75", rows)

        # How a count's classes came out, with the unit, once a field, not once a group.
        many = write("n.csv", "g,v\n" + "".join(f"{g},{v}\n" for g in "abc" for v in (1, 2, 3, 17)))
        status, _, err = run(binary, ["-H", "-f", "v", "-g", "g", "-k", "5", "--tsv", many], tmp)
        notes = [l for l in err.splitlines() if "asked" in l]
        check("the classes note once a field, with the unit", notes == ["groupstat: field=v: 4 classes of width 5; "
                                                                        "5 asked; unit 1"], err)

        # A rule's K past what any output takes is told in the export too.
        status, _, err = run(binary, ["-k", "fd", "--tsv"], tmp, ("\n".join(map(str, range(1, 101))) + "\n1000000\n").encode())
        check("the export tells a capped rule", status == 0 and
              "groupstat: --classes fd gives more than 1000 classes; at most 1000 are made" in err.splitlines(), err)

        # --na where it writes nothing is refused.
        for args, message in [(["--na", "NA"], "--na is for the data modes"),
                              (["-w", "1", "--json", "--na", "NA"], "--na is for the export"),
                              (["-w", "1", "--csv", "--na", "a,b"], "--na cannot hold the separator")]:
            status, _, err = run(binary, args, tmp, b"1 2\n")
            check(f"refused: {' '.join(args)}", status == 2 and message in err, err)
    for line in failures:
        print("FAIL:", line)
    print(f"export forms: {len(failures)} failures")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

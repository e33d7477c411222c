"""The --json document held to its schema, docs/groupstat-json.schema.json: every end-to-end
test that makes one hands it to `problems` (or `validate`). Run as a script, it checks the
documents in the files it is given.
usage: json_schema.py FILE...
"""
import json
import math
import os
import sys

import jsonschema

SCHEMA_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs",
                           "groupstat-json.schema.json")
with open(SCHEMA_PATH, encoding="utf-8") as f:
    SCHEMA = json.load(f)
jsonschema.Draft202012Validator.check_schema(SCHEMA)
VALIDATOR = jsonschema.Draft202012Validator(SCHEMA)


def _refuse(word):
    raise ValueError(f"{word} is not JSON")


def _finite(text):
    value = float(text)
    if not math.isfinite(value):
        raise ValueError(f"{text} reads as no double")
    return value


def problems(text):
    """What is wrong with a document (bytes or text): not UTF-8, not JSON (NaN, Infinity, a
    number past what a double holds), not what the schema says. Empty when nothing is."""
    if isinstance(text, bytes):
        try:
            text = text.decode("utf-8")
        except UnicodeDecodeError as e:
            return [f"not UTF-8: {e}"]
    try:
        document = json.loads(text, parse_constant=_refuse, parse_float=_finite)
    except ValueError as e:
        return [f"not JSON: {e}"]
    found = []
    for error in sorted(VALIDATOR.iter_errors(document), key=lambda e: list(map(str, e.absolute_path))):
        where = "/".join(str(p) for p in error.absolute_path) or "the document"
        found.append(f"{where}: {error.message[:300]}")
    return found


def problems_of_run(args, stdout):
    """The problems of what a run wrote where it wrote --json's document: its arguments hold
    --json and it wrote anything. Every test's runs pass through this."""
    if "--json" not in args or not stdout:
        return []
    return problems(stdout)


def validate(text):
    """Raises AssertionError naming the first few problems, if there are any."""
    found = problems(text)
    if found:
        raise AssertionError("; ".join(found[:5]))


if __name__ == "__main__":
    bad = 0
    for path in sys.argv[1:]:
        with open(path, "rb") as f:
            for p in problems(f.read())[:5]:
                print(f"{path}: {p}")
                bad = 1
    sys.exit(bad)

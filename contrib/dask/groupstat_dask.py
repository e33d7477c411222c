#!/usr/bin/python3
"""Runs groupstat over many files on a Dask cluster: a partial state per file or byte
range on the workers, then one merge on this machine. The output is what
`cat FILES | groupstat SHAPING OUTPUT` prints (with --header, the header once)."""

import argparse
import contextlib
import getopt
import glob
import logging
import os
import re
import shlex
import subprocess
import sys
import tempfile
import threading
import warnings

PROGRAM = "groupstat_dask"
CHUNK = 1 << 20

# groupstat's own options, to find --header, --delimiter, --decimal-comma and whether
# the fields are read (getopt abbreviates and clusters as groupstat does).
SHORT = "tck:w:b:u:f:g:d:HhV"
LONG = ["tsv", "csv", "classes=", "width=", "breaks=", "unit=", "closed=", "field=", "group-by=", "count=",
        "own-classes", "no-raw", "json", "delimiter=", "header", "decimal-comma", "skip-bad", "table=",
        "layout=", "svg=", "sheet", "digits=", "help", "version", "partial", "merge", "name="]
FIELD_OPTIONS = {"-f", "--field", "-g", "--group-by", "--count", "-d", "--delimiter", "-H", "--header"}
SHAPING_OPTIONS = FIELD_OPTIONS | {"-k", "--classes", "-w", "--width", "-b", "--breaks", "-u", "--unit", "--closed",
                                   "--decimal-comma", "--skip-bad", "--own-classes"}

# The merge's options that name a file it writes, and what it writes there.
TARGET_OPTIONS = {"--svg": "the picture"}

BOM = b"\xef\xbb\xbf"
COMPRESSED = (b"\x1f\x8b", b"\x28\xb5\x2f\xfd", b"\xfd7zXZ\x00")

DESCRIPTION = """\
Runs `groupstat --partial SHAPING` on the workers, one task per FILE (or per byte range
of BYTES with --split), and `groupstat --merge OUTPUT -` here over the states in input
order; its standard output, standard error and status are passed through. The FILEs
are the parts of one input, as `cat FILES | groupstat SHAPING OUTPUT` reads them (with
-H each FILE has its header, counted once). SHAPING is the class and reading options
(-k, -w, -b, -f, -g, --count, -H, -d, --unit, --closed, --decimal-comma,
--skip-bad, --own-classes); OUTPUT is the output options (--tsv, --csv, --json, --table, --digits,
--sheet, --layout, --svg, --name). Each is one string, split as a shell splits words
(nothing is run through a shell). With --scheduler the FILEs must be readable at the
same paths on the workers."""

EXAMPLE = """\
example:
  groupstat_dask.py --workers 4 --partial-options "-H -f x -g g --width 5" \\
      --merge-options "--tsv" 'shards/*.csv'"""


def joined_values(argv):
    """The option strings joined to their names, so that a value such as "--tsv" is not
    taken for an option of this program."""
    joined = []
    k = 0
    while k < len(argv):
        if argv[k] in ("--partial-options", "--merge-options") and k + 1 < len(argv):
            joined.append(argv[k] + "=" + argv[k + 1])
            k += 2
            continue
        if argv[k] == "--":
            return joined + argv[k:]
        joined.append(argv[k])
        k += 1
    return joined


def parse_arguments(argv):
    parser = argparse.ArgumentParser(prog="groupstat_dask.py", description=DESCRIPTION, epilog=EXAMPLE,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="a running scheduler (tcp://HOST:PORT); without it a local cluster is started")
    parser.add_argument("--workers", metavar="N", type=int, default=os.cpu_count() or 1,
                        help="worker processes of the local cluster (default: the CPUs)")
    parser.add_argument("--split", metavar="BYTES", type=int,
                        help="a task per range of about BYTES of a file, cut at line ends")
    parser.add_argument("--groupstat", metavar="PATH", default="groupstat",
                        help="the program, on the workers and here (default: groupstat on PATH)")
    parser.add_argument("--partial-options", metavar="SHAPING", default="",
                        help="class and reading options for the partial runs")
    parser.add_argument("--merge-options", metavar="OUTPUT", default="",
                        help="output options for the merge")
    parser.add_argument("files", nargs="+", metavar="FILE|GLOB")
    args = parser.parse_args(joined_values(argv))
    if args.workers < 1:
        parser.error("--workers wants a whole number from 1")
    if args.split is not None and args.split < 1:
        parser.error("--split wants a whole number of bytes from 1")
    return args


def fail(message, status=2):
    sys.stderr.write(f"{PROGRAM}: {message}\n")
    sys.exit(status)


def input_files(operands):
    """Each operand's files: a GLOB's matches sorted, else the name itself."""
    files = []
    for operand in operands:
        matches = sorted(glob.glob(operand)) if glob.has_magic(operand) else [operand]
        if not matches:
            fail(f"no file matches '{operand}'")
        files.extend(matches)
    for name in files:
        if not os.path.isfile(name):
            fail(f"cannot read '{name}': not a regular file")
    return files


def shaping_facts(shaping):
    """What the shaping options say of the reading: (fields read, header, delimiter given,
    decimal comma). Options groupstat would refuse count as absent: it says why itself."""
    try:
        found, _ = getopt.gnu_getopt(shaping, SHORT, LONG)
    except getopt.GetoptError:
        return False, False, False, False
    names = {name for name, _ in found}
    return (bool(names & FIELD_OPTIONS), bool(names & {"-H", "--header"}),
            bool(names & {"-d", "--delimiter"}), "--decimal-comma" in names)


def is_blank_or_comment(line):
    """A line no part may start with: blank, or a comment that is one only before the
    first record (groupstat's blanks: space, tab, vertical tab, form feed, return)."""
    text = line.rstrip(b"\n").strip(b" \t\v\f\r")
    return not text or text.startswith(b"#")


def delimiter_of_line(line, decimal_comma):
    """The delimiter groupstat finds in the first line that is neither blank nor a
    comment: a tab, else a comma, else a semicolon outside quotes; None for blanks."""
    tab = comma = semicolon = in_quotes = False
    field_start = True
    k = 0
    while k < len(line):
        c = line[k:k + 1]
        if in_quotes:
            if c == b'"' and line[k + 1:k + 2] == b'"':
                k += 1
            elif c == b'"':
                in_quotes = False
        else:
            tab |= c == b"\t"
            comma |= c == b","
            semicolon |= c == b";"
            in_quotes = c == b'"' and field_start
            if c in (b"\t", b",", b";"):
                field_start = True
            elif c not in (b" ", b"\v", b"\f", b"\r"):
                field_start = False
        k += 1
    if tab:
        return "tab"
    if comma and not decimal_comma:
        return ","
    return ";" if semicolon else None


def compressed(name):
    with open(name, "rb") as f:
        head = f.read(6)
    return any(head.startswith(magic) for magic in COMPRESSED)


def first_record_line(files):
    """The first line of the joined input that is neither blank nor a comment, or None
    (also when it lies in a compressed file, which is not opened here)."""
    for name in files:
        if compressed(name):
            return None
        with open(name, "rb") as f:
            for line in f:
                line = line.removeprefix(BOM) if name == files[0] and f.tell() == len(line) else line
                if not is_blank_or_comment(line):
                    return line.rstrip(b"\n")
    return None


def found_delimiter(shaping, files):
    """The delimiter that the joined input's first line shows, when fields are read and
    none is given, so that every part splits its lines as the whole input would; None
    when there is nothing to add."""
    fields, _, delimited, decimal_comma = shaping_facts(shaping)
    if not fields or delimited:
        return None
    line = first_record_line(files)
    return delimiter_of_line(line, decimal_comma) if line is not None else None


def repeats_shaping(output):
    """Whether the merge's options repeat shaping ones, which must then agree with the
    states' in full."""
    try:
        found, _ = getopt.gnu_getopt(output, SHORT, LONG)
    except getopt.GetoptError:
        return False
    return any(name in SHAPING_OPTIONS for name, _ in found)


def targets_apart(output, files):
    """The merge reads its states from a pipe, so only this driver knows the inputs: a file
    the merge is to write must be none of them (by any name or link), or the input would be
    replaced by, say, the picture."""
    try:
        found, _ = getopt.gnu_getopt(output, SHORT, LONG)
    except getopt.GetoptError:
        return
    for option, target in found:
        if option not in TARGET_OPTIONS:
            continue
        for name in files:
            try:
                same = os.path.samefile(target, name)
            except OSError:
                same = False
            if same:
                fail(f"cannot write {TARGET_OPTIONS[option]} to '{target}': it is the input '{name}'")


def parts_of(files, split, header):
    """The tasks in input order: (file, start offset, end offset or None, header). The
    workers cut a range at record boundaries, so here it is only offsets."""
    parts = []
    for name in files:
        size = os.path.getsize(name)
        if split is None or size <= split or compressed(name):
            parts.append((name, 0, None, False))
            continue
        for start in range(0, size, split):
            parts.append((name, start, start + split, header))
    return parts


# What follows runs on the workers.

def cut(f, offset, header):
    """Where a range of offset `offset` starts: after the first line end at or after it,
    then past blank and comment lines (a comment is one only before the first record,
    so no part may start with one), and with a header never before its end. Offset 0
    is the file's start."""
    if offset == 0:
        return 0
    f.seek(offset)
    f.readline()
    while True:
        at = f.tell()
        line = f.readline()
        if not line or not is_blank_or_comment(line):
            break
    if header:
        header_line(f)
        at = max(at, f.tell())
    return at


def header_line(f):
    """The file's header: its first line that is neither blank nor a comment."""
    f.seek(0)
    for line in f:
        if not is_blank_or_comment(line.removeprefix(BOM) if f.tell() == len(line) else line):
            return line if line.endswith(b"\n") else line + b"\n"
    return b""


def feed(f, start, end, head, pipe):
    """Writes `head` then bytes start..end of f (to the end with None) into the pipe."""
    try:
        pipe.write(head)
        f.seek(start)
        left = end - start if end is not None else None
        while left is None or left > 0:
            block = f.read(CHUNK if left is None else min(CHUNK, left))
            if not block:
                break
            pipe.write(block)
            if left is not None:
                left -= len(block)
    except BrokenPipeError:
        pass
    finally:
        try:
            pipe.close()
        except BrokenPipeError:
            pass


def run_piped(command, writer):
    """Runs command with writer(pipe) as its standard input: (status, stdout, stderr)."""
    process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    output = {}
    readers = [threading.Thread(target=lambda k=k, s=s: output.__setitem__(k, s.read()))
               for k, s in (("out", process.stdout), ("err", process.stderr))]
    for reader in readers:
        reader.start()
    writer(process.stdin)
    for reader in readers:
        reader.join()
    return process.wait(), output["out"], output["err"]


def lines_before(f, offset):
    """How many lines of f end before byte `offset`."""
    f.seek(0)
    count = 0
    while offset > 0:
        block = f.read(min(CHUNK, offset))
        if not block:
            break
        count += block.count(b"\n")
        offset -= len(block)
    return count


def named_in_file(messages, name, offset):
    """The messages of a part that name its lines (`NAME:LINE:`) with the lines of its file:
    `offset` more."""
    prefix = b"groupstat: " + name.encode() + b":"  # as groupstat begins a message of a line
    out = []
    for line in messages.split(b"\n"):
        found = re.match(rb"(\d+)(:.*)", line[len(prefix):], re.S) if line.startswith(prefix) else None
        out.append(prefix + str(int(found[1]) + offset).encode() + found[2] if found else line)
    return b"\n".join(out)


def run_part(groupstat, shaping, name, start, end, header, first):
    """One partial run over a file or a range of it: (status, state, messages), or None
    for a range that holds no line (never the input's first, which always runs). With
    a header, a range after a file's first is given the file's header line first. Its
    messages name the file, and a line by its place in the file."""
    try:
        f = open(name, "rb")
    except OSError as error:
        return 2, b"", f"{PROGRAM}: cannot read '{name}': {error.strerror}\n".encode()
    with f:
        size = os.fstat(f.fileno()).st_size
        begin = cut(f, start, header) if start < size else size
        stop = None if end is None else (cut(f, end, header) if end < size else size)
        if stop is not None and begin >= stop and not first:
            return None
        head = header_line(f) if header and start > 0 else b""
        try:
            status, state, messages = run_piped([groupstat, "--partial", "--name", name, *shaping],
                                                lambda pipe: feed(f, begin, stop, head, pipe))
        except OSError as error:
            return 2, b"", f"{PROGRAM}: cannot run '{groupstat}': {error.strerror}\n".encode()
        if status != 0 and begin > 0:
            # The range's first line is the part's first, or its second after the header.
            messages = named_in_file(messages, name, lines_before(f, begin) - (1 if head else 0))
        return status, state, messages


# What follows runs here.

def quiet_logs():
    """Dask's own messages kept off standard error, which is the merge's, and its nodes'
    HTTP servers given no routes."""
    import dask
    dask.config.set({"distributed.scheduler.http.routes": [], "distributed.worker.http.routes": []})
    for name in ("distributed", "asyncio", "tornado"):
        logging.getLogger(name).setLevel(logging.CRITICAL)
    warnings.simplefilter("ignore")


@contextlib.contextmanager
def held_stderr():
    """Standard error (the descriptor, which the local workers inherit) into a file while
    the cluster runs: shown only if the cluster fails."""
    sys.stderr.flush()
    saved = os.dup(2)
    with tempfile.TemporaryFile() as held:
        os.dup2(held.fileno(), 2)
        try:
            yield held
        finally:
            sys.stderr.flush()
            os.dup2(saved, 2)
            os.close(saved)


def local_cluster(workers):
    """A cluster of `workers` processes of one thread: every socket on 127.0.0.1, no
    dashboard, and the HTTP servers that nodes start anyway bound there with no routes."""
    from distributed import LocalCluster
    closed = {"dashboard": False, "dashboard_address": "127.0.0.1:0"}
    cluster = LocalCluster(n_workers=0, processes=True, threads_per_worker=1, host="127.0.0.1",
                           protocol="tcp://", dashboard_address=None, worker_dashboard_address=None,
                           scheduler_kwargs=closed, silence_logs=logging.CRITICAL)
    # The template scale() starts workers from; LocalCluster leaves their HTTP server's
    # address unset, which would listen on every interface.
    cluster.new_spec["options"].update(closed)
    cluster.scale(workers)
    return cluster


def partial_states(client, groupstat, shaping, parts):
    """The states in input order; on the first failed part (in that order) its messages
    and status end the run."""
    futures = [client.submit(run_part, groupstat, shaping, name, start, end, header, k == 0, pure=False)
               for k, (name, start, end, header) in enumerate(parts)]
    states = []
    for future in futures:
        result = future.result()
        if result is None:
            continue
        status, state, messages = result
        if status != 0:
            return None, (status, messages)
        states.append(state)
    return states, None


def gather(args, shaping, parts):
    """Runs the partial runs on the cluster and closes whatever this started."""
    from distributed import Client
    quiet_logs()
    if args.scheduler:
        with Client(args.scheduler) as client:
            return partial_states(client, args.groupstat, shaping, parts)
    cluster = local_cluster(args.workers)
    try:
        with Client(cluster) as client:
            client.wait_for_workers(args.workers)
            return partial_states(client, args.groupstat, shaping, parts)
    finally:
        cluster.close()


def merge(groupstat, output, states):
    """The merge over the states joined, its output and messages passed through."""
    sys.stdout.flush()
    try:
        done = subprocess.run([groupstat, "--merge", *output, "-"], input=b"".join(states))
    except OSError as error:
        fail(f"cannot run '{groupstat}': {error.strerror}")
    return done.returncode


def main(argv):
    args = parse_arguments(argv)
    try:
        shaping = shlex.split(args.partial_options)
        output = shlex.split(args.merge_options)
    except ValueError as error:
        fail(f"cannot split the options: {error}")
    files = input_files(args.files)
    targets_apart(output, files)
    delimiter = found_delimiter(shaping, files)
    if delimiter is not None:
        shaping += ["-d", delimiter]
        output += ["-d", delimiter] if repeats_shaping(output) else []
    parts = parts_of(files, args.split, shaping_facts(shaping)[1])
    with held_stderr() as held:
        try:
            states, failed = gather(args, shaping, parts)
        except Exception as error:  # the cluster's own failure, whatever it is
            held.seek(0)
            states, failed = None, (1, held.read() + f"{PROGRAM}: the cluster failed: {error!r}\n".encode())
    if failed is not None:
        status, messages = failed
        sys.stderr.buffer.write(messages)
        sys.stderr.flush()
        return status
    return merge(args.groupstat, output, states)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

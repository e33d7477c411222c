"""Paired timing for tools/compare: each command runs alternately with `wc -w` on the same
bytes, so both see the same machine state; medians, the median of the paired ratios and
peak memory are printed.  usage: paired_times.py WORKDIR RUNS GROUPSTAT READER"""
import os
import statistics
import subprocess
import sys
import time

work, runs, gs, reader = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
largest, half, sample, column = (f"{work}/{name}" for name in ("largest.in", "half.in", "sample.in", "largest.txt"))
awk = os.path.join(os.path.dirname(os.path.abspath(__file__)), "class_table.awk")


def run_once(argv, stdin):
    """Wall time in ms of one run, from spawn to exit, input from a file, output discarded."""
    actions = [(os.POSIX_SPAWN_OPEN, 0, stdin, os.O_RDONLY, 0),
               (os.POSIX_SPAWN_OPEN, 1, "/dev/null", os.O_WRONLY, 0),
               (os.POSIX_SPAWN_OPEN, 2, "/dev/null", os.O_WRONLY, 0)]
    start = time.perf_counter_ns()
    pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)
    os.waitpid(pid, 0)
    return (time.perf_counter_ns() - start) / 1e6


def paired(argv, stdin, wc_stdin):
    """Medians of the command and of wc -w, and the median of their paired ratios."""
    for _ in range(20):
        run_once(argv, stdin)
        run_once(["wc", "-w"], wc_stdin)
    mine, floor = [], []
    for _ in range(runs):
        mine.append(run_once(argv, stdin))
        floor.append(run_once(["wc", "-w"], wc_stdin))
    ratio = statistics.median(m / f for m, f in zip(mine, floor))
    return statistics.median(mine), statistics.median(floor), ratio


def peak_kb(argv, stdin):
    with open(stdin) as f:
        out = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, stdin=f, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True).stderr
    return int(out.strip().splitlines()[-1])


commands = [
    ("groupstat, largest", [gs], largest, largest),
    ("C++ reader, largest", [reader], largest, largest),
    ("datamash, largest", ["datamash", "mean", "1", "sstdev", "1", "mode", "1"], column, column),
    ("awk table, largest", ["awk", "-v", "start=-32768", "-v", "width=65536", "-v", "classes=20", "-f", awk],
     column, column),
    ("groupstat, sample", [gs], sample, sample),
    ("groupstat, half", [gs], half, half),
]
results = {name: paired(argv, stdin, wc_in) for name, argv, stdin, wc_in in commands}
gs_ms = {size: results[f"groupstat, {size}"][0] for size in ("largest", "half", "sample")}
print(f"{runs} paired runs each, after 20 warm-ups; times from spawn to exit")
print(f"{'command':<22}{'median ms':>10}{'wc -w ms':>10}{'x wc -w':>9}{'groupstat / it':>16}")
for name, (ms, wc_ms, ratio) in results.items():
    size = name.split(", ")[1]
    print(f"{name:<22}{ms:>10.2f}{wc_ms:>10.2f}{ratio:>9.2f}{gs_ms[size] / ms:>16.2f}")

# Beyond start-up (the sample's time), twice the observations should cost at most twice as much.
growth = (gs_ms["largest"] - gs_ms["sample"]) / (gs_ms["half"] - gs_ms["sample"])
print(f"groupstat beyond start-up: 32767 observations cost {growth:.2f}x what 16383 do")
gs_kb, wc_kb = peak_kb([gs], largest), peak_kb(["wc", "-w"], largest)
print(f"peak memory, largest: groupstat {gs_kb} KB, wc -w {wc_kb} KB ({gs_kb / wc_kb:.2f}x)")

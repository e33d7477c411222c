"""Paired timing of the data modes for tools/compare: 10^7 observations of one decimal
(about 60 MB), from a file and from a pipe, each run alternately with `wc -w` on the same
bytes; medians, the median of the paired ratios and peak memory.
usage: data_times.py WORKDIR RUNS GROUPSTAT"""
import os
import random
import statistics
import subprocess
import sys
import time

work, runs, gs = sys.argv[1], int(sys.argv[2]), sys.argv[3]
data = f"{work}/observations.txt"
rng = random.Random(7)
with open(data, "w") as f:
    f.write("\n".join(f"{rng.gauss(500, 100):.1f}" for _ in range(10 ** 7)) + "\n")
awk_program = ("{ s += $1; q += $1 * $1; c[int($1 / 5)]++ } "
               "END { m = s / NR; print NR, m, sqrt((q - s * m) / (NR - 1)); for (k in c) print k * 5, c[k] }")


def run_once(argv):
    start = time.perf_counter_ns()
    subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return (time.perf_counter_ns() - start) / 1e6


def paired(argv, floor_argv):
    run_once(argv)
    run_once(floor_argv)
    mine, floor = [], []
    for _ in range(runs):
        mine.append(run_once(argv))
        floor.append(run_once(floor_argv))
    return statistics.median(mine), statistics.median(floor), statistics.median(m / f for m, f in zip(mine, floor))


def peak_kb(argv):
    out = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         text=True).stderr
    return int(out.strip().splitlines()[-1])


wc = ["wc", "-w", data]
wc_pipe = ["sh", "-c", f"cat '{data}' | wc -w"]
commands = [
    ("--width 5, file", [gs, "--width", "5", "--tsv", data], wc),
    ("--classes sturges, file", [gs, "--classes", "sturges", "--tsv", data], wc),
    ("--width 5, pipe", ["sh", "-c", f"cat '{data}' | '{gs}' --width 5 --tsv"], wc_pipe),
    ("--classes sturges, pipe", ["sh", "-c", f"cat '{data}' | '{gs}' --classes sturges --tsv"], wc_pipe),
    ("datamash mean sstdev", ["sh", "-c", f"datamash mean 1 sstdev 1 < '{data}'"], wc),
    ("awk mean, sd, classes", ["awk", awk_program, data], wc),
]
results = {name: paired(argv, floor) for name, argv, floor in commands}
width_ms = results["--width 5, file"][0]
print(f"10^7 observations of one decimal ({os.path.getsize(data) / 1e6:.0f} MB), {runs} paired runs each")
print(f"{'command':<26}{'median ms':>10}{'wc -w ms':>10}{'x wc -w':>9}{'it / --width':>14}")
for name, (ms, wc_ms, ratio) in results.items():
    print(f"{name:<26}{ms:>10.0f}{wc_ms:>10.0f}{ratio:>9.2f}{ms / width_ms:>14.2f}")
for name, argv in (("--width 5", [gs, "--width", "5", "--tsv", data]),
                   ("--classes sturges", [gs, "--classes", "sturges", "--tsv", data])):
    print(f"peak memory, {name}: {peak_kb(argv)} KB")

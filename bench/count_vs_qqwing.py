#!/usr/bin/env python3
"""dolkamine-cli count against qqwing's solution count, side by side.

For each collection, each round runs, one after the other,
`dolkamine-cli count --jobs 1 FILE`, `dolkamine-cli count FILE` (one thread
per processor) and `qqwing --solve --count-solutions --one-line < FILE`, all
with their output thrown away, and times each whole process. The ratio is
taken per round (qqwing's time over ours in the same round), so that a
machine that speeds up or slows down between rounds moves both sides alike;
the medians and quartiles of those ratios are printed, for the wall-clock
time and for the processor time (user + system) of each process; on a busy
machine the second is the one to quote. qqwing counts every
solution on one thread; count stops at 2, which tells a unique puzzle just
the same (every puzzle of these sets is unique).

    cmake --preset release && cmake --build --preset release --target dolkamine-cli
    python3 bench/count_vs_qqwing.py [--rounds N] [--cli PATH] [FILE ...]

FILE defaults to the 9x9 mixed, 17-clue, top1465 and hardest sets of
bench/data/. qqwing comes from Debian's package of that name.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SETS = ["qq_mixed_1000.txt", "17clue_1000.txt", "top1465.txt", "forum_hardest_1106.txt"]


def timed(cmd, stdin_path=None):
    """The whole process's wall-clock time and processor time (user + system)."""
    with open(stdin_path or os.devnull, "rb") as stdin:
        start = time.perf_counter()
        child = subprocess.Popen(cmd, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{cmd[0]} failed with exit code {os.waitstatus_to_exitcode(status)}")
    return elapsed, usage.ru_utime + usage.ru_stime


def spread(values):
    q1, median, q3 = statistics.quantiles(values, n=4)
    return f"median {median:.2f} (quartiles {q1:.2f} .. {q3:.2f})"


def compare(cli, path, rounds):
    runs = {
        "count --jobs 1": lambda: timed([cli, "count", "--jobs", "1", path]),
        "count": lambda: timed([cli, "count", path]),
        "qqwing": lambda: timed(["qqwing", "--solve", "--count-solutions", "--one-line"], path),
    }
    for run in runs.values():  # warm the caches once
        run()
    times = {name: [] for name in runs}
    for _ in range(rounds):
        for name, run in runs.items():
            times[name].append(run())
    print(f"{rounds} rounds on {os.path.basename(path)}")
    for which, label in ((0, "wall-clock"), (1, "processor")):
        print(f" {label} time")
        for name, values in times.items():
            print(f"  {name:15s} {spread([v[which] * 1000 for v in values])} ms")
        for name in ("count --jobs 1", "count"):
            ratios = [q[which] / max(ours[which], 1e-4) for q, ours in zip(times["qqwing"], times[name])]
            print(f"  qqwing / {name:15s} {spread(ratios)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("files", nargs="*", default=[os.path.join(HERE, "data", f) for f in SETS])
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("--cli", default=os.path.join(HERE, "..", "build", "release", "src", "cli", "dolkamine-cli"))
    args = parser.parse_args()
    if not shutil.which("qqwing"):
        sys.exit("qqwing is not installed (apt-get install qqwing)")
    if not os.access(args.cli, os.X_OK):
        sys.exit(f"no dolkamine-cli at {args.cli}: build the release preset first")
    for path in args.files:
        compare(args.cli, path, args.rounds)


if __name__ == "__main__":
    main()

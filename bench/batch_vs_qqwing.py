#!/usr/bin/env python3
"""dolkamine-cli batch against qqwing on the same collection, side by side.

Each round runs, one after the other, `dolkamine-cli batch FILE` (one thread
per processor), `dolkamine-cli batch --jobs 1 FILE` and
`qqwing --solve --stats --count-solutions --one-line < FILE`, all with their
output thrown away, and times each whole process. The ratio is taken per
round (qqwing's time over ours in the same round), so that a machine that
speeds up or slows down between rounds moves both sides alike; the medians
and quartiles of those ratios are printed.

    ./build/release/src/cli/dolkamine-cli ... (build the release preset first)
    python3 bench/batch_vs_qqwing.py [--rounds N] [--cli PATH] [FILE]

FILE defaults to bench/data/qq_mixed_1000.txt. qqwing comes from Debian's
package of that name.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def timed(cmd, stdin_path=None):
    with open(stdin_path or os.devnull, "rb") as stdin:
        start = time.perf_counter()
        done = subprocess.run(cmd, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{cmd[0]} failed with exit code {done.returncode}")
    return elapsed


def spread(values):
    q1, median, q3 = statistics.quantiles(values, n=4)
    return f"median {median:.2f} (quartiles {q1:.2f} .. {q3:.2f})"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("file", nargs="?", default=os.path.join(HERE, "data", "qq_mixed_1000.txt"))
    parser.add_argument("--rounds", type=int, default=41)
    parser.add_argument("--cli", default=os.path.join(HERE, "..", "build", "release", "src", "cli", "dolkamine-cli"))
    args = parser.parse_args()
    if not shutil.which("qqwing"):
        sys.exit("qqwing is not installed (apt-get install qqwing)")
    if not os.access(args.cli, os.X_OK):
        sys.exit(f"no dolkamine-cli at {args.cli}: build the release preset first")

    runs = {
        "batch": lambda: timed([args.cli, "batch", args.file]),
        "batch --jobs 1": lambda: timed([args.cli, "batch", "--jobs", "1", args.file]),
        "qqwing": lambda: timed(["qqwing", "--solve", "--stats", "--count-solutions", "--one-line"], args.file),
    }
    for run in runs.values():  # warm the caches once
        run()
    times = {name: [] for name in runs}
    for _ in range(args.rounds):
        for name, run in runs.items():
            times[name].append(run())

    print(f"{args.rounds} rounds on {args.file}")
    for name, values in times.items():
        print(f"  {name:15s} {spread([v * 1000 for v in values])} ms")
    for name in ("batch", "batch --jobs 1"):
        ratios = [q / ours for q, ours in zip(times["qqwing"], times[name])]
        print(f"  qqwing / {name:15s} {spread(ratios)}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""dolkamine-cli generate against Solo (sgt-solo, Debian's sgt-puzzles), side by side.

For every case and every seed, one puzzle from each side, each a whole
process, one after the other (ours first, then Solo, then the next seed), both
bound to the same processors (taskset, two by default) and ours told to use as
many threads (--jobs). The seeds are fresh random numbers each run; Solo gets
its own through its "PARAMS#SEED" form. Printed per case: the median and the
worst time of each side and the ratios (Solo's over ours: above 1, we are
faster).

The cases: 16x16 with the diagonal rule at five stars against Solo's X rule
at its top level but one, extreme (4x4xde); 16x16 without the rule and 9x9 at
every star level against Solo's nearest level (one star trivial, two basic,
three intermediate, four advanced, five extreme). Solo keeps its default
symmetry (a half turn), ours its default (none).

    cmake --preset release && cmake --build --preset release --target dolkamine-cli
    python3 bench/gen_vs_solo.py [--seeds N] [--cpus 0,1] [--case diag16] [--cli PATH]

--case picks cases by name (diag16, 16x16/1 .. 16x16/5, 9x9/1 .. 9x9/5;
repeat it for several, a bare 16x16 or 9x9 takes every level of the size).
A request of ours that ends without a puzzle (its time budget) is counted
with its time and told.
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOLO_LEVELS = {1: "t", 2: "b", 3: "i", 4: "a", 5: "e"}


def cases():
    out = [("diag16", ["--size", "16", "--diagonal", "--stars", "5"], "4x4xde")]
    for size, solo in (("16", "4x4"), ("9", "3x3")):
        for stars in range(1, 6):
            out.append((f"{size}x{size}/{stars}", ["--size", size, "--stars", str(stars)], solo + "d" + SOLO_LEVELS[stars]))
    return out


def timed(cmd):
    start = time.perf_counter()
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return time.perf_counter() - start, done


def wanted(name, picks):
    if not picks:
        return True
    return any(name == p or name.split("/")[0] == p for p in picks)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seeds", type=int, default=11)
    parser.add_argument("--cpus", default="0,1", help="the processors both sides run on (taskset -c)")
    parser.add_argument("--case", action="append", default=[])
    parser.add_argument("--cli", default=os.path.join(HERE, "..", "build", "release", "src", "cli", "dolkamine-cli"))
    parser.add_argument("--solo", default=shutil.which("sgt-solo") or "/usr/games/sgt-solo")
    args = parser.parse_args()
    if not os.access(args.solo, os.X_OK):
        sys.exit("sgt-solo is not installed (apt-get install sgt-puzzles)")
    if not os.access(args.cli, os.X_OK):
        sys.exit(f"no dolkamine-cli at {args.cli}: build the release preset first")
    if not shutil.which("taskset"):
        sys.exit("taskset is missing (util-linux)")
    jobs = str(len(args.cpus.split(",")))
    pin = ["taskset", "-c", args.cpus]
    draw = random.SystemRandom()

    rows = []
    for name, ours_args, solo_params in cases():
        if not wanted(name, args.case):
            continue
        ours, solo, failed = [], [], []
        for _ in range(args.seeds):
            seed = draw.randrange(1, 2**31)
            t, done = timed(pin + [args.cli, "generate", *ours_args, "--seed", str(seed), "--jobs", jobs])
            if done.returncode != 0:
                failed.append(f"seed {seed}: exit {done.returncode}: {done.stderr.decode(errors='replace').strip()}")
            ours.append(t)
            t, done = timed(pin + [args.solo, "--generate", "1", f"{solo_params}#{seed}"])
            if done.returncode != 0 or not done.stdout.strip():
                sys.exit(f"sgt-solo failed on {solo_params}#{seed}: {done.stderr.decode(errors='replace')}")
            solo.append(t)
        rows.append((name, solo_params, ours, solo, failed))
        print_row(rows[-1])
        sys.stdout.flush()

    print(f"\n{args.seeds} seeds per case, processors {args.cpus}, ours with --jobs {jobs}; times in seconds")
    print(f"{'case':10s} {'Solo':8s} {'ours median':>11s} {'worst':>7s} {'Solo median':>11s} {'worst':>7s}"
          f" {'median ratio':>12s} {'worst ratio':>11s}")
    for row in rows:
        name, solo_params, ours, solo, failed = row
        om, ow, sm, sw = statistics.median(ours), max(ours), statistics.median(solo), max(solo)
        print(f"{name:10s} {solo_params:8s} {om:11.3f} {ow:7.3f} {sm:11.3f} {sw:7.3f} {sm / om:12.2f} {sw / ow:11.2f}")
    for name, _, _, _, failed in rows:
        for line in failed:
            print(f"{name}: no puzzle: {line}")


def print_row(row):
    name, solo_params, ours, solo, failed = row
    print(f"{name} vs {solo_params}: ours " + " ".join(f"{t:.3f}" for t in ours))
    print(f"{' ' * len(name)}    {' ' * len(solo_params)}  Solo " + " ".join(f"{t:.3f}" for t in solo))
    if failed:
        print(f"  {len(failed)} without a puzzle")


if __name__ == "__main__":
    main()

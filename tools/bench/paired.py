#!/usr/bin/env python3
"""Paired whole-process runs of quillet-convert and a peer pinyin library.

    tools/bench/paired.py [--build build] [--pairs 11] [--chars 1000000] [--old OTHER_BINARY]
                          [--layout pinyin-hanzi|pinyin]

Builds the inputs in a temporary folder (the table generator's annotated sentences without their
marks, repeated to length, and one short line), installs the peer (tools/bench/peer, pinned in its package-lock.json) when
it is missing, then runs the commands of each case in turn, A B A B ..., so that both see the
same phase of a machine whose speed drifts (with --old, another quillet-convert takes part as a
third command). Prints the median wall time, CPU time (user + system) and peak resident memory of
each command, and the median of the paired ratios against the peer.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PEER = os.path.join(ROOT, "tools", "bench", "peer")
PROSE = os.path.join(ROOT, "tools", "tablegen", "data", "cpp-dev", "dev.sent")


def prose_of_length(n):
    with open(PROSE, encoding="utf-8") as f:
        prose = f.read().replace("\u2581", "")
    text = (prose * (n // len(prose) + 1))[:n]
    return text


def run_once(argv, stdin_path):
    """Runs argv with stdin from a file and stdout to /dev/null; returns wall s, cpu s, peak MB."""
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as devnull:
        start = time.perf_counter()
        proc = subprocess.Popen(argv, stdin=stdin, stdout=devnull)
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{argv[0]} failed with status {status}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--pairs", type=int, default=11)
    ap.add_argument("--chars", type=int, default=1_000_000)
    ap.add_argument("--old", help="another quillet-convert to run alongside")
    ap.add_argument("--layout", default="pinyin-hanzi")
    args = ap.parse_args()

    convert = os.path.join(args.build, "cli", "quillet-convert")
    if not os.path.isdir(os.path.join(PEER, "node_modules")):
        subprocess.run(["npm", "install", "--no-audit", "--no-fund", "--silent"], cwd=PEER,
                       check=True)
    peer = ["node", os.path.join(PEER, "convert.mjs")]
    peer_name = "node + @napi-rs/pinyin"
    commands = {"quillet-convert": [convert, "--layout", args.layout], peer_name: peer}
    if args.old:
        commands["old quillet-convert"] = [args.old, "--layout", args.layout]

    with tempfile.TemporaryDirectory() as tmp:
        cases = {}
        for name, text in (("1 line", "中华人民共和国成立了，我们一起去银行。\n"),
                           (f"{args.chars:,} chars", prose_of_length(args.chars))):
            path = os.path.join(tmp, f"case{len(cases)}.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            cases[name] = path

        for name, path in cases.items():
            results = {who: [] for who in commands}
            for _ in range(args.pairs):
                for who, argv in commands.items():
                    results[who].append(run_once(argv, path))
            print(f"{name} ({args.pairs} pairs, medians)")
            for who, runs in results.items():
                wall, cpu, rss = (statistics.median(r[i] for r in runs) for i in range(3))
                print(f"  {who:24} wall {wall * 1000:8.1f} ms  cpu {cpu * 1000:8.1f} ms  "
                      f"peak {rss:6.1f} MB")
            for who in commands:
                if who == peer_name:
                    continue
                pairs = list(zip(results[who], results[peer_name]))
                wall = statistics.median(a[0] / b[0] for a, b in pairs)
                cpu = statistics.median(a[1] / b[1] for a, b in pairs)
                print(f"  paired ratio {who} / {peer_name}: wall {wall:.2f}, cpu {cpu:.2f}")


if __name__ == "__main__":
    main()

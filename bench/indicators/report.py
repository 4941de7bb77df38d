"""Report of compare.sh: for every run (quiet or loaded, unpinned or pinned) and indicator, the
medians of ours, of the peer's plain C++ loop and of TA-Lib C over the rounds, and the ratios of
ours to each, round by round: their median with the lowest and highest round."""

import glob
import json
import os
import sys

out = sys.argv[1]
MODES = {
    "quiet": "quiet, unpinned",
    "quiet-pinned": "quiet, pinned to one CPU",
    "load": "under bench/load, unpinned",
    "load-pinned": "under bench/load, pinned to one CPU",
}


def median(values):
    ordered = sorted(values)
    n = len(ordered)
    return ordered[n // 2] if n % 2 else (ordered[n // 2 - 1] + ordered[n // 2]) / 2


def times(values):
    return f"{median(values):.2f} ({min(values):.2f}–{max(values):.2f})" if values else "-"


def ratio(values):
    return f"**{median(values):.2f}** ({min(values):.2f}–{max(values):.2f})" if values else "-"


def rounds(path, suffix):
    """{indicator: [(ours, plain, talib or None) per round]} for the counters ending in suffix."""
    found = {}
    for b in json.load(open(path))["benchmarks"]:
        if "ours" + suffix not in b:
            continue
        name = b["name"].split("/round:")[0]
        found.setdefault(name, []).append((b["ours" + suffix], b.get("plain" + suffix), b.get("talib" + suffix)))
    return found


def table(data):
    print("| indicator | ours (Python → Quendle) | C++ loop | TA-Lib C | ours / C++ loop | ours / TA-Lib C |")
    print("|---|---|---|---|---|---|")
    for ind, rows in data.items():
        ours = [r[0] for r in rows]
        plain = [r[1] for r in rows if r[1]]
        talib = [r[2] for r in rows if r[2]]
        to_plain = [r[0] / r[1] for r in rows if r[1]]
        to_talib = [r[0] / r[2] for r in rows if r[2]]
        print(f"| {ind} | {times(ours)} | {times(plain)} | {times(talib)} | {ratio(to_plain)} | {ratio(to_talib)} |")
    print()


paths = {os.path.basename(p)[:-5]: p for p in glob.glob(os.path.join(out, "*.json"))}
print("# Indicators on 1,000,000 bars: ours through Python beside the peer's loops, in one process\n")
print("Milliseconds per call: the median of the rounds' medians (lowest–highest round). Ratio = ours /"
      " peer within each round: the median over the rounds in bold, the lowest–highest round in brackets.\n")
for mode in [m for m in MODES if m in paths] + sorted(set(paths) - set(MODES)):
    wall = rounds(paths[mode], "_ms")
    count = max((len(v) for v in wall.values()), default=0)
    print(f"## {MODES.get(mode, mode)} ({count} rounds)\n")
    print("Wall time per call:\n")
    table(wall)
    print("Processor time of the calling thread per call (leaves out waiting for a processor):\n")
    table(rounds(paths[mode], "_cpu_ms"))
agreement = os.path.join(out, "agreement-ours.tsv")
if os.path.exists(agreement):
    print("Agreement with the peer's long-double reference, every bar (oldest is bar 0):\n")
    print("| output | max difference where they agree | our first bar | the reference's first bar | agree from bar |")
    print("|---|---|---|---|---|")
    for line in open(agreement):
        if not line.startswith("#"):
            print("| " + " | ".join(line.rstrip("\n").split("\t")) + " |")


def by_round(mode_path):
    """Every round of a run: ours / the plain loop in processor time, the wall time in brackets,
    then the highest round of ours / TA-Lib C."""
    cpu = rounds(mode_path, "_cpu_ms")
    wall = rounds(mode_path, "_ms")
    count = max((len(v) for v in cpu.values()), default=0)
    print("| indicator | " + " | ".join(f"round {i + 1}" for i in range(count)) + " | every round ≤ 1.0 |")
    print("|---|" + "---|" * count + "---|")
    worst_talib = {}
    for ind, rows in cpu.items():
        cells, met = [], True
        for (o, p, t), (wo, wp, _) in zip(rows, wall[ind]):
            cells.append(f"{o / p:.2f} ({wo / wp:.2f})" if p else "-")
            met = met and bool(p) and o / p <= 1.0
            if t:
                worst_talib[ind] = max(worst_talib.get(ind, 0), o / t)
        print(f"| {ind} | " + " | ".join(cells) + f" | {'yes' if met else 'no'} |")
    print()
    if worst_talib:
        print("Highest round of ours / TA-Lib C in processor time: " +
              ", ".join(f"{k} {v:.2f}" for k, v in worst_talib.items()) + ".\n")
    waited = rounds(mode_path, "_waited")
    if any(o or p for rows in waited.values() for o, p, _ in rows):
        print("Calls that waited for a processor (wall time more than 0.2 ms beyond processor time), ours /"
              " the plain loop, of each one's calls in the round:\n")
        print("| indicator | " + " | ".join(f"round {i + 1}" for i in range(count)) + " |")
        print("|---|" + "---|" * count)
        for ind, rows in waited.items():
            print(f"| {ind} | " + " | ".join(f"{o:.0f} / {p:.0f}" if p is not None else f"{o:.0f} / -"
                                            for o, p, _ in rows) + " |")
        print()


print("# Round by round\n")
print("Ours / the plain C++ loop in the calling thread's processor time per round (the wall time in"
      " brackets); the last column says whether every round's processor time is at most the loop's.\n")
for mode in [m for m in MODES if m in paths] + sorted(set(paths) - set(MODES)):
    print(f"## {MODES.get(mode, mode)}\n")
    by_round(paths[mode])

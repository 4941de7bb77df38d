"""Report of compare.sh: per indicator, the median of ours, of the plain C++ loop and of TA-Lib C
in every round, the ratios, and their spread over the rounds."""

import glob
import json
import os
import sys

out = sys.argv[1]
rounds = sorted(glob.glob(os.path.join(out, "ours-*.json")))
ours, cpp, talib = {}, {}, {}
for path in rounds:
    n = path.rsplit("-", 1)[1].split(".")[0]
    for b in json.load(open(path))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            ours.setdefault(b["run_name"], []).append(b["real_time"])
    for line in open(os.path.join(out, f"peer-{n}.tsv")):
        if line.startswith("#"):
            continue
        impl, ind, _, _, median = line.split("\t")[:5]
        if impl == "cpp":
            cpp.setdefault(ind, []).append(float(median))
        elif impl == "talib-c":
            talib.setdefault(ind, []).append(float(median))


def span(values):
    return f"{min(values):.2f}–{max(values):.2f}"


print(f"# Indicators on 1,000,000 bars: ours through Python beside the peer ({len(rounds)} rounds)\n")
print("Milliseconds per call, median of each round (lowest–highest over the rounds); ratio = ours / peer"
      " per round (lowest–highest).\n")
print("| indicator | ours (Python → Quendle) | C++ loop | TA-Lib C | ours / C++ loop | ours / TA-Lib C |")
print("|---|---|---|---|---|---|")
for ind, times in ours.items():
    c, t = cpp.get(ind, []), talib.get(ind, [])
    r_c = [o / p for o, p in zip(times, c)]
    r_t = [o / p for o, p in zip(times, t)]
    print(f"| {ind} | {span(times)} | {span(c) if c else '-'} | {span(t) if t else '-'} | "
          f"{span(r_c) if r_c else '-'} | {span(r_t) if r_t else '-'} |")
agreement = os.path.join(out, "agreement-ours.tsv")
if os.path.exists(agreement):
    print("\nAgreement with the peer's long-double reference (from bar 1,000):\n")
    print("| output | max difference | first bar |")
    print("|---|---|---|")
    for line in open(agreement):
        if not line.startswith("#"):
            print("| " + " | ".join(line.rstrip("\n").split("\t")) + " |")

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


def ratio(values):
    """The median ratio with its range over the rounds."""
    if not values:
        return "-"
    ordered = sorted(values)
    middle = ordered[len(ordered) // 2] if len(ordered) % 2 else (ordered[len(ordered) // 2 - 1] + ordered[len(ordered) // 2]) / 2
    return f"**{middle:.2f}** ({span(values)})"


print(f"# Indicators on 1,000,000 bars: ours through Python beside the peer ({len(rounds)} rounds)\n")
print("Milliseconds per call: the lowest–highest of the rounds' medians. Ratio = ours / peer within each round:"
      " the median over the rounds in bold, the lowest–highest in brackets.\n")
print("| indicator | ours (Python → Quendle) | C++ loop | TA-Lib C | ours / C++ loop | ours / TA-Lib C |")
print("|---|---|---|---|---|---|")
for ind, times in ours.items():
    c, t = cpp.get(ind, []), talib.get(ind, [])
    r_c = [o / p for o, p in zip(times, c)]
    r_t = [o / p for o, p in zip(times, t)]
    print(f"| {ind} | {span(times)} | {span(c) if c else '-'} | {span(t) if t else '-'} | "
          f"{ratio(r_c)} | {ratio(r_t)} |")
agreement = os.path.join(out, "agreement-ours.tsv")
if os.path.exists(agreement):
    print("\nAgreement with the peer's long-double reference (from bar 1,000):\n")
    print("| output | max difference | first bar |")
    print("|---|---|---|")
    for line in open(agreement):
        if not line.startswith("#"):
            print("| " + " | ".join(line.rstrip("\n").split("\t")) + " |")

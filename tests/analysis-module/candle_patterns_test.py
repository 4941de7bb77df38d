"""The candle patterns of the chart's analysis module Hexlow: the candle-pattern indicator's lines
(one per pattern group) and the names getcandlename gives a bar agree on every bar of the
installation's sample prices, and the patterns of two candles are named."""

import csv
import os
import unittest

import Quendle as q
import Hexlow as hx

PRICES = os.path.join(os.path.dirname(__file__), "..", "..", "dist", "Data", "Chart", "table.csv")
MARKED = {"Doji", "WhiteMarubozu", "BlackMarubozu", "Hammer", "BullishEngulfing", "ShootingStar", "BearishEngulfing"}


def series(values):
    s = q.array(len(values))
    s.data = [float(v) for v in values]
    return s


def tokens(names):
    return [(t[:-1], int(t[-1])) for t in names.split(", ") if t]


class CandlePatternTest(unittest.TestCase):
    def test_names_of_one_and_two_candles(self):
        cases = (
            # open, low, high, close, then the bar before: open, low, high, close
            ((98, 97, 106, 105), (104, 99, 105, 100), "WhiteCandle1, BullishEngulfing3, "),
            ((98, 97, 106, 105), (), "WhiteCandle1, "),
            ((105, 97, 106, 98), (100, 99, 105, 104), "BlackCandle2, BearishEngulfing4, "),
            ((100, 95, 105, 100.5), (), "WhiteCandle1, Doji1, "),
            ((100, 90, 102.5, 102), (), "WhiteCandle1, Hammer3, "),
            ((100, 100, 100, 100), (), "Doji1, "),
        )
        for bar, before, want in cases:
            with self.subTest(bar=bar, before=before):
                self.assertEqual(hx.getcandlename(*bar, *before), want)

    def test_the_lines_arrows_and_the_names_agree_on_every_sample_bar(self):
        with open(PRICES, newline="") as f:
            rows = [{k: float(v) for k, v in row.items()} for row in csv.DictReader(f)]  # newest first
        o, h, l, c = (series([row[k] for row in rows]) for k in ("OPEN", "HIGH", "LOW", "CLOSE"))
        lines = {g: hx.CANDLEPATTERN(o, h, l, c, g) for g in (1, 2, 3, 4)}
        seen = set()
        for d, row in enumerate(rows):
            before = rows[d + 1] if d + 1 < len(rows) else None
            args = [row[k] for k in ("OPEN", "LOW", "HIGH", "CLOSE")]
            if before:
                args += [before[k] for k in ("OPEN", "LOW", "HIGH", "CLOSE")]
            named = tokens(hx.getcandlename(*args))
            seen.update(name for name, _ in named)
            groups = {group for name, group in named if name in MARKED}
            for g, line in lines.items():
                marked = d < len(line) and line.get(d) >= 0.5
                if d + 1 < len(rows):
                    self.assertEqual(marked, g in groups, f"bar {d} group {g}: {named}")
                else:  # the lines of the two-candle groups do not reach the oldest bar
                    self.assertTrue(not marked or g in groups, f"bar {d} group {g}: {named}")
        self.assertTrue({"BullishEngulfing", "BearishEngulfing", "Doji"} <= seen, seen)


if __name__ == "__main__":
    unittest.main()

"""The analysis module Quendle: the ChartData type, its functions against the plain-Python
reference, and the loaders."""

import math
import os
import random
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import Quendle as q  # noqa: E402
import reference as ref  # noqa: E402

M = ref.MISSING


def series(values):
    """A series of the values, newest first."""
    s = q.array(len(values))
    s.data = [float(v) for v in values]
    return s


def shifted(values, first):
    """The values one after another behind `first` newest positions that carry no value."""
    return series(list(values) + [0.0] * first)[-first]


def same(got, want, tolerance=1e-9):
    if want == M or got == M:
        return struct.pack("<d", got) == struct.pack("<d", want)
    if isinstance(want, float) and math.isnan(want):
        return math.isnan(got)
    return abs(got - want) <= tolerance * max(1.0, abs(want))


class Case(unittest.TestCase):
    def assertSeries(self, s, want, tolerance=1e-9, what=""):
        got = s.data
        self.assertEqual(len(got), len(want), what)
        for i, (g, w) in enumerate(zip(got, want)):
            self.assertTrue(same(g, w, tolerance), f"{what} position {i}: {g!r} != {w!r}")


class TypeTest(Case):
    def test_repr_str_and_creation(self):
        self.assertEqual(repr(q.array(3)), "ChartData : [0,0,0]")
        self.assertEqual(repr(q.array(2, 1.5)), "ChartData : [1.5,1.5]")
        self.assertEqual(repr(q.array(0)), "ChartData : []")
        self.assertEqual(str(q.array(3)), "0")
        self.assertEqual(repr(q.array(2, 1.5)[1]), "ChartData : [1.5]")
        self.assertEqual(len(q.array(-4)), 0)
        self.assertEqual(type(q.c).__name__, "ChartData")
        with self.assertRaises(TypeError):
            type(q.c)()

    def test_arithmetic_with_numbers_and_series(self):
        s = series([1, 2, 0])
        self.assertSeries(s + 2, [3, 4, 2])
        self.assertSeries(2 + s, [3, 4, 2])
        self.assertSeries(10 - s, [9, 8, 10])
        self.assertSeries(s * 2.5, [2.5, 5, 0])
        self.assertSeries(1.0 / s, [1, 0.5, 0.0])
        self.assertSeries(s / 0, [0, 0, 0])
        self.assertSeries(s + True, [1, 2, 0])  # bool counts as 0.0
        self.assertSeries(s + None, [1, 2, 0])
        self.assertSeries(s ** 2, [1, 4, 0])
        self.assertSeries(-s, [-1, -2, 0])
        self.assertSeries(abs(series([-1, 2])), [1, 2])
        self.assertSeries(s + 2 ** 70, [2.0 ** 70] * 3)

    def test_two_series_take_the_shorter_length_and_later_first_value(self):
        a = series([1, 2, 3, 4, 5])
        b = shifted([10, 20], 1)  # [missing, 10, 20]
        r = a + b
        self.assertEqual(len(r), 3)
        self.assertSeries(r, [M, 12, 23])

    def test_comparisons_and_logic(self):
        a, b = series([1, 2, 3]), series([3, 2, 1])
        self.assertSeries(a < b, [1, 0, 0])
        self.assertSeries(a <= b, [1, 1, 0])
        self.assertSeries(a == b, [0, 1, 0])
        self.assertSeries(a != b, [1, 0, 1])
        self.assertSeries(a > 1, [0, 1, 1])
        self.assertSeries(2 >= a, [1, 1, 0])
        self.assertSeries(series([1, 1]) & 0.9, [0, 0])
        self.assertSeries(series([0.99999999995, 0]) & series([1, 1]), [1, 0])
        self.assertSeries(series([0, 1]) | 0, [0, 1])
        self.assertSeries(~series([0, 1, 0.5]), [1, 0, 1])
        with self.assertRaises(TypeError):
            int(a)  # Python 3's int() must give an int

    def test_int_slot_truncates_every_element_into_a_new_series(self):
        s = shifted([2.7, -2.7, 0.99999999995, -0.5], 1)  # [missing, 2.7, -2.7, 0.99999999995, -0.5]
        r = type(s).__int__(s)
        self.assertEqual(type(r).__name__, "ChartData")
        self.assertSeries(r, [M, 2, -2, 1, 0])
        self.assertSeries(r[-1], [M, M, 2, -2, 1], what="keeps the first valid position")
        self.assertSeries(s, [M, 2.7, -2.7, 0.99999999995, -0.5], what="the source is unchanged")

    def test_shift_by_subscript(self):
        s = series([10, 20, 30])
        self.assertSeries(s[1], [20, 30])
        self.assertSeries(s[-1], [M, 10, 20])
        self.assertSeries(s[5], [])
        self.assertSeries(s[-1][-1], [M, M, 10])
        for far in (2 ** 63 - 1, 10 ** 12):
            self.assertSeries(s[far], [])
            self.assertSeries(s[-far], [M, M, M])
        self.assertSeries(s[-2 ** 63], [M, M, M])
        with self.assertRaises(TypeError):
            s[0:2]
        with self.assertRaises(TypeError):
            s["a"]

    def test_element_access_and_length(self):
        s = series([1, 2, 3])
        self.assertEqual(len(s), 3)
        self.assertEqual(s.get(2), 3.0)
        s.set(0, 7.0)
        self.assertEqual(s.get(0), 7.0)
        for bad in (3, -1):
            with self.assertRaises(TypeError):
                s.get(bad)
            with self.assertRaises(TypeError):
                s.set(bad, 1.0)
        s[1] = 9
        s[7] = 9  # past the end: ignored
        s[0:1] = 5  # slices are ignored
        self.assertSeries(s, [7, 9, 3])
        t = shifted([1, 2], 1)
        t[0] = 5  # no value there: ignored
        self.assertSeries(t, [M, 1, 2])
        s.SetLen(2)
        self.assertEqual(len(s), 2)
        s.data = [1, 2, 3, 4]
        self.assertSeries(s, [1, 2, 3, 4])
        with self.assertRaises(TypeError):
            s.data = (1, 2)
        with self.assertRaises(AttributeError):
            s.other = 1
        with self.assertRaises(AttributeError):
            s.missing


    def test_sizes_beyond_the_bound_raise_memory_error_and_change_nothing(self):
        s = series([1, 2, 3])
        for make in (lambda: q.array(2**31 - 1), lambda: q.array(2**24 + 1, 1.0),
                     lambda: s.SetLen(2**31 - 1), lambda: s.SetLen(2**24 + 1)):
            with self.assertRaises(MemoryError):
                make()
        self.assertSeries(s, [1, 2, 3])
        self.assertEqual(len(q.array(2**24)), 2**24)
    def test_module_is_made_once_with_its_series(self):
        import importlib
        again = importlib.import_module("Quendle")
        self.assertIs(again, q)
        for name in "ohlcvmdt":
            self.assertEqual(type(getattr(q, name)).__name__, "ChartData")
        self.assertEqual(q._code_, "")


class ElementFunctionTest(Case):
    def test_positional_functions(self):
        self.assertSeries(q.max(3, 5), [5])
        self.assertSeries(q.iff(series([1, 0, 0.99999999995]), 10, 20), [10, 20, 10])
        self.assertSeries(q.iff(True, 10, 20), [20])
        a = shifted([1, 9], 2)  # length 4, first 2
        b = series([5, 5, 5, 5, 5, 5])
        r = q.max(a, b)
        self.assertEqual(len(r), 4)
        self.assertSeries(r, [5, 5, 5, 9])  # the positions before the first value are computed too
        self.assertSeries(q.min(series([1, 7]), 4), [1, 4])
        self.assertSeries(q.max3(1, series([5, 0]), 3), [5, 3])
        self.assertSeries(q.min3(series([2, 9]), 4, series([3, 1])), [2, 1])

    def test_mathematics(self):
        self.assertEqual(q.sqrt(4), 2.0)
        r = q.sqrt(series([4, -1]))
        self.assertEqual(r.get(0), 2.0)
        self.assertTrue(math.isnan(r.get(1)))
        self.assertEqual(q.log(0), -math.inf)
        self.assertAlmostEqual(q.floor(1.239, 2), 1.23)
        self.assertAlmostEqual(q.floor(123.4, -1), 120.0)
        self.assertSeries(q.pow(series([2, 3]), 2), [4, 9])
        for name, f in [("log10", math.log10), ("sin", math.sin), ("cos", math.cos), ("tan", math.tan),
                        ("atan", math.atan)]:
            self.assertAlmostEqual(getattr(q, name)(0.5), f(0.5))
            self.assertSeries(getattr(q, name)(shifted([0.5], 1)), [M, f(0.5)], what=name)

    def test_crossings(self):
        self.assertSeries(q.cross(series([3, 1]), series([2, 2])), [1.0])
        self.assertSeries(q.crossover(series([3, 1]), series([2, 2])), [1.0])
        self.assertSeries(q.crossunder(series([3, 1]), series([2, 2])), [0.0])
        self.assertSeries(q.crossunder(series([1, 3]), series([2, 2])), [1.0])
        self.assertSeries(q.cross(series([5]), series([1])), [])
        self.assertSeries(q.cross(series([3, 2]), 2), [0.0])  # strict
        self.assertSeries(q.cross(2, series([1, 3])), [1.0])
        rng = random.Random(7)
        a = [rng.uniform(0, 10) for _ in range(200)]
        b = [rng.uniform(0, 10) for _ in range(150)]
        self.assertSeries(q.cross(series(a), series(b)), ref.cross(a, b))
        with self.assertRaises(TypeError):
            q.cross(1, 2)

    def test_crossing_edges(self):
        """A NaN or an equal value never crosses; every length and missing lead around the eight
        results a step, a few longer than the reading ahead, with a level on either side."""
        rng = random.Random(11)
        for length in list(range(1, 21)) + [530, 541]:
            a = [rng.choice([1.0, 2.0, 3.0, 3.0, math.nan]) for _ in range(length)]
            b = [rng.choice([2.0, 2.0, 2.5, math.nan]) for _ in range(length)]
            level = [2.0] * length
            for first in (0, 1, 3, 6):
                lead = [M] * first
                what = f"{length} bars behind {first}"
                A, B = shifted(a, first), shifted(b, first)
                self.assertSeries(q.cross(A, B), lead + ref.cross(a, b), what=what)
                self.assertSeries(q.crossunder(A, B), lead + ref.cross(b, a), what=what)
                self.assertSeries(q.cross(A, 2.0), lead + ref.cross(a, level), what=what)
                self.assertSeries(q.cross(2.0, B), lead + ref.cross(level, b), what=what)


class WindowFunctionTest(Case):
    """Every window function against the reference on random data, with and without positions that
    carry no value, for windows from one bar to longer than the series."""

    def setUp(self):
        rng = random.Random(11)
        self.values = [round(rng.uniform(50, 150), 2) for _ in range(60)]

    def check(self, name, call, reference, windows=(1, 2, 5, 14, 59, 60), tolerance=1e-9):
        for first in (0, 3):
            x = [M] * first + self.values
            s = series(self.values) if first == 0 else shifted(self.values, first)
            for n in windows:
                want = reference(x, first, n)
                if n > len(x) - first and name in ("ma", "wma", "std", "corr"):
                    want = []
                self.assertSeries(call(s, n), want, tolerance, f"{name}({n}) first {first}")

    def test_averages_sums_and_deviation(self):
        self.check("ma", q.ma, ref.ma)
        self.check("wma", q.wma, ref.wma)
        self.check("std", q.std, ref.std, tolerance=1e-7)
        self.check("accum", q.accum, ref.accum, windows=(0, 1, 5, 60))
        self.check("cum", q.cum, ref.accum, windows=(0, 7))
        self.check("lowest", q.lowest, ref.lowest, windows=(0, 1, 5, 60))
        self.check("llv", q.llv, ref.lowest, windows=(0, 5))
        self.check("highest", q.highest, ref.highest, windows=(0, 1, 5, 60))
        self.check("hhv", q.hhv, ref.highest, windows=(0, 5))
        self.check("mid", q.mid, ref.mid, windows=(0, 1, 5, 60))
        self.check("hhvbars", q.hhvbars, ref.hhvbars, windows=(0, 1, 5, 60))
        self.check("llvbars", q.llvbars, ref.llvbars, windows=(0, 1, 5, 60))
        self.check("ema", q.ema, ref.ema, windows=(1, 3, 20))

    def test_window_extremes_with_ties_and_nans(self):
        """The extremes of each window and where they lie, with runs of equal values, signed zeros
        and NaNs (which count only as the newest bar of a window) among the bars."""
        rng = random.Random(5)
        self.values = [rng.choice([1.0, 2.0, 2.0, 3.0, -0.0, 0.0, math.nan]) for _ in range(300)]
        windows = (1, 2, 3, 7, 50, 299, 300, 301)
        for name, reference in (("highest", ref.highest), ("lowest", ref.lowest), ("mid", ref.mid),
                                ("hhvbars", ref.hhvbars), ("llvbars", ref.llvbars)):
            self.check(name, getattr(q, name), reference, windows)

    def test_correlation(self):
        rng = random.Random(3)
        other = [v + rng.uniform(-20, 20) for v in self.values]
        for n in (0, 2, 10, 60):
            want = ref.corr(self.values, other, 0, n)
            self.assertSeries(q.corr(series(self.values), series(other), n), want, 1e-7, f"corr({n})")
        self.assertSeries(q.corr(series([5, 5, 5]), series([1, 2, 3])), [0, 0, 0])
        self.assertSeries(q.corr(series([1, 2]), series([1, 2]), 3), [])

    def test_counters_and_states(self):
        x = self.values
        cond = [1 if v > 100 else 0 for v in x]
        cases = [
            ("barsince", q.barsince(series(cond)), ref.barsince(cond, 0)),
            ("highestbars", q.highestbars(series(x)), ref.highestbars(x, 0)),
            ("lowestbars", q.lowestbars(series(x)), ref.lowestbars(x, 0)),
            ("zigzag", q.zigzag(series(x), 5), ref.zigzag(x, 0, 5)),
            ("siggen", q.siggen(series(cond)), ref.siggen(cond, 0)),
            ("trend", q.trend(series(x)), ref.trend(x, 0)),
            ("reverse", q.reverse(series(x)), ref.reverse(x, 0)),
            ("ref", q.ref(series(x), 3), x[3:]),
            ("ref0", q.ref(series(x)), x),
            ("ref-2", q.ref(series(x), -2), [M, M] + x[:-2]),
        ]
        for name, got, want in cases:
            self.assertSeries(got, want, what=name)

    def test_worked_examples(self):
        cases = [
            (q.ma(series([1, 2, 3, 4]), 2), [1.5, 2.5, 3.5]),
            (q.ma(series([1, 2, 3, 4]), 5), []),
            (q.wma(series([3, 2, 1]), 3), [(9 + 4 + 1) / 6]),
            (q.ema(series([4, 2, 1]), 3), [2.75, 1.5, 1]),
            (q.lowest(series([5, 3, 4, 1])), [1, 1, 1, 1]),
            (q.lowest(series([5, 3, 4, 1]), 2), [3, 3, 1]),
            (q.accum(series([1, 2, 3])), [6, 5, 3]),
            (q.hhvbars(series([1, 3, 3]), 3), [1]),
            (q.barsince(series([1, 1, 0])), [1, 0, 1]),
            (q.highestbars(series([5, 1, 2])), [0, 1, 0]),
            (q.trend(series([2, 2, 1])), [0, 1]),
            (q.reverse(series([2, 1, 3])), [1]),
            (q.zigzag(series([110, 100]), 5), [1, 0]),
            (q.siggen(series([1, 1, 0, 0])), [0, 1, 0, 0]),
            (q.ref(series([10, 20, 30]), 1), [20, 30]),
            (q.ref(series([10, 20, 30]), -1), [M, 10, 20]),
        ]
        for i, (got, want) in enumerate(cases):
            self.assertSeries(got, want, what=f"example {i}")

    def test_parabolic_sar(self):
        rng = random.Random(5)
        close, price = [], 100.0
        for _ in range(300):
            price += rng.uniform(-2, 2)
            close.append(price)
        high = [c + rng.uniform(0, 1.5) for c in close]
        low = [c - rng.uniform(0, 1.5) for c in close]
        got = q.cppsar(series(close), series(high), series(low), 0.02, 0.2)
        self.assertGreater(len(got), 250)
        self.assertSeries(got, ref.sar(close, high, low, 0.02, 0.2))
        self.assertSeries(q.cppsar(series([1, 1, 1]), series([2, 2, 2]), series([0, 0, 0]), 0.02, 0.2), [])
        # High and low shorter than close: only the bars all three have are read.
        self.assertSeries(q.cppsar(series(close), series(high[:50]), series(low[:50]), 0.02, 0.2),
                          ref.sar(close[:50], high[:50], low[:50], 0.02, 0.2))

    def test_bad_arguments_and_odd_windows(self):
        for call in (lambda: q.ma(1, 2), lambda: q.ema([1], 2), lambda: q.std(series([1]), "a"),
                     lambda: q.corr(series([1]), 2), lambda: q.lowest(3), lambda: q.cppsar(1, 2, 3, 0.1, 0.2),
                     lambda: q.barsince(None), lambda: q.ref(series([1]), 1.5)):
            with self.assertRaises(TypeError):
                call()
        empty = q.array(0)
        for f in (q.siggen, q.highestbars, q.lowestbars, q.trend, q.reverse):
            self.assertEqual(len(f(empty)), 0)
        self.assertEqual(len(q.zigzag(empty, 5)), 0)
        self.assertEqual(len(q.lowest(empty)), 0)
        for f in (q.ma, q.wma, q.std):
            self.assertEqual(len(f(series([1, 2]), -1)), 0, f.__name__)
            # A window of no bars: len + 1 positions of 0 / 0, nothing read past the series.
            self.assertSeries(f(series([1, 2]), 0), [math.nan] * 3, what=f.__name__)
            self.assertSeries(f(shifted([1, 2], 1), 0), [M] + [math.nan] * 3, what=f.__name__)
            self.assertSeries(f(q.array(0), 0), [math.nan], what=f.__name__)
        self.assertEqual(len(q.accum(series([1, 2]), -3)), 0)
        self.assertEqual(len(q.hhvbars(series([1, 2]), -3)), 0)


class IndicatorTest(Case):
    """The one-pass indicators against their textbook definitions (oldest bar first)."""

    def setUp(self):
        rng = random.Random(17)
        price = 100.0
        self.close, self.high, self.low = [], [], []
        for _ in range(400):
            price *= math.exp(rng.gauss(0, 0.01))
            self.close.append(price)
            self.high.append(price * math.exp(abs(rng.gauss(0, 0.005))))
            self.low.append(price * math.exp(-abs(rng.gauss(0, 0.005))))

    def newest(self, values):
        return series(list(reversed(values)))

    def test_rsi_macd_bands_stochastic(self):
        c = self.newest(self.close)
        self.assertSeries(q.rsi(c, 14), ref.newest_first(ref.rsi(self.close, 14)), 1e-9, "rsi")
        for got, want, name in zip(q.macd(c, 12, 26, 9), ref.macd(self.close, 12, 26, 9), ("macd", "signal", "hist")):
            self.assertSeries(got, ref.newest_first(want), 1e-9, name)
        for got, want, name in zip(q.bbands(c, 20, 2), ref.bbands(self.close, 20, 2), ("mid", "up", "down")):
            self.assertSeries(got, ref.newest_first(want), 1e-9, name)
        for n, k, d in ((14, 3, 3), (5, 3, 1), (9, 1, 1), (10, 2, 4)):
            stoch = q.stoch(self.newest(self.high), self.newest(self.low), c, n, k, d)
            for got, want, name in zip(stoch, ref.stoch(self.high, self.low, self.close, n, k, d), ("%K", "%D")):
                self.assertSeries(got, ref.newest_first(want), 1e-9, f"{name} ({n}, {k}, {d})")

    def test_windows_beyond_any_series_give_empty_lines(self):
        c = self.newest(self.close)
        top = 2 ** 31 - 1
        for n, k, d in ((top, top, 1), (1, top, top), (top, 1, top)):
            self.assertEqual([len(line) for line in q.stoch(c, c, c, n, k, d)], [0, 0], (n, k, d))

    def test_stochastic_edges(self):
        """Period 1, series ending around the first full windows of %K and %D, highs equal to
        lows, and a NaN bar, which leaves every window that does not hold it as the textbook
        loop has it."""
        bars = len(self.close)
        flat = [round(self.close[i - i % 30]) for i in range(bars)]  # runs of 30 equal bars
        cases = [("period 1", bars, 1, 1, 1, None), ("period 1 averaged", bars - 1, 1, 3, 3, None),
                 ("highs equal lows", bars, 14, 3, 3, "flat"), ("NaN high", bars, 14, 3, 3, ("high", 101)),
                 ("NaN close", bars - 3, 5, 3, 1, ("close", 50)), ("NaN low", bars, 10, 2, 4, ("low", 77))]
        cases += [(f"{count} bars", count, n, k, d, None)
                  for n, k, d in ((14, 3, 3), (5, 2, 4), (1, 1, 3)) for count in range(n + k + d - 6, n + k + d + 2)
                  if count > 0]
        for what, count, n, k, d, change in cases:
            high, low, close = self.high[:count], self.low[:count], self.close[:count]
            if change == "flat":
                high = low = close = flat[:count]
            want = ref.stoch(high, low, close, n, k, d)
            spoilt = range(0)
            if isinstance(change, tuple):
                column, at = change
                spoilt = range(at, at + n + k + d - 2)  # the bars whose windows hold it
                values = {"high": high, "low": low, "close": close}
                values[column] = values[column][:at] + [math.nan] + values[column][at + 1:]
                high, low, close = values["high"], values["low"], values["close"]
            got = q.stoch(self.newest(high), self.newest(low), self.newest(close), n, k, d)
            for line, want_line, name in zip(got, want, ("%K", "%D")):
                expected = ref.newest_first(want_line)
                self.assertEqual(len(line), len(expected), f"{what}: {name}")
                for p, (g, w) in enumerate(zip(line.data, expected)):
                    if count - 1 - p not in spoilt:
                        self.assertTrue(same(g, w, 1e-11), f"{what}: {name} position {p}: {g!r} != {w!r}")

    def test_macd_edges(self):
        """Period 1, either average the longer, series ending around the first full windows (no
        signal, its seed alone, bars short of a block of four, one and two blocks, a block and bars
        after it), newest positions without a value, and a NaN bar, which every newer value carries
        as the textbook loop does."""
        cases = []
        for fast, slow, signal in ((1, 1, 1), (1, 2, 1), (2, 1, 3), (5, 3, 4), (12, 26, 9), (26, 12, 9)):
            full = max(fast, slow) + signal
            cases += [(count, fast, slow, signal, first, None)
                      for count in range(max(1, full - 3), full + 10) for first in (0, 3)]
            cases += [(200, fast, slow, signal, first, nan) for first in (0, 2) for nan in (0, full, 120, 199)]
        for count, fast, slow, signal, first, nan in cases:
            close = self.close[:count]
            if nan is not None:
                close = close[:nan] + [math.nan] + close[nan + 1:]
            values = list(reversed(close))
            s = series(values) if first == 0 else shifted(values, first)
            what = f"{count} bars, ({fast}, {slow}, {signal}), first {first}, NaN at {nan}"
            # A line covers the bars from its first full window on, the missing newest included.
            longest = max(fast, slow)
            lengths = (count + first - longest + 1,) + (count + first - longest - signal + 2,) * 2
            for got, want, length, name in zip(q.macd(s, fast, slow, signal), ref.macd(close, fast, slow, signal),
                                               lengths, ("macd", "signal", "hist")):
                self.assertSeries(got, ([M] * first + ref.newest_first(want))[:max(length, 0)], 1e-11,
                                  f"{name}: {what}")

    def test_flat_prices_and_short_series(self):
        flat = series([5.0] * 30)
        self.assertSeries(q.rsi(flat, 14), [0.0] * 16)
        self.assertSeries(q.stoch(flat, flat, flat, 5, 3, 3)[1], [0.0] * 22)
        short = series([1.0, 2.0])
        self.assertEqual(len(q.rsi(short, 14)), 0)
        self.assertEqual([len(r) for r in q.macd(short, 12, 26, 9)], [0, 0, 0])
        self.assertEqual([len(r) for r in q.bbands(short, 20, 2)], [0, 0, 0])
        with self.assertRaises(TypeError):
            q.rsi(short, 0)

    def test_missing_newest_positions_stay_missing(self):
        values = list(reversed(self.close[:60]))
        s = shifted(values, 2)
        self.assertSeries(q.rsi(s, 14), [M, M] + q.rsi(series(values), 14).data)


class LongSeriesTest(Case):
    """The averages and indicators over a few thousand bars against the textbook loops at every
    bar: across the points where running sums are taken afresh, for lengths of every remainder
    by four, and with newest positions that carry no value."""

    def setUp(self):
        rng = random.Random(29)
        price, self.close, self.high, self.low = 100.0, [], [], []
        for _ in range(2504):
            price *= math.exp(rng.gauss(0, 0.01))
            self.close.append(price)
            self.high.append(price * math.exp(abs(rng.gauss(0, 0.005))))
            self.low.append(price * math.exp(-abs(rng.gauss(0, 0.005))))

    def test_averages_match_the_plain_loops(self):
        for length in (2501, 2502, 2503, 2504):
            values = list(reversed(self.close[:length]))
            for first in (0, 3):
                x = [M] * first + values
                s = series(values) if first == 0 else shifted(values, first)
                what = f"{length} bars, first {first}"
                self.assertSeries(q.ma(s, 20), ref.ma(x, first, 20), 1e-11, f"ma {what}")
                self.assertSeries(q.ema(s, 20), ref.ema(x, first, 20), 1e-11, f"ema {what}")

    def test_indicators_match_the_plain_loops(self):
        for length in (2501, 2502, 2503, 2504):
            close = self.close[:length]
            c = series(list(reversed(close)))
            what = f"{length} bars"
            self.assertSeries(q.rsi(c, 14), ref.newest_first(ref.rsi(close, 14)), 1e-11, f"rsi {what}")
            for got, want, name in zip(q.macd(c, 12, 26, 9), ref.macd(close, 12, 26, 9), ("macd", "signal", "hist")):
                self.assertSeries(got, ref.newest_first(want), 1e-9, f"{name} {what}")
            for got, want, name in zip(q.bbands(c, 20, 2), ref.bbands(close, 20, 2), ("mid", "up", "down")):
                self.assertSeries(got, ref.newest_first(want), 1e-11, f"{name} {what}")
            high, low = self.high[:length], self.low[:length]
            stoch = q.stoch(series(list(reversed(high))), series(list(reversed(low))), c, 14, 3, 3)
            for got, want, name in zip(stoch, ref.stoch(high, low, close, 14, 3, 3), ("%K", "%D")):
                self.assertSeries(got, ref.newest_first(want), 1e-11, f"{name} {what}")


class LoaderTest(Case):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.folder.cleanup()

    def path(self, name):
        return os.path.join(self.folder.name, name)

    def test_csv_rows_newest_first(self):
        with open(self.path("p.csv"), "w") as f:
            f.write("2,10,12,9,11,100\n,skipped\n1,9,10,8,10,90\n")
        self.assertIsNone(q.loaddatacsv(self.path("p.csv")))
        self.assertSeries(q.d, [2, 1])
        self.assertSeries(q.o, [10, 9])
        self.assertSeries(q.c, [11, 10])
        self.assertSeries(q.v, [100, 90])
        with self.assertRaises(OSError):
            q.loaddatacsv(self.path("missing.csv"))
        self.assertSeries(q.d, [2, 1])  # a failed load changes nothing

    def write_dat(self, records, fields=3):
        data = struct.pack("<ii", len(records), fields) + b"\0" * 20 * fields
        for record in records:
            data += struct.pack("<%di" % fields, *record)
        with open(self.path("s.dat"), "wb") as f:
            f.write(data)
        return self.path("s.dat")

    def test_fromfile_aligns_records_with_the_dates(self):
        q.d.data = [3, 2, 1]
        path = self.write_dat([(1, 10, 100), (3, 30, 300)])
        self.assertSeries(q.fromfile(path, 2.0, 2), [600, 0, 200])
        self.assertSeries(q.fromfile(path, 1.0, 1), [30, 0, 10])
        # Records older than the oldest bar and newer than the newest are ignored.
        path = self.write_dat([(0, 1, 1), (2, 5, 5), (9, 7, 7)])
        self.assertSeries(q.fromfile(path, 1.0, 1), [0, 5, 0])
        self.assertIs(q.fromfile(self.path("none.dat"), 1.0, 1), False)
        with self.assertRaises(TypeError):
            q.fromfile(self.write_dat([(1,)], fields=1), 1.0, 1)  # a date without values
        with self.assertRaises(TypeError):
            q.fromfile(self.write_dat([(1, 2, 3)]), 1.0, 3)  # no such column
        with open(self.path("cut.dat"), "wb") as f:
            f.write(struct.pack("<ii", 5, 3) + b"\0" * 30)
        with self.assertRaises(TypeError):
            q.fromfile(self.path("cut.dat"), 1.0, 1)

    def test_setdata_views_only_memory_the_module_shows(self):
        q.c.data = [1.0, 2.0, 3.0]
        with self.assertRaises(TypeError):
            q.setdata("m", 4096, 3)  # an arbitrary address
        with self.assertRaises(TypeError):
            q.setdata("x", 0, 0)


if __name__ == "__main__":
    unittest.main()

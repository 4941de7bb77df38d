"""Plain-Python references for the analysis module, written from the textbook definitions.

Series are lists, newest bar first (position 0), as the module keeps them; MISSING marks the
positions a result has no value for. A window of n bars at position i is x[i:i + n].
"""

import math
import statistics

MISSING = -1.79769313486232e307


def truth(v):
    return math.trunc(v + 1e-10) != 0


def windowed(x, fv, n, f):
    """A result of len(x) - n + 1 positions: f of each window, missing before fv."""
    length = len(x) - n + 1
    return [MISSING if i < fv else f(x[i:i + n]) for i in range(max(length, 0))]


def ma(x, fv, n):
    return windowed(x, fv, n, lambda w: sum(w) / n)


def wma(x, fv, n):
    weights = list(range(n, 0, -1))
    return windowed(x, fv, n, lambda w: sum(a * b for a, b in zip(weights, w)) / (n * (n + 1) // 2))


def std(x, fv, n):
    return windowed(x, fv, n, statistics.pstdev)


def lowest(x, fv, n):
    if n == 0:
        return [MISSING if i < fv else min(x[i:]) for i in range(len(x))]
    return windowed(x, fv, n, min)


def highest(x, fv, n):
    if n == 0:
        return [MISSING if i < fv else max(x[i:]) for i in range(len(x))]
    return windowed(x, fv, n, max)


def accum(x, fv, n):
    if n == 0:
        return [MISSING if i < fv else sum(x[i:]) for i in range(len(x))]
    return windowed(x, fv, n, sum)


def mid(x, fv, n):
    return windowed(x, fv, max(n, 1), lambda w: (min(w) + max(w)) / 2)


def hhvbars(x, fv, n):
    return windowed(x, fv, max(n, 1), lambda w: w.index(max(w)))


def llvbars(x, fv, n):
    return windowed(x, fv, max(n, 1), lambda w: w.index(min(w)))


def corr(a, b, fv, n):
    length = min(len(a), len(b))
    a, b = a[:length], b[:length]
    if n == 0:
        out = []
        for i in range(length):
            if i < fv:
                out.append(MISSING)
                continue
            wa, wb = a[i:], b[i:]
            if len(set(wa)) < 2 or len(set(wb)) < 2:
                out.append(0.0)
            else:
                out.append(statistics.correlation(wa, wb))
        return out
    return [MISSING if i < fv else statistics.correlation(a[i:i + n], b[i:i + n]) for i in range(length - n + 1)]


def ema(x, fv, n):
    """Oldest element seeds the average; k = 2 / (n + 1)."""
    k = 2 / (n + 1)
    out = [MISSING] * len(x)
    if not x:
        return out
    out[-1] = x[-1]
    for i in range(len(x) - 2, fv - 1, -1):
        out[i] = k * x[i] + (1 - k) * out[i + 1]
    return out


def barsince(x, fv):
    out, c = [MISSING] * len(x), 0
    for i in range(len(x) - 1, fv - 1, -1):
        c = 0 if c > 0 and truth(x[i]) else c + 1
        out[i] = c
    return out


def highestbars(x, fv, better=lambda a, b: a > b):
    out = [MISSING] * len(x)
    best, count = x[-1], 0
    out[-1] = 0
    for i in range(len(x) - 2, fv - 1, -1):
        if better(x[i], best):
            best, count = x[i], 0
        else:
            count += 1
        out[i] = count
    return out


def lowestbars(x, fv):
    return highestbars(x, fv, lambda a, b: a < b)


def zigzag(x, fv, n):
    out, state = [MISSING] * len(x), 0
    out[-1] = 0
    for i in range(len(x) - 2, fv - 1, -1):
        t = (n * 0.01 + 1) * x[i + 1]
        state = 1 if x[i] > t else -1 if x[i] < t else state
        out[i] = state
    return out


def siggen(x, fv):
    out = [MISSING] * len(x)
    prev = math.trunc(x[-1] + 1e-10)
    out[-1] = prev
    for i in range(len(x) - 2, fv - 1, -1):
        w = math.trunc(x[i] + 1e-10)
        out[i] = 0 if w == prev else w
        prev = w
    return out


def trend(x, fv):
    return [MISSING if i < fv else (x[i] > x[i + 1]) - (x[i] < x[i + 1]) for i in range(len(x) - 1)]


def reverse(x, fv):
    def mark(i):
        b = x[i + 1]
        return 1 if b < x[i + 2] and b < x[i] else -1 if b > x[i + 2] and b > x[i] else 0
    return [MISSING if i < fv else mark(i) for i in range(len(x) - 2)]


def cross(a, b):
    length = min(len(a), len(b)) - 1
    return [1.0 if a[p + 1] < b[p + 1] and a[p] > b[p] else 0.0 for p in range(max(length, 0))]


def sar(close, high, low, step, maximum):
    """The parabolic SAR variant of the module (no clamp to the previous bars' range)."""
    n = len(close)
    hi, lo, run, rising, long_run, start = high[-1], low[-1], 0, False, False, None
    for i in range(n - 2, -1, -1):
        if close[i] > close[i + 1]:
            run, rising = (run + 1 if rising else 1), True
        elif close[i] < close[i + 1]:
            run, rising = (1 if rising else run + 1), False
        long_run = long_run or run >= 2
        if long_run and run == 1:
            start = i
            break
        hi, lo = max(hi, high[i]), min(lo, low[i])
    if start is None:
        return []
    is_long = rising
    ep = hi if is_long else lo
    out = [0.0] * (start + 1)
    out[start] = abs(lo if is_long else hi)
    af = step
    for i in range(start - 1, -1, -1):
        s = out[i + 1] + af * (ep - out[i + 1])
        out[i] = s
        if is_long and s >= low[i]:
            out[i], af, is_long, hi, lo, ep = abs(ep), step, False, high[i], low[i], low[i]
        elif not is_long and s <= high[i]:
            out[i], af, is_long, hi, lo, ep = abs(ep), step, True, high[i], low[i], high[i]
        elif is_long and high[i] > hi:
            af, ep, hi = min(af + step, maximum), high[i], high[i]
        elif not is_long and low[i] < lo:
            af, ep, lo = min(af + step, maximum), low[i], low[i]
    return out


# Textbook indicators, oldest bar first, None before the first value; `newest_first` turns them
# into the module's order and length.

def newest_first(values):
    return [v for v in reversed(values) if v is not None]


def sma_seeded_ema(x, n):
    out = [None] * len(x)
    start = next((t for t in range(len(x)) if all(v is not None for v in x[t:t + n])), None)
    if start is None or start + n > len(x):
        return out
    e = sum(x[start:start + n]) / n
    out[start + n - 1] = e
    k = 2 / (n + 1)
    for t in range(start + n, len(x)):
        e = e + k * (x[t] - e)
        out[t] = e
    return out


def rsi(x, n):
    out = [None] * len(x)
    d = [x[t] - x[t - 1] for t in range(1, len(x))]
    if len(d) < n:
        return out
    gain = sum(max(v, 0) for v in d[:n]) / n
    loss = sum(max(-v, 0) for v in d[:n]) / n
    out[n] = 0 if gain + loss == 0 else 100 * gain / (gain + loss)
    for t in range(n + 1, len(x)):
        gain = (gain * (n - 1) + max(d[t - 1], 0)) / n
        loss = (loss * (n - 1) + max(-d[t - 1], 0)) / n
        out[t] = 0 if gain + loss == 0 else 100 * gain / (gain + loss)
    return out


def macd(x, fast, slow, signal):
    longest = max(fast, slow)
    f, s = sma_seeded_ema(x, fast), sma_seeded_ema(x, slow)
    line = [None if t < longest - 1 else f[t] - s[t] for t in range(len(x))]
    sig = sma_seeded_ema(line, signal)
    hist = [None if sig[t] is None else line[t] - sig[t] for t in range(len(x))]
    return line, sig, hist


def bbands(x, n, k):
    mid, up, down = [None] * len(x), [None] * len(x), [None] * len(x)
    for t in range(n - 1, len(x)):
        w = x[t - n + 1:t + 1]
        m, s = sum(w) / n, statistics.pstdev(w)
        mid[t], up[t], down[t] = m, m + k * s, m - k * s
    return mid, up, down


def stoch(high, low, close, n, k, d):
    fast = [None] * len(close)
    for t in range(n - 1, len(close)):
        hh, ll = max(high[t - n + 1:t + 1]), min(low[t - n + 1:t + 1])
        fast[t] = 0 if hh == ll else 100 * (close[t] - ll) / (hh - ll)

    def sma(values, m):
        out = [None] * len(values)
        for t in range(len(values)):
            w = values[t - m + 1:t + 1] if t >= m - 1 else []
            if len(w) == m and all(v is not None for v in w):
                out[t] = sum(w) / m
        return out
    slow_k = sma(fast, k)
    return slow_k, sma(slow_k, d)

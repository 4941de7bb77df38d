"""Indicator formulas of the chart.

Every chart sheet's analysis engine runs "from Hexlow import *", so the names below, and every
name of the analysis module Quendle (the series o h l c v m d t and its functions), are what an
indicator expression can use. Series are newest bar first; a result that needs n bars of history
is n - 1 positions shorter than its input, as with every Quendle function.
"""

import builtins as _builtins

from Quendle import *  # noqa: F401,F403  (the series and functions formulas build on)
import Quendle as _q


def round(number, ndigits=None):  # noqa: A001  (formulas call it by Python's own name)
    """Python's round. An integer rounded to more tens than it has bits is 0 at once, where the
    interpreter would first compute a power of ten of that many digits, in one step that nothing
    stops (round(1, -10**9) takes hours)."""
    if isinstance(number, int) and isinstance(ndigits, int) and -ndigits > number.bit_length():
        return 0
    return _builtins.round(number, ndigits)


def MA(x, n):
    """Simple moving average of n bars."""
    return _q.ma(x, int(n))


def EMA(x, n):
    """Exponential moving average, k = 2 / (n + 1), seeded with the oldest bar."""
    return _q.ema(x, int(n))


def WMA(x, n):
    """Weighted moving average: the newest bar weighs n, the oldest 1."""
    return _q.wma(x, int(n))


def AVG(x, n, matype=0):
    """A moving average chosen by number: 0 simple, 1 exponential, 2 weighted."""
    return (MA, EMA, WMA)[int(matype) if 0 <= int(matype) <= 2 else 0](x, n)


def PRICE(pricetype=3):
    """A price series chosen by number: 0 open, 1 high, 2 low, 3 close, 4 typical (h+l+c)/3."""
    kind = int(pricetype)
    if kind == 4:
        return (_q.h + _q.l + _q.c) / 3
    return (_q.o, _q.h, _q.l, _q.c)[kind if 0 <= kind <= 3 else 3]


def MOMENTUM(x, n):
    """Change over n bars."""
    return x - _q.ref(x, int(n))


def ROC(x, n):
    """Change over n bars in per cent of the older value (0 where that value is 0)."""
    older = _q.ref(x, int(n))
    return (x - older) / older * 100


def RSI(x, n):
    """Wilder's relative strength index over n bars."""
    return _q.rsi(x, int(n))


def MACD(x, fast, slow):
    """Difference of the fast and slow exponential averages."""
    return _q.macd(x, int(fast), int(slow), 1)[0]


def MACDSIGNAL(x, fast, slow, signal):
    """Exponential average of the MACD over `signal` bars."""
    return _q.macd(x, int(fast), int(slow), int(signal))[1]


def MACDOSC(x, fast, slow, signal):
    """MACD minus its signal line."""
    return _q.macd(x, int(fast), int(slow), int(signal))[2]


def BOLLMID(x, n):
    """Middle Bollinger band: the simple average of n bars."""
    return _q.ma(x, int(n))


def BOLLUP(x, n, k):
    """Upper Bollinger band: k population deviations above the middle band."""
    return _q.bbands(x, int(n), float(k))[1]


def BOLLDN(x, n, k):
    """Lower Bollinger band: k population deviations below the middle band."""
    return _q.bbands(x, int(n), float(k))[2]


def STOCHFAST(high, low, close, n):
    """Fast %K: where the close lies in the range of n bars, 0 to 100."""
    return _q.stoch(high, low, close, int(n), 1, 1)[0]


def STOCHK(high, low, close, n, k):
    """Slow %K: fast %K averaged over k bars."""
    return _q.stoch(high, low, close, int(n), int(k), 1)[0]


def STOCHD(high, low, close, n, k, d):
    """%D: slow %K averaged over d bars."""
    return _q.stoch(high, low, close, int(n), int(k), int(d))[1]


def WILLR(high, low, close, n):
    """Williams %R: 0 at the top of the range of n bars, -100 at its bottom."""
    top = _q.hhv(high, int(n))
    return (top - close) / (top - _q.llv(low, int(n))) * -100


def DISPARITY(x, n):
    """The price in per cent of its simple average."""
    return x / _q.ma(x, int(n)) * 100


def ENVELOPE(x, n, percent):
    """The simple average moved by `percent` per cent (negative: below it)."""
    return _q.ma(x, int(n)) * (1 + float(percent) / 100)


def SAR(high, low, close, step, maximum):
    """Parabolic SAR with the acceleration step and its maximum."""
    return _q.cppsar(close, high, low, float(step), float(maximum))


def OBV(close, volume):
    """On-balance volume: the running total of volume signed by the close's direction."""
    before = _q.ref(close, 1)
    return _q.accum(_q.iff(close > before, volume, _q.iff(close < before, -volume, 0)))


def TRIX(x, n):
    """Change in per cent of the triple exponential average."""
    triple = _q.ema(_q.ema(_q.ema(x, int(n)), int(n)), int(n))
    return ROC(triple, 1)


def HIGHEST(x, n):
    """Highest value of n bars."""
    return _q.hhv(x, int(n))


def LOWEST(x, n):
    """Lowest value of n bars."""
    return _q.llv(x, int(n))


def CROSSUP(a, b):
    """1 where a crosses above b."""
    return _q.cross(a, b)


def CROSSDOWN(a, b):
    """1 where a crosses below b."""
    return _q.crossunder(a, b)


# ---- candle patterns ----
# Each pattern is a series of 1 where the bar (with the bar before it, for the patterns of two
# candles) shows it, else 0. The candle-pattern indicator draws one line per group and
# getcandlename names a bar's patterns, both from these rules, so an arrow and the names given
# for its bar always agree.


def _candle(o, h, l, c):
    """Body, range, upper and lower shadow of each bar."""
    body = abs(c - o)
    return body, h - l, h - max(o, c), min(o, c) - l


def WHITECANDLE(o, h, l, c):
    return c > o


def BLACKCANDLE(o, h, l, c):
    return c < o


def DOJI(o, h, l, c):
    body, span, upper, lower = _candle(o, h, l, c)
    return body <= span * 0.1


def SPINNINGTOP(o, h, l, c):
    body, span, upper, lower = _candle(o, h, l, c)
    return (body > span * 0.1) * (body <= span * 0.3) * (upper > body * 0.5) * (lower > body * 0.5)


def WHITEMARUBOZU(o, h, l, c):
    body, span, upper, lower = _candle(o, h, l, c)
    return (c > o) * (body >= span * 0.95)


def BLACKMARUBOZU(o, h, l, c):
    body, span, upper, lower = _candle(o, h, l, c)
    return (c < o) * (body >= span * 0.95)


def HAMMER(o, h, l, c):
    body, span, upper, lower = _candle(o, h, l, c)
    return (body > span * 0.1) * (lower >= body * 2) * (upper <= body * 0.5)


def SHOOTINGSTAR(o, h, l, c):
    body, span, upper, lower = _candle(o, h, l, c)
    return (body > span * 0.1) * (upper >= body * 2) * (lower <= body * 0.5)


def BULLISHENGULFING(o, h, l, c):
    return (c > o) * (c[1] < o[1]) * (c >= o[1]) * (o <= c[1])


def BEARISHENGULFING(o, h, l, c):
    return (c < o) * (c[1] > o[1]) * (o >= c[1]) * (c <= o[1])


# The names the candle-pattern files describe, each with its group (1 up trend, 2 down trend,
# 3 up reversal, 4 down reversal). The plain colours and the spinning top describe a bar but
# mark none; within a group a later pattern is the one an arrow of that group stands for.
_DESCRIBED = (("WhiteCandle", 1, WHITECANDLE), ("BlackCandle", 2, BLACKCANDLE), ("SpinningTop", 1, SPINNINGTOP))
_MARKED = (("Doji", 1, DOJI), ("WhiteMarubozu", 1, WHITEMARUBOZU), ("BlackMarubozu", 2, BLACKMARUBOZU),
           ("Hammer", 3, HAMMER), ("BullishEngulfing", 3, BULLISHENGULFING),
           ("ShootingStar", 4, SHOOTINGSTAR), ("BearishEngulfing", 4, BEARISHENGULFING))


def CANDLEPATTERN(o, h, l, c, group):
    """1 where the bar shows a marked pattern of the group."""
    found = None
    for name, g, rule in _MARKED:
        if g == int(group):
            hit = rule(o, h, l, c)
            found = hit if found is None else found | hit
    return found if found is not None else c * 0


def getcandlename(open_, low, high, close, *before):
    """The patterns of a candle, each a name followed by its group digit and ", " (the caller
    drops the last separator), e.g. "WhiteCandle1, Hammer3, BullishEngulfing3, ". The four
    prices of the bar before it (open, low, high, close) may follow: without them the patterns
    of two candles are not looked for. The candle-pattern dialog reads the descriptions of the
    names from the group's pattern file."""
    bars = [(float(open_), float(low), float(high), float(close))]
    if len(before) == 4:
        bars.append(tuple(float(v) for v in before))
    o, l, h, c = (array(len(bars)) for _ in range(4))
    for series, column in zip((o, l, h, c), zip(*bars)):
        series.data = list(column)
    names = []
    for name, group, rule in _DESCRIBED + _MARKED:
        hit = rule(o, h, l, c)
        if len(hit) > 0 and hit.get(0) >= 0.5:
            names.append("%s%d" % (name, group))
    return "".join(name + ", " for name in names)

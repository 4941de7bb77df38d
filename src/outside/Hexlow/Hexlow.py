"""Indicator formulas of the chart.

Every chart sheet's analysis engine runs "from Hexlow import *", so the names below, and every
name of the analysis module Quendle (the series o h l c v m d t and its functions), are what an
indicator expression can use. Series are newest bar first; a result that needs n bars of history
is n - 1 positions shorter than its input, as with every Quendle function.
"""

from Quendle import *  # noqa: F401,F403  (the series and functions formulas build on)
import Quendle as _q
import builtins as _b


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


def getcandlename(open_, low, high, close):
    """The patterns of one candle, each a name followed by its group digit (1 up trend, 2 down
    trend, 3 up reversal, 4 down reversal) and ", " (the caller drops the last separator):
    Doji1, SpinningTop1, WhiteMarubozu1, BlackMarubozu2, Hammer3, ShootingStar4, WhiteCandle1,
    BlackCandle2. The candle-pattern dialog reads the descriptions of the names from the group's
    pattern file."""
    body = _b.abs(close - open_)
    span = high - low
    upper = high - _b.max(open_, close)
    lower = _b.min(open_, close) - low
    names = []
    if span <= 0 or body <= span * 0.1:
        names.append("Doji1")
    elif body >= span * 0.95:
        names.append("WhiteMarubozu1" if close > open_ else "BlackMarubozu2")
    elif lower >= body * 2 and upper <= body * 0.5:
        names.append("Hammer3")
    elif upper >= body * 2 and lower <= body * 0.5:
        names.append("ShootingStar4")
    elif body <= span * 0.3:
        names.append("SpinningTop1")
    if close > open_:
        names.append("WhiteCandle1")
    elif close < open_:
        names.append("BlackCandle2")
    return "".join(name + ", " for name in names)

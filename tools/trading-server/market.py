"""The test server's market: one model per code, from which every answer and push is made.

A code has a previous close, a live price that moves only in the exchange's tick steps for its
price band and stays inside the day's limits, bid and ask ladders on the same grid, and a volume
that only grows. Quote replies, the board, the pushes and the chart's newest bar all read the same
model, so that a screen never shows a price another screen does not. The market moves one step at
a time (every code may move a tick or two and trade), on a timer or on command; each step also
moves the session clock: on the market's timer as the wall clock moves, on command 10 seconds a
step. Orders that trade take their shares off the ladder. Everything comes from seeded random
numbers: the same definition, seed and steps give the same market.

    /usr/bin/python3 tools/trading-server/market.py --code-table dist/Ini/Stocks.cmb

writes the stock-code combo's code table of the bundled definition (market.json).
"""

import bisect
import datetime
import json
import math
import random
from pathlib import Path

DEFAULT_MARKET = Path(__file__).resolve().with_name("market.json")
CODEPAGE = "cp949"

# The exchange's price bands: (lowest price of the band, tick step in won).
BANDS = ((1, 1), (2_000, 5), (5_000, 10), (20_000, 50), (50_000, 100), (200_000, 500), (500_000, 1_000))
_BAND_STARTS = [start for start, _ in BANDS]
MAX_PRICE = 10_000_000

LADDER = 5                 # levels on each side
SESSION_OPEN = 9 * 3600    # 09:00:00
SESSION_CLOSE = 15 * 3600 + 30 * 60
SECONDS_PER_STEP = 10
HISTORY_DAYS = 600
MAX_BARS = 5_000           # the most bars one chart request may ask for
MAX_CODES = 1_000
TRADES_KEPT = 10
MAX_WARMUP = 100_000

# Up/down signs as Korean boards give them: 1 upper limit, 2 up, 3 unchanged, 4 lower limit,
# 5 down.
SIGN_UPPER, SIGN_UP, SIGN_FLAT, SIGN_LOWER, SIGN_DOWN = 1, 2, 3, 4, 5


class MarketError(ValueError):
    """A request the market cannot answer; the text is what the client shows."""


def tick_at(price):
    """The tick step of the band `price` lies in."""
    return BANDS[max(bisect.bisect_right(_BAND_STARTS, price) - 1, 0)][1]


def on_grid(price):
    return 1 <= price <= MAX_PRICE and price % tick_at(price) == 0


def tick_up(price, n=1):
    for _ in range(n):
        price += tick_at(price)
    return price


def tick_down(price, n=1):
    for _ in range(n):
        if price <= 1:
            break
        price -= tick_at(price - 1)
    return price


def floor_to_grid(value):
    value = max(int(value), 1)
    return value - value % tick_at(value)


def ceil_to_grid(value):
    price = floor_to_grid(math.ceil(value))
    return price if price >= value else tick_up(price)


def day_limits(prev_close):
    """The lowest and highest prices of the day: 30% either side of the previous close."""
    return ceil_to_grid(prev_close * 0.7), floor_to_grid(prev_close * 1.3)


def clock_text(seconds):
    """HHMMSS of a session clock in seconds since midnight."""
    return seconds // 3600 * 10000 + seconds % 3600 // 60 * 100 + seconds % 60


def sign_of(price, prev_close, low_limit, high_limit):
    if price >= high_limit:
        return SIGN_UPPER
    if price <= low_limit:
        return SIGN_LOWER
    return SIGN_UP if price > prev_close else SIGN_DOWN if price < prev_close else SIGN_FLAT


def rate_text(change, prev_close):
    return f"{change * 100 / prev_close:.2f}"


def _weekdays_before(day, count):
    """The `count` weekdays before `day`, oldest first."""
    out = []
    while len(out) < count:
        day -= datetime.timedelta(days=1)
        if day.weekday() < 5:
            out.append(day)
    out.reverse()
    return out


class Stock:
    """One code's model for the session."""

    def __init__(self, code, name, market, prev_close, seed):
        self.code, self.name, self.market = code, name, market
        self.prev_close = prev_close
        self.low_limit, self.high_limit = day_limits(prev_close)
        self.rng = random.Random(f"{seed}/{code}")
        gap = self.rng.choice((-2, -1, 0, 0, 1, 2))
        self.price = self._clamp(tick_up(prev_close, gap) if gap > 0 else tick_down(prev_close, -gap))
        self.open = self.high = self.low = self.price
        self.volume = 0
        self.amount = 0
        self.asks = [0] * LADDER
        self.bids = [0] * LADDER
        self.ask_volumes = [0] * LADDER
        self.bid_volumes = [0] * LADDER
        self.trades = []           # newest first: the last trades' prices
        self.last_quantity = 0     # shares of the last trade
        self.minutes = []          # [[time HHMM00, open, high, low, close, volume]] oldest first
        self._seed = seed
        self._refresh_ladder()

    def _clamp(self, price):
        return min(max(price, self.low_limit), self.high_limit)

    def _refresh_ladder(self):
        rng = self.rng
        for k in range(LADDER):
            ask = tick_up(self.price, k + 1)
            bid = tick_down(self.price, k)
            self.asks[k] = ask if ask <= self.high_limit else 0
            self.bids[k] = bid if bid >= self.low_limit and (k == 0 or bid < self.bids[k - 1]) else 0
            self.ask_volumes[k] = rng.randint(1, 300) * 10 if self.asks[k] else 0
            self.bid_volumes[k] = rng.randint(1, 300) * 10 if self.bids[k] else 0

    def trade(self, price, quantity, clock):
        """A trade of the market at `price` (on the grid, inside the limits) at the session clock;
        the ladders are laid anew around the new price."""
        self._record(price, quantity, clock)
        self._refresh_ladder()

    def _record(self, price, quantity, clock):
        self.price = price
        self.high, self.low = max(self.high, price), min(self.low, price)
        self.last_quantity = quantity
        self.trades.insert(0, price)
        del self.trades[TRADES_KEPT:]
        self.add_volume(price, quantity, clock)

    def add_volume(self, price, quantity, clock):
        """Shares traded at `price` that count in the day's volume and the minute's bar."""
        self.volume += quantity
        self.amount += quantity * price
        # A minute bar is named by the minute it ends with (09:31:00 holds 09:30:01 to 09:31:00),
        # as the chart's real-time bars name theirs.
        minute = clock_text(clock + (-clock) % 60)
        if self.minutes and self.minutes[-1][0] == minute:
            bar = self.minutes[-1]
            bar[2], bar[3], bar[4] = max(bar[2], self.price), min(bar[3], self.price), self.price
            bar[5] += quantity
        else:
            self.minutes.append([minute, self.price, self.price, self.price, self.price, quantity])

    def take(self, side, limit, quantity, clock):
        """An incoming order trades against the ladder: a buy ("B") takes the asks from the best
        up to `limit`, a sell the bids from the best down to it, each level's shares at the level's
        price, until `quantity` is taken. Each take is a trade; an emptied level leaves the ladder
        and the next one becomes the best. Returns the takes as [(price, shares)]."""
        prices, volumes = (self.asks, self.ask_volumes) if side == "B" else (self.bids, self.bid_volumes)
        taken = []
        while quantity > 0 and prices[0] and (prices[0] <= limit if side == "B" else prices[0] >= limit):
            price, shares = prices[0], min(quantity, volumes[0])
            taken.append((price, shares))
            quantity -= shares
            volumes[0] -= shares
            if volumes[0] == 0:
                del prices[0], volumes[0]
                prices.append(0)
                volumes.append(0)
            self._record(price, shares, clock)
        return taken

    def step(self, clock):
        """One market step: the price may move a tick or two, and shares trade."""
        move = self.rng.choice((-2, -1, -1, 0, 0, 0, 1, 1, 2))
        price = tick_up(self.price, move) if move > 0 else tick_down(self.price, -move)
        self.trade(self._clamp(price), self.rng.randint(1, 60) * 10, clock)

    def tick(self, clock):
        """The quote as pushed after a trade: with the trade's shares (LastTick) and amount (Money),
        which the chart adds to its newest bar."""
        return dict(self.quote(clock), LastTick=self.last_quantity, Money=self.last_quantity * self.price)

    def quote(self, clock):
        change = self.price - self.prev_close
        out = {"Code": self.code, "Name": self.name, "Price": self.price, "Change": change,
               "Rate": rate_text(change, self.prev_close),
               "Sign": sign_of(self.price, self.prev_close, self.low_limit, self.high_limit),
               "Volume": self.volume, "Open": self.open, "High": self.high, "Low": self.low,
               "PrevClose": self.prev_close, "Upper": self.high_limit, "Lower": self.low_limit,
               "Tick": tick_at(self.price), "Time": clock_text(clock)}
        for k in range(LADDER):
            out[f"Ask{k + 1}"] = self.asks[k]
            out[f"AskVol{k + 1}"] = self.ask_volumes[k]
            out[f"Bid{k + 1}"] = self.bids[k]
            out[f"BidVol{k + 1}"] = self.bid_volumes[k]
        return out

    def daily_history(self, session_day):
        """The finished days before the session, oldest first, ending at the previous close:
        (date, open, high, low, close, volume). The same code and seed always give the same days."""
        rng = random.Random(f"{self._seed}/{self.code}/days")
        closes = [self.prev_close]
        for _ in range(HISTORY_DAYS - 1):
            move = max(min(rng.gauss(0, 0.017), 0.08), -0.08)
            closes.append(floor_to_grid(closes[-1] / (1 + move)))
        closes.reverse()
        days = _weekdays_before(session_day, HISTORY_DAYS)
        bars = []
        for i, (day, close) in enumerate(zip(days, closes)):
            before = closes[i - 1] if i else close
            gap = rng.choice((-2, -1, 0, 0, 0, 1, 2))
            open_ = tick_up(before, gap) if gap > 0 else tick_down(before, -gap)
            high = tick_up(max(open_, close), rng.randint(0, 6))
            low = tick_down(min(open_, close), rng.randint(0, 6))
            bars.append((int(day.strftime("%Y%m%d")), open_, high, low, close,
                         rng.randint(50, 900) * 1000))
        return bars


def _check_definition(doc):
    if not isinstance(doc, dict) or not isinstance(doc.get("codes"), list):
        raise ValueError("a market definition is an object with a list of codes")
    if not 0 < len(doc["codes"]) <= MAX_CODES:
        raise ValueError(f"a market holds 1 to {MAX_CODES} codes")
    seen = set()
    for entry in doc["codes"]:
        if not isinstance(entry, dict):
            raise ValueError(f"code entry {entry!r} is not an object")
        code, name, close = entry.get("code"), entry.get("name"), entry.get("close")
        if not isinstance(code, str) or not code.isalnum() or not 1 <= len(code) <= 6 or code in seen:
            raise ValueError(f"code {code!r} must be 1 to 6 letters or digits, each code once")
        if not isinstance(name, str) or not 0 < len(name.encode(CODEPAGE, "replace")) <= 40:
            raise ValueError(f"name of {code} must be 1 to 40 bytes")
        if not isinstance(close, int) or isinstance(close, bool) or not on_grid(close):
            raise ValueError(f"close of {code} must be a price on the tick grid")
        seen.add(code)
    board = doc.get("board", [])
    if not isinstance(board, list) or not all(isinstance(c, str) for c in board):
        raise ValueError("board must be a list of codes")
    warmup = doc.get("warmup", 0)
    if not isinstance(warmup, int) or not 0 <= warmup <= MAX_WARMUP:
        raise ValueError(f"warmup must be 0..{MAX_WARMUP} steps")


class Market:
    """Every code's model and the session clock."""

    def __init__(self, definition, seed=None, warmup=None, day=None):
        _check_definition(definition)
        self.seed = definition.get("seed", 1) if seed is None else seed
        self.day = day or datetime.date.today()
        self.clock = SESSION_OPEN
        self.steps = 0
        self.stocks = {}
        for entry in definition["codes"]:
            self.stocks[entry["code"]] = Stock(entry["code"], entry["name"], entry.get("market", ""),
                                               entry["close"], self.seed)
        self.board_codes = [c for c in definition.get("board", list(self.stocks)) if c in self.stocks]
        warmup = definition.get("warmup", 0) if warmup is None else warmup
        if not 0 <= warmup <= MAX_WARMUP:
            raise ValueError(f"warmup must be 0..{MAX_WARMUP} steps")
        for _ in range(warmup):
            self.step()

    @classmethod
    def load(cls, path=DEFAULT_MARKET, **options):
        with open(path, encoding="utf-8") as f:
            return cls(json.load(f), **options)

    def stock(self, code):
        """The model of a code, or MarketError with the text a screen shows."""
        code = code.strip() if isinstance(code, str) else ""
        if not code:
            raise MarketError("Enter a stock code.")
        stock = self.stocks.get(code)
        if stock is None:
            raise MarketError(f"Unknown stock code {code[:20]}.")
        return stock

    def step(self, seconds=SECONDS_PER_STEP):
        """One step of every code; the clock moves on by `seconds` (and stops at the close).
        Returns the codes."""
        self.clock = min(self.clock + seconds, max(self.clock, SESSION_CLOSE))
        self.steps += 1
        for stock in self.stocks.values():
            stock.step(self.clock)
        return list(self.stocks)

    def set_price(self, code, price, quantity=10):
        """A trade of `code` at `price`, as tests move a price across an order."""
        stock = self.stock(code)
        if not on_grid(price):
            raise MarketError(f"price {price} is off the tick grid")
        if not stock.low_limit <= price <= stock.high_limit:
            raise MarketError(f"price {price} is outside {stock.low_limit}..{stock.high_limit}")
        stock.trade(price, quantity, self.clock)

    def take(self, code, side, limit, quantity):
        return self.stock(code).take(side, limit, quantity, self.clock)

    def quote(self, code):
        return self.stock(code).quote(self.clock)

    def tick(self, code):
        return self.stock(code).tick(self.clock)

    def board(self):
        return [self.stocks[c].quote(self.clock) for c in self.board_codes]

    def bars(self, code, period, count=None):
        """Bars of a code, newest first: (date, time, open, high, low, close, volume, amount).
        Period "D" daily, "W" weekly (dated by the week's last day), "M" one-minute bars of the
        session. The newest bar is the session's own, ending at the live price."""
        stock = self.stock(code)
        if count is not None and not 1 <= count <= MAX_BARS:
            raise MarketError(f"ask for 1 to {MAX_BARS} bars")
        today = int(self.day.strftime("%Y%m%d"))
        if period == "M":
            bars = [(today, time, o, h, l, c, v) for time, o, h, l, c, v in stock.minutes]
        elif period in ("D", "W"):
            bars = [(date, 0, o, h, l, c, v) for date, o, h, l, c, v in stock.daily_history(self.day)]
            bars.append((today, 0, stock.open, stock.high, stock.low, stock.price, stock.volume))
            if period == "W":
                bars = _weeks(bars)
        else:
            raise MarketError(f"Unknown chart period {str(period)[:4]!r}: D, W or M.")
        bars.reverse()
        return [(d, t, o, h, l, c, v, v * c) for d, t, o, h, l, c, v in bars[:count]]


def _weeks(days):
    """Daily bars (oldest first) grouped by calendar week."""
    weeks = []
    for date, _, o, h, l, c, v in days:
        week = datetime.date(date // 10000, date // 100 % 100, date % 100).isocalendar()[:2]
        if weeks and weeks[-1][0] == week:
            _, _, _, wo, wh, wl, _, wv = weeks[-1]
            weeks[-1] = (week, date, 0, wo, max(wh, h), min(wl, l), c, wv + v)
        else:
            weeks.append((week, date, 0, o, h, l, c, v))
    return [bar[1:] for bar in weeks]


def code_table(definition):
    """The stock-code combo's code file: per code "code=name", 0x7F, the market, 0x7F, in the
    client's code page."""
    _check_definition(definition)
    lines = [f"{e['code']}={e['name']}\x7f{e.get('market', '')}\x7f\r\n" for e in definition["codes"]]
    return "".join(lines).encode(CODEPAGE)


def main(argv=None):
    import argparse
    p = argparse.ArgumentParser(description="Writes the code table of a market definition.")
    p.add_argument("--market", default=str(DEFAULT_MARKET))
    p.add_argument("--code-table", required=True, metavar="PATH")
    args = p.parse_args(argv)
    with open(args.market, encoding="utf-8") as f:
        table = code_table(json.load(f))
    Path(args.code_table).write_bytes(table)
    return 0


if __name__ == "__main__":
    raise SystemExit(main())

"""The market and the order book as the server serves them: steps of the market, prices set on
command and orders all end here, and every change is told to the listeners as push records.

Quote pushes (registration type "S12" by default: key the code) carry a code's whole quote and
the shares (LastTick) and amount (Money) of the trade that made it;
fill pushes ("F13": key the account) carry one fill. Both are Horizontal JSON, one record each,
as the client's real-time parser reads them: {"Tick": {...}} and {"Fill": {...}}.
"""

import json

import market as mk
from orders import SIDES, OrderBook

DEFAULT_QUOTE_TYPE = "S12"
DEFAULT_FILL_TYPE = "F13"


def parse_push_type(text):
    """("S", 12) of a registration type "S12": a key character and a number 0..255."""
    if not isinstance(text, str) or len(text) < 2 or not text[1:].isdigit() or not 0 <= int(text[1:]) <= 255:
        raise ValueError(f"push type {text!r} must be a character and a number 0..255")
    return text[0], int(text[1:])


def _json(doc):
    return json.dumps(doc, ensure_ascii=False, separators=(",", ":")).encode("utf-8")


def fill_record(fill, market):
    order = fill.order
    return {"Account": order.account, "FillNo": fill.number, "OrderNo": order.number,
            "Code": order.code, "Name": market.stocks[order.code].name, "Side": SIDES[order.side],
            "Qty": fill.quantity, "Price": fill.price, "Time": fill.time}


class Exchange:
    def __init__(self, market, accounts=None, quote_type=DEFAULT_QUOTE_TYPE, fill_type=DEFAULT_FILL_TYPE):
        self.market = market
        self.quote_push = parse_push_type(quote_type)
        self.fill_push = parse_push_type(fill_type)
        self.listeners = []     # fn(key character, number, key text, data bytes)
        self.book = OrderBook(market, accounts or {}, self._filled)

    @classmethod
    def load(cls, path=mk.DEFAULT_MARKET, **options):
        with open(path, encoding="utf-8") as f:
            definition = json.load(f)
        return cls.from_definition(definition, **options)

    @classmethod
    def from_definition(cls, definition, seed=None, warmup=None, day=None, **types):
        accounts = definition.get("accounts", {})
        if not isinstance(accounts, dict):
            raise ValueError("accounts must be an object")
        return cls(mk.Market(definition, seed=seed, warmup=warmup, day=day), accounts, **types)

    def _tell(self, push, key, data):
        for listener in self.listeners:
            listener(push[0], push[1], key, data)

    def _filled(self, fill):
        self._tell(self.fill_push, fill.order.account, _json({"Fill": fill_record(fill, self.market)}))

    def _moved(self, codes, entered=None):
        for code in codes:
            self._tell(self.quote_push, code, _json({"Tick": self.market.tick(code)}))
        self.book.on_prices(codes, entered)

    def step(self, count=1, seconds=mk.SECONDS_PER_STEP):
        """`count` market steps, each moving the session clock by `seconds`."""
        for _ in range(count):
            self._moved(self.market.step(seconds))

    def set_price(self, code, price):
        self.market.set_price(code, price)
        self._moved([code])

    def place(self, *args):
        """An order; when it traded, its code's new quote goes out and the resting orders that
        the new price crossed fill."""
        order = self.book.place(*args)
        if order.filled:
            self._moved([order.code], order)
        return order

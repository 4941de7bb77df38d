"""Accounts, orders and fills of the test server, on top of its market.

An order names an account and its password, a code, a side, a quantity, a price kind and a price.
It gets an order number or a refusal with its reason. On entry an order trades against the
ladder: a buy takes the asks from the best one up to its price, a sell the bids down to it, each
level at the level's price (a market order goes through the whole ladder, and what the ladder
cannot give fills at the last price reached). What a limit order could not take rests until the
live price crosses it (a buy when the price comes down to it, a sell when it comes up to it) and
then fills whole at its price. Every fill counts in the day's volume, moves the account's cash and
position at the session clock, and is handed to the listener so that the server can push it.
Everything stays in memory.
"""

import hashlib
import hmac
from dataclasses import dataclass

import market as mk

MAX_QUANTITY = 1_000_000
MAX_OPEN_ORDERS = 500       # per account
MAX_FILLS_KEPT = 1_000      # per account; older fills leave the list
MAX_ACCOUNTS = 100
SIDES = {"B": "Buy", "S": "Sell"}
KINDS = {"L": "Limit", "M": "Market"}


class Refusal(ValueError):
    """An order or inquiry the server refuses; the text is the reason the client shows."""


@dataclass
class Order:
    number: int
    account: str
    code: str
    side: str
    quantity: int
    kind: str
    price: int
    time: int
    filled: int = 0

    @property
    def remaining(self):
        return self.quantity - self.filled


@dataclass
class Fill:
    number: int
    order: Order
    quantity: int
    price: int
    time: int


class Account:
    def __init__(self, number, seed):
        self.number = number
        self.owner = str(seed.get("owner", ""))
        self.name = str(seed.get("name", ""))
        self.digest = hashlib.sha256(str(seed.get("password", "")).encode()).hexdigest()
        self.cash = int(seed.get("cash", 0))
        self.positions = {}          # code -> [quantity, cost]
        for code, (quantity, average) in seed.get("positions", {}).items():
            self.positions[code] = [int(quantity), int(quantity) * int(average)]
        self.open = {}               # order number -> Order, in order of entry
        self.fills = []              # newest last

    def password_matches(self, password):
        digest = hashlib.sha256(str(password).encode()).hexdigest()
        return hmac.compare_digest(digest, self.digest)

    def reserved_cash(self):
        return sum(o.remaining * o.price for o in self.open.values() if o.side == "B")

    def reserved_shares(self, code):
        return sum(o.remaining for o in self.open.values() if o.side == "S" and o.code == code)


def _money(value):
    return f"{value:,}"


class OrderBook:
    def __init__(self, market, accounts, listener=None):
        if len(accounts) > MAX_ACCOUNTS:
            raise ValueError(f"at most {MAX_ACCOUNTS} accounts")
        self.market = market
        self.accounts = {number: Account(number, seed) for number, seed in accounts.items()}
        self.listener = listener or (lambda fill: None)
        self._next_order = 1
        self._next_fill = 1

    # -- inquiries --

    def account(self, number, password):
        account = self.accounts.get(str(number).strip())
        if account is None:
            raise Refusal(f"Unknown account {str(number)[:20]}.")
        if not account.password_matches(password):
            raise Refusal("Wrong account password.")
        return account

    def accounts_of(self, user):
        return [a for a in self.accounts.values() if a.owner and a.owner == user]

    def open_orders(self, number, password):
        return list(self.account(number, password).open.values())

    def fills(self, number, password):
        return list(reversed(self.account(number, password).fills))

    def balance(self, number, password):
        """(cash, positions): per held code (code, name, quantity, average, price, value, profit)."""
        account = self.account(number, password)
        rows = []
        for code, (quantity, cost) in account.positions.items():
            stock = self.market.stocks[code]
            value = quantity * stock.price
            rows.append((code, stock.name, quantity, round(cost / quantity), stock.price, value, value - cost))
        return account.cash, rows

    # -- orders --

    def place(self, number, password, code, side, quantity, kind, price):
        """Checks and enters an order; returns it (filled already when it could trade at once)."""
        account = self.account(number, password)
        try:
            stock = self.market.stock(code)
        except mk.MarketError as err:
            raise Refusal(str(err)) from None
        if side not in SIDES:
            raise Refusal("Choose buy or sell.")
        if kind not in KINDS:
            raise Refusal("Choose a limit or a market order.")
        if not isinstance(quantity, int) or quantity < 1:
            raise Refusal("The quantity must be at least 1.")
        if quantity > MAX_QUANTITY:
            raise Refusal(f"The quantity must be at most {_money(MAX_QUANTITY)}.")
        if kind == "M":
            price = stock.high_limit if side == "B" else stock.low_limit
        elif not isinstance(price, int) or not mk.on_grid(price):
            raise Refusal(f"The price {_money(price) if isinstance(price, int) else price} is off the "
                          f"tick grid ({_money(mk.tick_at(price if isinstance(price, int) and price > 0 else 1))}"
                          f" won steps).")
        elif not stock.low_limit <= price <= stock.high_limit:
            raise Refusal(f"The price {_money(price)} is outside today's limits "
                          f"{_money(stock.low_limit)} - {_money(stock.high_limit)}.")
        if len(account.open) >= MAX_OPEN_ORDERS:
            raise Refusal(f"At most {MAX_OPEN_ORDERS} open orders per account.")
        if side == "B" and quantity * price > account.cash - account.reserved_cash():
            raise Refusal("Not enough deposit for this order.")
        if side == "S":
            held = account.positions.get(stock.code, [0, 0])[0]
            if quantity > held - account.reserved_shares(stock.code):
                raise Refusal("Not enough shares to sell.")
        order = Order(self._next_order, account.number, stock.code, side, quantity, kind, price,
                      mk.clock_text(self.market.clock))
        self._next_order += 1
        account.open[order.number] = order
        for price, shares in self.market.take(stock.code, side, price, quantity):
            self._fill(account, order, shares, price)
        if kind == "M" and order.remaining:
            stock.add_volume(stock.price, order.remaining, self.market.clock)
            self._fill(account, order, order.remaining, stock.price)
        return order

    @staticmethod
    def _crossed(order, price):
        return price <= order.price if order.side == "B" else price >= order.price

    def on_prices(self, codes, entered=None):
        """Fills the resting orders that the live prices of `codes` crossed, oldest first; the
        order `entered` has just traded what it could and keeps resting."""
        codes = set(codes)
        for account in self.accounts.values():
            for order in list(account.open.values()):
                stock = self.market.stocks.get(order.code)
                if order is entered or order.code not in codes or not self._crossed(order, stock.price):
                    continue
                stock.add_volume(order.price, order.remaining, self.market.clock)
                self._fill(account, order, order.remaining, order.price)

    def _fill(self, account, order, quantity, price):
        order.filled += quantity
        if order.remaining == 0:
            del account.open[order.number]
        position = account.positions.setdefault(order.code, [0, 0])
        if order.side == "B":
            account.cash -= quantity * price
            position[0] += quantity
            position[1] += quantity * price
        else:
            account.cash += quantity * price
            position[1] -= round(position[1] * quantity / position[0])
            position[0] -= quantity
            if position[0] == 0:
                del account.positions[order.code]
        fill = Fill(self._next_fill, order, quantity, price, mk.clock_text(self.market.clock))
        self._next_fill += 1
        account.fills.append(fill)
        del account.fills[:-MAX_FILLS_KEPT]
        self.listener(fill)

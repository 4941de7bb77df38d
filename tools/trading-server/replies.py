"""Canned replies of the test server, chosen by the service name of a data request.

A reply table maps service names to reply rules (JSON objects); services not listed get the default rule.
A rule names a builder by "kind" and may add the options every reply understands: "parts" (split the
reply into that many frames), "more_flag" (middle parts carry the not-yet-last bits instead of none),
"compress", "encrypt", and "fault" (one of FAULTS: how the reply is sent wrong). New formats plug in by
registering a builder. The market's kinds (quote, board, codes, chart, accounts, order, open-orders,
fills, balance) answer from the server's one market and order book (exchange.py).
"""

import hashlib
import hmac
import json
from dataclasses import dataclass

import body_formats as bf
import market as mk
from exchange import fill_record
from orders import SIDES, Refusal

COMMON_OPTIONS = {"kind": str, "parts": int, "more_flag": bool, "compress": bool, "encrypt": bool,
                  "fault": str}

# Ways a reply is sent wrong, as a faulty server would:
#   length+1, length-1   the frame's length field one more or one less than the bytes sent
#   stall                half the reply's first frame, then nothing more on that connection
#   close-mid            the first part of a multi-part reply, then the connection closes
#   bad-then-compressed  a frame with a length out of range, then (a moment later, so that it comes
#                        in a read of its own) the reply again, compressed
FAULTS = ("length+1", "length-1", "stall", "close-mid", "bad-then-compressed")


@dataclass
class Reply:
    body: bytes = b""
    error: str = None      # an error frame with this text instead of a reply
    silent: bool = False   # no answer at all
    parts: int = 1
    more_flag: bool = False
    compress: bool = False
    encrypt: bool = False
    fault: str = None


BUILDERS = {}


def builder(kind, **options):
    """Registers fn(rule, request) -> Reply under `kind`, with its own options and their types."""
    def register(fn):
        BUILDERS[kind] = (fn, options)
        return fn
    return register


@builder("echo")
def _echo(rule, request):
    return Reply(body=request.body)


@builder("text", text=str, hex=str, repeat=int)
def _text(rule, request):
    raw = bytes.fromhex(rule["hex"]) if "hex" in rule else rule.get("text", "").encode("utf-8")
    return Reply(body=raw * rule.get("repeat", 1))


@builder("error", text=str)
def _error(rule, request):
    return Reply(error=rule.get("text", "error"))


@builder("silent")
def _silent(rule, request):
    return Reply(silent=True)


def _input_values(rows):
    """Values of the first input row, as "{0}", "{1}" ... name them in a reply template."""
    return {str(i): v for i, v in enumerate(rows[0])} if rows else {}


@builder("cat", records=list, delimiter=str, fields=int)
def _cat(rule, request):
    """Reads the CAT request and answers the template records, "{N}" being input value N of row 0."""
    delimiter = rule.get("delimiter", "|")
    try:
        rows = bf.parse_cat_request(request.body, delimiter, rule.get("fields"))
    except bf.BodyError as err:
        return Reply(error=f"bad CAT request: {err}")
    records = bf.substitute(rule.get("records", []), _input_values(rows))
    return Reply(body=bf.build_cat_reply(records, delimiter))


# -- the market's services: each reads its request in its JSON form and answers from the one
# market the server keeps (request.exchange), or refuses with the reason the screen shows.

MAX_TEXT = 64              # longest text a market request field may hold


def _market_values(rule, request, form):
    """(exchange, {"rec.field": value of row 0}) of a market request."""
    exchange = getattr(request, "exchange", None)
    if exchange is None:
        raise bf.BodyError("this server keeps no market")
    values = bf.first_values(bf.parse_json_request(request.body, rule.get("form", form)))
    for name, value in values.items():
        if isinstance(value, (dict, list)) or len(str(value)) > MAX_TEXT:
            raise bf.BodyError(f"{name} is not a value of at most {MAX_TEXT} characters")
    return exchange, values


def _text_of(values, name):
    value = values.get(name, "")
    return "" if value is None else str(value).strip()


def _int_of(values, name):
    """The whole number a field holds, or None."""
    value = values.get(name)
    if isinstance(value, bool):
        return None
    if isinstance(value, int):
        return value
    if isinstance(value, float) and value.is_integer():
        return int(value)
    text = _text_of(values, name).replace(",", "")
    return int(text) if text.lstrip("-").isdigit() and len(text) <= 12 else None


def _columns(rows, names):
    """Vertical JSON columns of `rows` (dicts)."""
    return {name: [row[name] for row in rows] for name in names}


def _market_reply(fn):
    """Runs a market builder; a bad request or a refusal becomes the error reply."""
    def run(rule, request):
        try:
            return Reply(body=json.dumps(fn(rule, request), ensure_ascii=False,
                                         separators=(",", ":")).encode("utf-8"))
        except bf.BodyError as err:
            return Reply(error=f"bad JSON request: {err}")
        except (mk.MarketError, Refusal) as err:
            return Reply(error=str(err))
    run.__doc__ = fn.__doc__
    return run


@builder("quote", form=str)
@_market_reply
def _quote(rule, request):
    """One code's quote and five-level ladder (record "Quote")."""
    exchange, values = _market_values(rule, request, "horizontal")
    return {"Quote": exchange.market.quote(_text_of(values, "In.Code"))}


BOARD_COLUMNS = ("Code", "Name", "Price", "Change", "Rate", "Sign", "Volume", "Bid", "Ask")


@builder("board", form=str)
@_market_reply
def _board(rule, request):
    """The quote board (Vertical record "Board"): the market's board codes with price, change,
    rate, sign, volume and the best bid and ask."""
    exchange, _ = _market_values(rule, request, "vertical")
    rows = [dict(q, Bid=q["Bid1"], Ask=q["Ask1"]) for q in exchange.market.board()]
    return {"Board": _columns(rows, BOARD_COLUMNS)}


@builder("codes", form=str)
@_market_reply
def _codes(rule, request):
    """Every code of the market with its name (Vertical record "Codes")."""
    exchange, _ = _market_values(rule, request, "vertical")
    stocks = exchange.market.stocks.values()
    return {"Codes": {"Code": [s.code for s in stocks], "Name": [s.name for s in stocks]}}


BAR_COLUMNS = ("Date", "Time", "Open", "High", "Low", "Close", "Volume", "Money")


@builder("chart", form=str)
@_market_reply
def _chart(rule, request):
    """A code's bars newest first (Vertical: "Info" with code, name and period, "Bars"), the newest
    ending at the live price. In.Period: D daily (the default), W weekly, M one-minute bars;
    In.Count: how many, all when absent or 0."""
    exchange, values = _market_values(rule, request, "vertical")
    stock = exchange.market.stock(_text_of(values, "In.Code"))
    period = _text_of(values, "In.Period").upper() or "D"
    count = _int_of(values, "In.Count") or None
    bars = exchange.market.bars(stock.code, period, count)
    return {"Info": {"Code": stock.code, "Name": stock.name, "Period": period},
            "Bars": {name: [bar[i] for bar in bars] for i, name in enumerate(BAR_COLUMNS)}}


def _account_of(exchange, values):
    return exchange.book.account(_text_of(values, "In.Account"), _text_of(values, "In.Password"))


@builder("accounts", form=str)
@_market_reply
def _accounts(rule, request):
    """The accounts of the user In.UserId (Vertical record "Accounts": Account, Name)."""
    exchange, values = _market_values(rule, request, "vertical")
    accounts = exchange.book.accounts_of(_text_of(values, "In.UserId"))
    return {"Accounts": {"Account": [a.number for a in accounts], "Name": [a.name for a in accounts]}}


@builder("order", form=str)
@_market_reply
def _order(rule, request):
    """An order (In: Account, Password, Code, Side B or S, Qty, Kind L limit or M market, Price):
    its number (record "Order"), or the refusal's reason as the error reply."""
    exchange, values = _market_values(rule, request, "horizontal")
    quantity, price = _int_of(values, "In.Qty"), _int_of(values, "In.Price")
    kind = _text_of(values, "In.Kind").upper()
    if quantity is None:
        raise Refusal("The quantity must be a whole number.")
    if price is None and kind != "M":
        raise Refusal("The price must be a whole number of won.")
    order = exchange.place(_text_of(values, "In.Account"), _text_of(values, "In.Password"),
                           _text_of(values, "In.Code"), _text_of(values, "In.Side").upper(), quantity,
                           kind, price)
    return {"Order": {"OrderNo": order.number, "Code": order.code, "Side": SIDES[order.side],
                      "Qty": order.quantity, "Price": order.price,
                      "Status": "Filled" if order.remaining == 0 else "Accepted"}}


ORDER_COLUMNS = ("OrderNo", "Code", "Name", "Side", "Qty", "Price", "Filled", "Remain", "Time")


@builder("open-orders", form=str)
@_market_reply
def _open_orders(rule, request):
    """The account's orders not yet filled (Vertical record "Orders"), oldest first."""
    exchange, values = _market_values(rule, request, "vertical")
    account = _account_of(exchange, values)
    rows = [{"OrderNo": o.number, "Code": o.code, "Name": exchange.market.stocks[o.code].name,
             "Side": SIDES[o.side], "Qty": o.quantity, "Price": o.price, "Filled": o.filled,
             "Remain": o.remaining, "Time": o.time} for o in account.open.values()]
    return {"Orders": _columns(rows, ORDER_COLUMNS)}


FILL_COLUMNS = ("FillNo", "OrderNo", "Code", "Name", "Side", "Qty", "Price", "Time")


@builder("fills", form=str)
@_market_reply
def _fills(rule, request):
    """The account's fills of the session (Vertical record "Fills"), newest first."""
    exchange, values = _market_values(rule, request, "vertical")
    _account_of(exchange, values)
    rows = [fill_record(f, exchange.market)
            for f in exchange.book.fills(_text_of(values, "In.Account"), _text_of(values, "In.Password"))]
    return {"Fills": _columns(rows, FILL_COLUMNS)}


POSITION_COLUMNS = ("Code", "Name", "Qty", "AvgPrice", "Price", "Value", "Profit", "Rate")


@builder("balance", form=str)
@_market_reply
def _balance(rule, request):
    """The account's cash and positions valued at the live prices (Vertical records "Summary":
    Cash, Value, Profit, Total, and "Positions")."""
    exchange, values = _market_values(rule, request, "vertical")
    cash, positions = exchange.book.balance(_text_of(values, "In.Account"), _text_of(values, "In.Password"))
    rows = [{"Code": code, "Name": name, "Qty": qty, "AvgPrice": avg, "Price": price, "Value": value,
             "Profit": profit, "Rate": mk.rate_text(profit, qty * avg) if avg else "0.00"}
            for code, name, qty, avg, price, value, profit in positions]
    value = sum(r["Value"] for r in rows)
    profit = sum(r["Profit"] for r in rows)
    return {"Summary": {"Cash": cash, "Value": value, "Profit": profit, "Total": cash + value},
            "Positions": _columns(rows, POSITION_COLUMNS)}


@builder("json", form=str, reply=dict, layout=list, raw=list)
def _json(rule, request):
    """Reads the JSON request in its form and answers the template, "{rec.field}" (Horizontal,
    Vertical) or "{N}" (Raw) being an input value of row 0."""
    form = rule.get("form", "horizontal")
    try:
        if form == "raw":
            layout = [(single, widths) for single, widths in rule.get("layout", [])]
            records = bf.parse_raw_request(request.body, layout)
            values = _input_values(records[0] if records else [])
            raw = [(single, rows) for single, rows in bf.substitute(rule.get("raw", []), values)]
            return Reply(body=bf.build_raw_reply(raw))
        values = bf.first_values(bf.parse_json_request(request.body, form))
    except bf.BodyError as err:
        return Reply(error=f"bad JSON request: {err}")
    reply = bf.substitute(rule.get("reply", {}), values)
    return Reply(body=json.dumps(reply, ensure_ascii=False, separators=(",", ":")).encode("utf-8"))


@builder("login", accounts=dict, user=str, password=str, refusal=str)
def _login(rule, request):
    """Checks the user ID and password of a Horizontal JSON request against "accounts" (user ID ->
    {"sha256": hex digest of the password, "reply": template}) and answers the account's template,
    or an error frame with "refusal" for an unknown user or a wrong password. The reply template also
    knows "{peer}", the client's address."""
    try:
        values = bf.first_values(bf.parse_json_request(request.body, "horizontal"))
    except bf.BodyError as err:
        return Reply(error=f"bad JSON request: {err}")
    refusal = Reply(error=rule.get("refusal", "Invalid user ID or password."))
    user = str(values.get(rule.get("user", "In.UserId"), ""))
    password = str(values.get(rule.get("password", "In.Password"), ""))
    account = rule.get("accounts", {}).get(user)
    if not isinstance(account, dict) or not user:
        return refusal
    digest = hashlib.sha256(password.encode("utf-8")).hexdigest()
    if not hmac.compare_digest(digest, str(account.get("sha256", ""))):
        return refusal
    values["peer"] = request.peer
    reply = bf.substitute(account.get("reply", {}), values)
    return Reply(body=json.dumps(reply, ensure_ascii=False, separators=(",", ":")).encode("utf-8"))


def check_rule(rule):
    if not isinstance(rule, dict):
        raise ValueError(f"reply rule {rule!r} is not an object")
    kind = rule.get("kind", "echo")
    if kind not in BUILDERS:
        raise ValueError(f"reply kind {kind!r} unknown; known: {', '.join(sorted(BUILDERS))}")
    allowed = dict(COMMON_OPTIONS, **BUILDERS[kind][1])
    for name, value in rule.items():
        if name not in allowed:
            raise ValueError(f"option {name!r} unknown for kind {kind!r}")
        if not isinstance(value, allowed[name]) or (allowed[name] is int and isinstance(value, bool)):
            raise ValueError(f"option {name!r} must be {allowed[name].__name__}")
    if rule.get("parts", 1) < 1 or rule.get("repeat", 1) < 0:
        raise ValueError("parts must be 1 or more and repeat 0 or more")
    if rule.get("fault", FAULTS[0]) not in FAULTS:
        raise ValueError(f"fault {rule['fault']!r} unknown; known: {', '.join(FAULTS)}")
    if "hex" in rule:
        bytes.fromhex(rule["hex"])
    return rule


class ReplyTable:
    def __init__(self, default=None, services=None):
        self._default = check_rule(default or {"kind": "echo"})
        self._services = {}
        for name, rule in (services or {}).items():
            self.set(name, rule)

    @classmethod
    def from_json(cls, text):
        doc = json.loads(text)
        if not isinstance(doc, dict):
            raise ValueError("a reply table is a JSON object")
        unknown = set(doc) - {"default", "services"}
        if unknown:
            raise ValueError(f"unknown reply table members: {', '.join(sorted(unknown))}")
        return cls(doc.get("default"), doc.get("services"))

    @classmethod
    def load(cls, path):
        with open(path, encoding="utf-8") as f:
            return cls.from_json(f.read())

    def set(self, service, rule):
        if not 0 < len(service.encode("latin-1")) <= 8:
            raise ValueError(f"service name {service!r} must be 1 to 8 characters")
        self._services[service] = check_rule(rule)

    def build(self, request):
        rule = self._services.get(request.service, self._default)
        fn = BUILDERS[rule.get("kind", "echo")][0]
        reply = fn(rule, request)
        for name in ("parts", "more_flag", "compress", "encrypt", "fault"):
            if name in rule:
                setattr(reply, name, rule[name])
        return reply

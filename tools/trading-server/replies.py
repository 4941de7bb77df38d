"""Canned replies of the test server, chosen by the service name of a data request.

A reply table maps service names to reply rules (JSON objects); services not listed get the default rule.
A rule names a builder by "kind" and may add the options every reply understands: "parts" (split the
reply into that many frames), "more_flag" (middle parts carry the not-yet-last bits instead of none),
"compress", "encrypt", and "fault" (one of FAULTS: how the reply is sent wrong). New formats plug in by
registering a builder.
"""

import datetime
import hashlib
import hmac
import json
import random
from dataclasses import dataclass

import body_formats as bf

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


# How many requests each code of each history service has had: every request moves the forming bar
# on by one tick, so that a screen that asks again and again sees a live chart.
_history_steps = {}


def _history_dates(count, first, minutes):
    """(date, time) of `count` bars from the weekday `first` on: one a day, or `minutes`-minute bars
    from 09:00 to 15:30 of each weekday."""
    per_day = 390 // minutes if minutes else 1
    day, out = first, []
    while len(out) < count:
        if day.weekday() < 5:
            for k in range(min(per_day, count - len(out))):
                at = 9 * 60 + k * minutes
                out.append((int(day.strftime("%Y%m%d")), (at // 60) * 10000 + (at % 60) * 100 if minutes else 0))
        day += datetime.timedelta(days=1)
    return out


def history_bars(code, bars, step, rule):
    """The bars of a code, newest first: `bars` finished ones and the forming bar, which has had
    step % ticks_per_bar + 1 ticks; every ticks_per_bar steps it is finished and a new one begins.
    The same code, rule and step always give the same bars."""
    ticks = rule.get("ticks_per_bar", 5)
    rng = random.Random(f"{code}/{rule.get('seed', 1)}")
    price = rule.get("price", 70000)
    unit = max(1, price // 500)
    total = bars + step // ticks + 1
    rows = []
    for (date, time), n in zip(_history_dates(total, datetime.date(*rule.get("start", [2022, 1, 3])),
                                              rule.get("minutes", 0)),
                               [ticks] * (total - 1) + [step % ticks + 1]):
        open_ = high = low = close = price
        volume = 0
        for _ in range(n):
            close = max(close + rng.choice((-3, -2, -1, -1, 0, 1, 1, 2, 3)) * unit, unit * 10)
            high, low = max(high, close), min(low, close)
            volume += rng.randint(500, 9000) * 100
        rows.append([date, time, open_, high, low, close, volume, volume * close])
        price = close
    rows.reverse()
    return rows


@builder("history", bars=int, ticks_per_bar=int, price=int, minutes=int, start=list, seed=int,
         names=dict, delimiter=str, fields=int)
def _history(rule, request):
    """Price history for a chart: reads the CAT request (row 0: the code, then optionally how many
    bars) and answers two records: the code and its name (from "names"), then the bars newest first
    (date, time, open, high, low, close, volume, amount). Each request of a code moves its newest
    bar on by one tick (see history_bars)."""
    delimiter = rule.get("delimiter", "|")
    try:
        rows = bf.parse_cat_request(request.body, delimiter, rule.get("fields"))
    except bf.BodyError as err:
        return Reply(error=f"bad CAT request: {err}")
    values = rows[0] if rows else []
    code = values[0].strip() if values else ""
    if not code:
        return Reply(error="bad history request: no code")
    wanted = values[1].strip() if len(values) > 1 else ""
    if wanted and not wanted.isdigit():
        return Reply(error=f"bad history request: bar count {wanted!r} is not a number")
    key = (request.service, code)
    step = _history_steps.get(key, 0)
    _history_steps[key] = step + 1
    bars = history_bars(code, rule.get("bars", 500), step, rule)
    if wanted:
        bars = bars[:int(wanted)]
    name = str(rule.get("names", {}).get(code, code))
    return Reply(body=bf.build_cat_reply([[[code, name]], bars], delimiter))


_board_steps = {}


def board_quotes(codes, step, seed=1):
    """The quote board after `step` requests: per code (code -> [name, previous close]) its name,
    price, change from the previous close, volume, bid and ask. Each step moves every price by a
    random tick or two; the same codes, step and seed always give the same board."""
    rows = []
    for code, (name, close) in codes.items():
        rng = random.Random(f"{code}/{seed}")
        unit = max(1, close // 1000)
        price, volume = close, 0
        for _ in range(step + 1):
            price = max(price + rng.choice((-2, -1, -1, 0, 1, 1, 2)) * unit, unit)
            volume += rng.randint(1, 90) * 10
        rows.append([code, name, price, price - close, volume, price - unit, price + unit])
    return rows


@builder("board", codes=dict, seed=int)
def _board(rule, request):
    """A live quote board: reads a Vertical JSON request and answers the record "Board" with the
    columns Code, Name, Price, Change, Volume, Bid and Ask; every request moves the prices on."""
    try:
        bf.parse_json_request(request.body, "vertical")
    except bf.BodyError as err:
        return Reply(error=f"bad JSON request: {err}")
    step = _board_steps.get(request.service, 0)
    _board_steps[request.service] = step + 1
    rows = board_quotes(rule.get("codes", {}), step, rule.get("seed", 1))
    names = ("Code", "Name", "Price", "Change", "Volume", "Bid", "Ask")
    reply = {"Board": {name: [row[i] for row in rows] for i, name in enumerate(names)}}
    return Reply(body=json.dumps(reply, ensure_ascii=False, separators=(",", ":")).encode("utf-8"))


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


def _check_history(rule):
    if not 0 <= rule.get("bars", 500) <= 1_000_000 or not 1 <= rule.get("ticks_per_bar", 5) <= 10_000:
        raise ValueError("bars must be 0..1000000 and ticks_per_bar 1..10000")
    if not 0 <= rule.get("minutes", 0) <= 390 or rule.get("price", 70000) < 1:
        raise ValueError("minutes must be 0..390 and price 1 or more")
    try:
        datetime.date(*rule.get("start", [2022, 1, 3]))
    except (TypeError, ValueError) as err:
        raise ValueError(f"start must be [year, month, day]: {err}") from None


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
    if kind == "history":
        _check_history(rule)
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

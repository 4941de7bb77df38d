#!/usr/bin/python3
"""Test trading server: a peer for the socket channel on 127.0.0.1.

It checks every frame a client sends (a bad one is logged and closes the connection), answers data
requests from a reply table, keeps one market and its order book (quotes, board, chart, orders, fills,
balance all from the same model), keeps each connection's real-time registrations and pushes quotes
and fills for them, and misbehaves on command so that a client's recovery can be tested.

Standard output: the first line is the listening port (the control port follows on the second line when
one is asked for); after that only the answers to commands read from standard input. Logging goes to
standard error. Commands (one per line, on standard input or the control port; see COMMANDS):
drop, stop, start, restart, quit, garbage [N], truncate, huge [L], raw HEX, push CODE NUMBER [TEXT], rate N|max,
size N, batch N, reply SERVICE JSON, status, asked SERVICE, regs, wait COUNTER OP VALUE [SECONDS],
tick [N], price CODE PRICE, quote CODE, pace N.
"""

import argparse
import asyncio
import datetime
import json
import logging
import math
import operator
import os
import random
import signal
import sys
import time
import threading
from pathlib import Path

import frames as fr
import market as mk
from exchange import Exchange
from packet_cipher import PacketCipher, keys_from_config, parse_key
from replies import ReplyTable

HOST = "127.0.0.1"
DEFAULT_REPLIES = Path(__file__).resolve().with_name("replies.json")
READ_SIZE = 65536
MAX_BURST = 4096          # pushes written before the loop yields to readers
UNLIMITED_BURST = 256
MAX_REGISTRATIONS = 10_000  # keys one connection may hold; further adds are refused
MAX_MARKET_RATE = 1_000     # market steps per second

log = logging.getLogger("trading-server")


class PushSettings:
    def __init__(self, rate, size, fmt, code, batch):
        self.rate = rate      # pushes per second per connection; 0 none; math.inf as fast as possible
        self.size = size      # data bytes per push record; 0 keeps the formatted text as it is
        self.fmt = fmt
        self.code = code
        self.batch = batch    # records per push frame
        self.epoch = 0        # bumped on every change so that running push loops start over

    def data(self, key, number, seq):
        # {sent}: microseconds of the system's monotonic clock, for latency measured by a client
        # on the same machine.
        text = self.fmt.format(key=key, number=number, seq=seq, price=10000 + seq % 1000,
                               sent=time.monotonic_ns() // 1000)
        raw = text.encode("latin-1", "replace")
        return raw[:self.size].ljust(self.size, b" ") if self.size else raw


class Connection:
    def __init__(self, cid, writer):
        self.cid = cid
        self.writer = writer
        peer = writer.get_extra_info("peername")
        self.peer = peer[0] if isinstance(peer, tuple) else ""
        self.regs = {}          # (number, key) -> window bytes, in registration order
        self.push_keys = []     # (key-number byte, number, key, window) of the keys a push can name
        self.wake = asyncio.Event()
        self.push_task = None
        self.closed = False
        self.stalled = False    # a stall fault: nothing more is written on this connection

    def send(self, data):
        if not self.closed and not self.stalled:
            self.writer.write(data)

    def refresh_push_keys(self):
        self.push_keys = [(fr.push_key_number(n), n, k, w) for (n, k), w in self.regs.items()
                          if n <= fr.MAX_PUSH_NUMBER]
        self.wake.set()


class TradingServer:
    COUNTERS = ("accepted", "connections", "requests", "replies", "registrations", "deletes", "pushes",
                "bad_frames", "duplicate_adds", "unknown_deletes", "faults", "refused_adds", "steps",
                "quote_pushes", "fill_pushes", "fills")

    def __init__(self, replies, keys, push, exchange=None):
        self.replies = replies
        self.ciphers = [PacketCipher(k) for k in keys]
        self.push = push
        self.exchange = exchange
        self.market_rate = 0.0
        self._market_task = None
        if exchange is not None:
            exchange.listeners.append(self._market_push)
        self.stats = dict.fromkeys(self.COUNTERS, 0)
        self.asked = {}  # data requests by service name
        self.conns = {}
        self.port = None
        self._listener = None
        self._waiters = []
        self._next_id = 1

    # -- listening and connections --

    async def listen(self, port):
        self._listener = await asyncio.start_server(self._serve, HOST, port)
        self.port = self._listener.sockets[0].getsockname()[1]
        log.info("listening on %s:%d", HOST, self.port)

    async def stop_listening(self):
        if self._listener is not None:
            self._listener.close()
            await self._listener.wait_closed()
            self._listener = None
            log.info("stopped listening")

    def drop_all(self, reason):
        conns = list(self.conns.values())
        for conn in conns:
            self._close(conn, reason)
        return len(conns)

    async def shutdown(self):
        if self._market_task is not None:
            self._market_task.cancel()
        await self.stop_listening()
        self.drop_all("server shutting down")

    async def _serve(self, reader, writer):
        conn = Connection(self._next_id, writer)
        self._next_id += 1
        self.conns[conn.cid] = conn
        self.count("accepted")
        self.count("connections")
        log.info("conn %d: connected from %s", conn.cid, writer.get_extra_info("peername"))
        reason = "closed by the client"
        try:
            reason = await self._read_loop(conn, reader)
        except (ConnectionError, OSError) as err:
            reason = f"connection error: {err}"
        finally:
            self._close(conn, reason)

    def _close(self, conn, reason):
        if conn.closed:
            return
        conn.closed = True
        self.conns.pop(conn.cid, None)
        if conn.push_task is not None:
            conn.push_task.cancel()
        conn.writer.close()
        self.count("connections", -1)
        self.count("registrations", -len(conn.regs))
        log.info("conn %d: closed (%s)", conn.cid, reason)

    async def _read_loop(self, conn, reader):
        cutter = fr.FrameReader()
        while not conn.closed:
            data = await reader.read(READ_SIZE)
            if not data:
                return "closed by the client" if not cutter.pending else \
                    f"closed by the client inside a frame ({cutter.pending} bytes pending)"
            for raw in cutter.feed(data):
                try:
                    request = fr.decode_request(raw, self.ciphers)
                except fr.FrameError as err:
                    return self._bad_frame(conn, raw, str(err))
                self._handle(conn, request)
            if cutter.error:
                return self._bad_frame(conn, cutter.head(), cutter.error)
            await conn.writer.drain()
        return "closed by the server"

    def _bad_frame(self, conn, raw, reason):
        self.count("bad_frames")
        log.warning("conn %d: bad frame: %s; head %s", conn.cid, reason, bytes(raw[:48]).hex())
        return f"bad frame: {reason}"

    # -- requests --

    def _handle(self, conn, request):
        if request.type == fr.TYPE_DATA:
            self._answer(conn, request)
        else:
            self._register(conn, request)

    def _answer(self, conn, request):
        self.count("requests")
        self.asked[request.service] = self.asked.get(request.service, 0) + 1
        request.peer = conn.peer
        request.exchange = self.exchange
        reply = self.replies.build(request)
        log.debug("conn %d: request %r (%d body bytes, flags 0x%02x)", conn.cid, request.service,
                  len(request.body), request.flags)
        if reply.silent:
            return
        if reply.encrypt and not self.ciphers:
            log.error("conn %d: reply to %r wants encryption but no key is set", conn.cid,
                      request.service)
            reply.error = "no key for an enciphered reply"
        if reply.error is not None:
            frames = [fr.error_frame(request.window, reply.error)]
        else:
            cipher = self.ciphers[0] if reply.encrypt else None
            frames = fr.reply_frames(request.window, reply.body, parts=reply.parts,
                                     compress=reply.compress, cipher=cipher, more_flag=reply.more_flag)
        if reply.fault:
            self._send_faulty(conn, request, reply, frames)
        else:
            for frame in frames:
                conn.send(frame)
        self.count("replies")

    def _send_faulty(self, conn, request, reply, frames):
        log.info("conn %d: reply to %r sent with fault %s", conn.cid, request.service, reply.fault)
        self.count("faults")
        if reply.fault in ("length+1", "length-1"):
            frames[0] = fr.with_length_off_by(frames[0], 1 if reply.fault == "length+1" else -1)
            for frame in frames:
                conn.send(frame)
        elif reply.fault == "stall":
            conn.send(frames[0][:len(frames[0]) // 2])
            conn.stalled = True
        elif reply.fault == "close-mid":
            parts = frames if len(frames) > 1 else fr.reply_frames(request.window, reply.body, parts=3)
            conn.send(parts[0])
            asyncio.get_running_loop().call_soon(self._close, conn, "closed in the middle of a reply")
        else:
            conn.send(fr.bad_length_frame(request.window))
            resend = fr.reply_frames(request.window, reply.body, compress=True)
            asyncio.get_running_loop().call_later(0.05, lambda: [conn.send(f) for f in resend])

    def _register(self, conn, request):
        for rec in request.records:
            entry = (rec.number, rec.key)
            if rec.flag == "A":
                self._add(conn, entry, request.window)
            else:
                self._delete(conn, entry)
        conn.refresh_push_keys()
        if conn.push_task is None and conn.regs:
            conn.push_task = asyncio.get_running_loop().create_task(self._push_loop(conn))

    def _add(self, conn, entry, window):
        if entry in conn.regs:
            self.count("duplicate_adds")
            log.warning("conn %d: %d,%s added twice", conn.cid, *entry)
            return
        if len(conn.regs) >= MAX_REGISTRATIONS:
            self.count("refused_adds")
            log.warning("conn %d: %d,%s refused: the connection holds %d keys already", conn.cid, *entry,
                        MAX_REGISTRATIONS)
            return
        conn.regs[entry] = window
        self.count("registrations")
        log.info("conn %d: add %d,%s", conn.cid, *entry)
        if entry[0] > fr.MAX_PUSH_NUMBER:
            log.warning("conn %d: number %d does not fit a push key; no pushes for it",
                        conn.cid, entry[0])

    def _delete(self, conn, entry):
        if conn.regs.pop(entry, None) is None:
            self.count("unknown_deletes")
            log.warning("conn %d: delete of %d,%s, which is not registered", conn.cid, *entry)
            return
        self.count("registrations", -1)
        self.count("deletes")
        log.info("conn %d: delete %d,%s", conn.cid, *entry)

    # -- pushes --

    async def _push_loop(self, conn):
        loop = asyncio.get_running_loop()
        if math.isinf(self.push.rate):
            conn.writer.transport.set_write_buffer_limits(high=1 << 20)
        try:
            await self._push_until_closed(conn, loop)
        except (ConnectionError, OSError) as err:
            self._close(conn, f"push failed: {err}")

    async def _push_until_closed(self, conn, loop):
        seq = 0
        while not conn.closed:
            if not conn.push_keys or self.push.rate == 0:
                conn.wake.clear()
                await conn.wake.wait()
                continue
            epoch, started, sent = self.push.epoch, loop.time(), 0
            while conn.push_keys and self.push.epoch == epoch and not conn.closed:
                count = self._due(loop.time() - started, sent)
                if count <= 0:
                    await asyncio.sleep(max((sent + 1) / self.push.rate - (loop.time() - started),
                                            0.0005))
                    continue
                conn.send(self._push_burst(conn, seq, count))
                seq += count
                sent += count
                self.count("pushes", count)
                await conn.writer.drain()

    def _due(self, elapsed, sent):
        if math.isinf(self.push.rate):
            return UNLIMITED_BURST
        return min(int(elapsed * self.push.rate) - sent, MAX_BURST)

    def _push_burst(self, conn, seq, count):
        keys, code, batch = conn.push_keys, self.push.code, self.push.batch
        out = []
        for first in range(seq, seq + count, batch):
            records = []
            for s in range(first, min(first + batch, seq + count)):
                byte, number, key, window = keys[s % len(keys)]
                records.append(fr.push_record(code, byte, self.push.data(key, number, s), s))
            out.append(fr.push_frame(window, records))
        return b"".join(out)

    # -- the market --

    def _market_push(self, code, number, key, data):
        """A quote or fill of the market to every connection that registered its key."""
        if code == "F":
            self.count("fills")
        for conn in list(self.conns.values()):
            window = conn.regs.get((number, key))
            if window is None:
                continue
            conn.send(fr.push_frame(window, [fr.push_record(code, number, data)]))
            self.count("fill_pushes" if code == "F" else "quote_pushes")

    def step_market(self, count=1, seconds=mk.SECONDS_PER_STEP):
        self.exchange.step(count, seconds)
        self.count("steps", count)

    def set_market_rate(self, rate):
        """Market steps per second on a timer (0: only on command)."""
        self.market_rate = rate
        if self._market_task is not None:
            self._market_task.cancel()
            self._market_task = None
        if rate > 0 and self.exchange is not None:
            self._market_task = asyncio.get_running_loop().create_task(self._market_loop(rate))

    async def _market_loop(self, rate):
        # On its timer the session clock keeps to the wall clock: a step moves it by the whole
        # seconds that passed since the one before.
        loop = asyncio.get_running_loop()
        started, done = loop.time(), 0
        while True:
            done += 1
            await asyncio.sleep(max(started + done / rate - loop.time(), 0))
            self.step_market(seconds=int(done / rate) - int((done - 1) / rate))

    def set_push(self, **changes):
        for name, value in changes.items():
            setattr(self.push, name, value)
        self.push.epoch += 1
        for conn in self.conns.values():
            conn.wake.set()

    # -- counters and waiting on them --

    def count(self, name, delta=1):
        self.stats[name] += delta
        if self._waiters:
            self._waiters = [w for w in self._waiters if not self._settle(*w)]

    def _settle(self, name, test, value, future):
        if future.done():
            return True
        if test(self.stats[name], value):
            future.set_result(self.stats[name])
            return True
        return False

    async def wait_for(self, name, test, value, timeout):
        future = asyncio.get_running_loop().create_future()
        if not self._settle(name, test, value, future):
            self._waiters.append((name, test, value, future))
        return await asyncio.wait_for(future, timeout)


# -- commands --

WAIT_TESTS = {"==": operator.eq, ">=": operator.ge, "<=": operator.le}


class Commands:
    """The control commands; each returns its one-line answer."""

    def __init__(self, server, stop):
        self.server = server
        self.stop = stop
        self.rng = random.Random(1)

    async def run(self, line):
        name, _, rest = line.strip().partition(" ")
        if not name:
            return None
        handler = getattr(self, "cmd_" + name, None)
        if handler is None:
            return f"error {name}: unknown command"
        try:
            answer = await handler(rest.strip())
        except (ValueError, TypeError, KeyError, OSError, asyncio.TimeoutError) as err:
            return f"error {name}: {err or type(err).__name__}"
        return f"ok {name}" + (f" {answer}" if answer not in (None, "") else "")

    def _to_all(self, data):
        for conn in self.server.conns.values():
            conn.send(data)
        return len(self.server.conns)

    async def cmd_drop(self, arg):
        return self.server.drop_all("dropped on command")

    async def cmd_stop(self, arg):
        await self.server.stop_listening()
        return self.server.drop_all("server stopped on command")

    async def cmd_start(self, arg):
        if self.server._listener is None:
            await self.server.listen(self.server.port)
        return self.server.port

    async def cmd_restart(self, arg):
        # Listening again before the connections go: a client that reconnects at once finds the
        # restarted server, with every registration of the old connections gone.
        await self.server.stop_listening()
        await self.server.listen(self.server.port)
        return self.server.drop_all("server restarted on command")

    async def cmd_quit(self, arg):
        self.stop.set()

    async def cmd_garbage(self, arg):
        size = int(arg or 64)
        data = bytes(self.rng.getrandbits(8) for _ in range(size))
        return self._to_all(data)

    async def cmd_truncate(self, arg):
        frame = fr.push_frame(b"\0\0\0\0", [fr.push_record(self.server.push.code, 0, b"x" * 40)])
        conns = list(self.server.conns.values())
        for conn in conns:
            conn.send(frame[:len(frame) // 2])
            self.server._close(conn, "truncated frame sent on command")
        return len(conns)

    async def cmd_huge(self, arg):
        length = int(arg, 0) if arg else 0x7FFFFFFF
        if not 0 <= length <= 0xFFFFFFFF:
            raise ValueError("length must fit 32 bits")
        head = length.to_bytes(4, "big") + bytes([fr.FIRST | fr.LAST, fr.TYPE_DATA]) + bytes(8)
        return self._to_all(head + b"huge")

    async def cmd_raw(self, arg):
        return self._to_all(bytes.fromhex(arg))

    async def cmd_push(self, arg):
        parts = arg.split(" ", 2)
        if len(parts) < 2 or len(parts[0]) != 1:
            raise ValueError("usage: push CODE NUMBER [TEXT]")
        number = int(parts[1], 0)
        if not 0 <= number <= 0xFF:
            raise ValueError("number must be 0..255")
        data = parts[2].encode("latin-1") if len(parts) > 2 else b""
        return self._to_all(fr.push_frame(b"\0\0\0\0", [fr.push_record(parts[0], number, data)]))

    async def cmd_rate(self, arg):
        self.server.set_push(rate=parse_rate(arg))
        return arg

    async def cmd_batch(self, arg):
        batch = int(arg)
        if batch < 1:
            raise ValueError("batch must be 1 or more")
        self.server.set_push(batch=batch)
        return batch

    async def cmd_size(self, arg):
        size = int(arg)
        if not 0 <= size <= 0xFFFF:
            raise ValueError("size must be 0..65535")
        self.server.set_push(size=size)
        return size

    async def cmd_reply(self, arg):
        service, _, rule = arg.partition(" ")
        self.server.replies.set(service, json.loads(rule))
        return service

    def _exchange(self):
        if self.server.exchange is None:
            raise ValueError("this server keeps no market")
        return self.server.exchange

    async def cmd_tick(self, arg):
        count = int(arg or 1)
        if not 1 <= count <= 100_000:
            raise ValueError("count must be 1..100000")
        self._exchange()
        self.server.step_market(count)
        return mk.clock_text(self.server.exchange.market.clock)

    async def cmd_price(self, arg):
        parts = arg.split()
        if len(parts) != 2:
            raise ValueError("usage: price CODE PRICE")
        try:
            self._exchange().set_price(parts[0], int(parts[1]))
        except mk.MarketError as err:
            raise ValueError(str(err)) from None
        return f"{parts[0]} {parts[1]}"

    async def cmd_quote(self, arg):
        try:
            quote = self._exchange().market.quote(arg)
        except mk.MarketError as err:
            raise ValueError(str(err)) from None
        return f"{quote['Code']} {quote['Price']} {quote['Change']} {quote['Volume']}"

    async def cmd_pace(self, arg):
        self._exchange()
        self.server.set_market_rate(parse_market_rate(arg))
        return arg

    async def cmd_status(self, arg):
        return " ".join(f"{k}={v}" for k, v in self.server.stats.items())

    async def cmd_asked(self, arg):
        return f"{arg} {self.server.asked.get(arg, 0)}"

    async def cmd_regs(self, arg):
        return " ".join(f"{c.cid}:{n},{k}" for c in self.server.conns.values() for n, k in c.regs)

    async def cmd_wait(self, arg):
        parts = arg.split()
        if len(parts) not in (3, 4) or parts[0] not in self.server.stats or parts[1] not in WAIT_TESTS:
            raise ValueError("usage: wait COUNTER ==|>=|<= VALUE [SECONDS]")
        timeout = float(parts[3]) if len(parts) == 4 else 10.0
        try:
            value = await self.server.wait_for(parts[0], WAIT_TESTS[parts[1]], int(parts[2]), timeout)
        except asyncio.TimeoutError:
            raise ValueError(f"timed out, {parts[0]}={self.server.stats[parts[0]]}") from None
        return f"{parts[0]}={value}"


async def run_stdin_commands(commands, exit_on_eof, stop):
    """Commands from standard input, run one after the other; answers go to standard output."""
    loop = asyncio.get_running_loop()
    queue = asyncio.Queue()

    def reader():
        pending = b""
        while True:
            try:
                chunk = os.read(0, 4096)
            except OSError:
                chunk = b""
            if not chunk:
                loop.call_soon_threadsafe(queue.put_nowait, None)
                return
            pending += chunk
            *lines, pending = pending.split(b"\n")
            for line in lines:
                loop.call_soon_threadsafe(queue.put_nowait, line.decode("latin-1"))

    threading.Thread(target=reader, name="stdin", daemon=True).start()
    while (line := await queue.get()) is not None:
        answer = await commands.run(line)
        if answer is not None:
            print(answer, flush=True)
    if exit_on_eof:
        log.info("standard input closed; stopping")
        stop.set()


async def serve_control(commands, port):
    async def handle(reader, writer):
        try:
            while line := await reader.readline():
                answer = await commands.run(line.decode("latin-1"))
                if answer is not None:
                    writer.write(answer.encode("latin-1", "replace") + b"\n")
                    await writer.drain()
        except (ConnectionError, OSError):
            pass
        finally:
            writer.close()

    return await asyncio.start_server(handle, HOST, port)


def parse_rate(text):
    if text == "max":
        return math.inf
    rate = float(text)
    if not 0 <= rate < math.inf:
        raise ValueError("rate must be 0 or more, or max")
    return rate


def parse_market_rate(text):
    rate = float(text)
    if not 0 <= rate <= MAX_MARKET_RATE:
        raise ValueError(f"market rate must be 0..{MAX_MARKET_RATE}")
    return rate


def parse_date(text):
    try:
        return datetime.date.fromisoformat(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"{text!r} is not a date YYYY-MM-DD") from None


def parse_args(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--port", type=int, default=0, help="listening port; 0 picks a free one")
    p.add_argument("--control-port", type=int, help="also take commands on this port (0: pick one)")
    p.add_argument("--key", action="append", default=[], type=parse_key,
                   help="packet key as 32 hex digits; repeat to accept several (the first one "
                        "enciphers replies)")
    p.add_argument("--keys-from", metavar="CONFIG",
                   help="also accept the keys a client configured by this config.xml enciphers with")
    p.add_argument("--replies", default=str(DEFAULT_REPLIES), help="reply table (JSON)")
    p.add_argument("--push-rate", type=parse_rate, default=0.0,
                   help="pushes per second per connection with registrations, or max")
    p.add_argument("--push-size", type=int, default=0, help="data bytes per push (0: as formatted)")
    p.add_argument("--push-format", default="000001|{key}|{price}|{seq}|",
                   help="push data; fields {key} {number} {seq} {price} {sent}")
    p.add_argument("--push-code", default="S", help="key code character of the pushes")
    p.add_argument("--push-batch", type=int, default=1, help="push records per frame")
    p.add_argument("--market", default=str(mk.DEFAULT_MARKET),
                   help="market definition (JSON): codes, board, accounts, seed, warm-up steps")
    p.add_argument("--market-rate", type=parse_market_rate, default=0.0,
                   help="market steps per second (0: the market moves only on command)")
    p.add_argument("--seed", type=int, help="random seed of the market (default: the definition's)")
    p.add_argument("--warmup", type=int, help="market steps made before listening (default: the definition's)")
    p.add_argument("--date", type=parse_date, help="the session's date YYYY-MM-DD (default: today)")
    p.add_argument("--quote-type", default="S12", help="registration type of quote pushes (key: the code)")
    p.add_argument("--fill-type", default="F13", help="registration type of fill pushes (key: the account)")
    p.add_argument("--exit-on-eof", action="store_true", help="stop when standard input closes")
    p.add_argument("-v", "--verbose", action="store_true", help="log every request")
    p.add_argument("-q", "--quiet", action="store_true", help="log only faults")
    args = p.parse_args(argv)
    if args.keys_from:
        try:
            args.key.extend(keys_from_config(args.keys_from))
        except (OSError, ValueError, SyntaxError) as err:
            p.error(f"--keys-from: {err}")
    if len(args.push_code.encode("latin-1")) != 1:
        p.error("--push-code must be one character")
    if not 0 <= args.push_size <= 0xFFFF or args.push_batch < 1:
        p.error("--push-size must be 0..65535 and --push-batch 1 or more")
    try:
        args.push_format.format(key="K", number=1, seq=1, price=1, sent=1)
    except (KeyError, IndexError, ValueError) as err:
        p.error(f"--push-format: {err}")
    return args


async def amain(args):
    replies = ReplyTable.load(args.replies)
    push = PushSettings(args.push_rate, args.push_size, args.push_format, args.push_code,
                        args.push_batch)
    exchange = Exchange.load(args.market, seed=args.seed, warmup=args.warmup, day=args.date,
                             quote_type=args.quote_type, fill_type=args.fill_type)
    server = TradingServer(replies, args.key, push, exchange)
    server.set_market_rate(args.market_rate)
    stop = asyncio.Event()
    loop = asyncio.get_running_loop()
    for sig in (signal.SIGTERM, signal.SIGINT):
        # Started in the background by a script, the server keeps the interrupt ignored as it was
        # given: the script's Ctrl+C ends the programs that talk to it first and then the server.
        if signal.getsignal(sig) is signal.SIG_IGN:
            continue
        loop.add_signal_handler(sig, stop.set)
    await server.listen(args.port)
    print(server.port, flush=True)
    commands = Commands(server, stop)
    control = None
    if args.control_port is not None:
        control = await serve_control(commands, args.control_port)
        print(control.sockets[0].getsockname()[1], flush=True)
    stdin_task = loop.create_task(run_stdin_commands(commands, args.exit_on_eof, stop))
    await stop.wait()
    stdin_task.cancel()
    if control is not None:
        control.close()
    await server.shutdown()
    log.info("stopped")


def main(argv=None):
    args = parse_args(argv)
    level = logging.DEBUG if args.verbose else logging.WARNING if args.quiet else logging.INFO
    logging.basicConfig(stream=sys.stderr, level=level,
                        format="%(asctime)s trading-server %(levelname)s %(message)s")
    try:
        asyncio.run(amain(args))
    except (OSError, ValueError, KeyError, TypeError) as err:
        log.error("%s", err)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

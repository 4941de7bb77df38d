import bz2
import json
import os
import signal
import socket
import subprocess
import sys
import unittest

import frames as fr
from packet_cipher import PacketCipher

HERE = os.path.dirname(os.path.abspath(__file__))
KEY = bytes(range(16))
WINDOW = bytes.fromhex("0000beef")


class ServerProcess:
    """The server as a test starts it: port from the first line, commands on stdin."""

    def __init__(self, *args):
        self.proc = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "trading_server.py"), "-q", *args],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.port = int(self.proc.stdout.readline())
        if "--control-port" in args:
            self.control_port = int(self.proc.stdout.readline())

    def command(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        return self.proc.stdout.readline().rstrip("\n")

    def connect(self):
        sock = socket.create_connection(("127.0.0.1", self.port), timeout=10)
        self.accepted = getattr(self, "accepted", 0) + 1
        assert self.command(f"wait accepted >= {self.accepted}").startswith("ok")
        return sock

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
        self.proc.wait(10)
        self.proc.stdin.close()
        self.proc.stdout.close()


def read_exact(sock, size):
    data = b""
    while len(data) < size:
        chunk = sock.recv(size - len(data))
        if not chunk:
            raise EOFError(f"closed after {len(data)} of {size} bytes")
        data += chunk
    return data


def read_frame(sock):
    head = read_exact(sock, 14)
    payload = read_exact(sock, int.from_bytes(head[:4], "big") - 10)
    return head[4], head[5], head[6:10], payload


def read_until_closed(sock):
    data = b""
    while chunk := sock.recv(65536):
        data += chunk
    return data


def data_request(service, body, flags=0xC0, cipher=None):
    payload = fr.data_payload("RT", "0101", service, body)
    if cipher is not None:
        payload = cipher.encrypt(payload)
    return fr.build_frame(flags, fr.TYPE_DATA, WINDOW, payload)


def registration(flag, *entries):
    records = b"".join(fr.registration_record(flag, key, number) for key, number in entries)
    return fr.build_frame(0xC0, fr.TYPE_REGISTER, WINDOW[::-1], records)


class Server(unittest.TestCase):
    def setUp(self):
        self.server = ServerProcess("--key", KEY.hex())
        self.addCleanup(self.server.close)

    def client(self):
        sock = self.server.connect()
        self.addCleanup(sock.close)
        return sock

    def status(self):
        answer = self.server.command("status")
        return dict(item.split("=") for item in answer.split()[2:])

    def test_requests_get_their_replies(self):
        sock = self.client()
        sock.sendall(data_request("PLAIN", b"plain"))
        self.assertEqual(read_frame(sock), (0xC0, fr.TYPE_DATA, WINDOW, b"plain"))
        sock.sendall(data_request("PLAIN", b"sealed", 0xC2, PacketCipher(KEY)))
        self.assertEqual(read_frame(sock)[3], b"sealed")

        sock.sendall(data_request("ECHOZ", b"zipped " * 100))
        flags, _, _, payload = read_frame(sock)
        self.assertEqual((flags, bz2.decompress(payload)), (0xC0 | fr.COMPRESSED, b"zipped " * 100))
        sock.sendall(data_request("ECHO3", b"abcdef"))
        parts = [read_frame(sock) for _ in range(3)]
        self.assertEqual([(p[0], p[3]) for p in parts], [(0x80, b"ab"), (0x00, b"cd"), (0x40, b"ef")])
        sock.sendall(data_request("ERROR", b"x"))
        self.assertEqual(read_frame(sock), (0xC0 | fr.ERROR, fr.TYPE_DATA, WINDOW, b"server error"))
        sock.sendall(data_request("SILENT", b"x") + data_request("PLAIN", b"after"))
        self.assertEqual(read_frame(sock)[3], b"after")
        self.assertEqual(self.server.command('reply NEW {"kind": "text", "text": "canned"}'),
                         "ok reply NEW")
        sock.sendall(data_request("NEW", b""))
        self.assertEqual(read_frame(sock)[3], b"canned")
        # Requests are counted by service, the silent one too.
        self.assertEqual(self.server.command("asked PLAIN"), "ok asked PLAIN 3")
        self.assertEqual(self.server.command("asked SILENT"), "ok asked SILENT 1")
        self.assertEqual(self.server.command("asked NONE"), "ok asked NONE 0")

    def test_registered_keys_get_pushes_until_deleted(self):
        sock = self.client()
        sock.sendall(registration("A", ("005930", 12), ("000660", 3)))
        self.assertEqual(self.server.command("wait registrations == 2"), "ok wait registrations=2")
        self.assertEqual(self.server.command("size 40"), "ok size 40")
        self.assertEqual(self.server.command("rate 1000"), "ok rate 1000")
        seen = set()
        for _ in range(4):
            flags, ftype, window, payload = read_frame(sock)
            self.assertEqual((flags, ftype, window), (0xC0, fr.TYPE_PUSH, WINDOW[::-1]))
            code, number, size = payload[4], payload[5], int.from_bytes(payload[6:8], "big")
            self.assertEqual((len(payload), size), (8 + 40, 40))
            # The key number is the registered number; code and number in decimal name the type.
            seen.add((f"{chr(code)}{number}", payload[8:].split(b"|")[1]))
        self.assertEqual(seen, {("S12", b"005930"), ("S3", b"000660")})
        # Several records in one frame, on command.
        self.assertEqual(self.server.command("batch 3"), "ok batch 3")
        payload = read_frame(sock)[3]
        while len(payload) != 3 * (8 + 40):
            payload = read_frame(sock)[3]
        self.assertEqual([payload[i * 48 + 4:i * 48 + 6] for i in range(3)].count(b"S\x0c") +
                         [payload[i * 48 + 4:i * 48 + 6] for i in range(3)].count(b"S\x03"), 3)
        self.assertEqual(self.server.command("rate 0"), "ok rate 0")

        sock.sendall(registration("A", ("005930", 12)) + registration("D", ("005930", 12))
                     + registration("D", ("005930", 12), ("000660", 3)))
        self.assertEqual(self.server.command("wait registrations == 0"), "ok wait registrations=0")
        counts = self.status()
        self.assertEqual((counts["duplicate_adds"], counts["unknown_deletes"]), ("1", "1"))
        self.assertEqual(counts["deletes"], "2")

    def test_the_market_pushes_quotes_and_fills_of_registered_keys(self):
        sock = self.client()
        sock.sendall(registration("A", ("005930", 12), ("20240001-01", 13)))
        self.assertEqual(self.server.command("wait registrations == 2"), "ok wait registrations=2")

        def push():
            flags, ftype, window, payload = read_frame(sock)
            self.assertEqual((flags, ftype, window), (0xC0, fr.TYPE_PUSH, WINDOW[::-1]))
            size = int.from_bytes(payload[6:8], "big")
            self.assertEqual(len(payload), 8 + size)
            return f"{chr(payload[4])}{payload[5]}", json.loads(payload[8:])

        # Every market step pushes the quote of the registered code only.
        self.assertTrue(self.server.command("tick 2").startswith("ok tick 1030"))
        quotes = [push(), push()]
        self.assertEqual([(k, set(d), d["Tick"]["Code"]) for k, d in quotes], [("S12", {"Tick"}, "005930")] * 2)
        price = int(self.server.command("quote 005930").split()[3])
        self.assertEqual(quotes[1][1]["Tick"]["Price"], price)

        # An order rests, then fills as the price comes down to it: the quote, then the fill.
        self.assertEqual(self.server.command("price 005930 70000"), "ok price 005930 70000")
        self.assertEqual(push()[1]["Tick"]["Price"], 70000)
        order = {"In": {"Account": "20240001-01", "Password": "0000", "Code": "005930", "Side": "B",
                        "Qty": 3, "Kind": "L", "Price": 69800}}
        sock.sendall(data_request("ORDER", json.dumps(order).encode()))
        self.assertEqual(json.loads(read_frame(sock)[3])["Order"]["Status"], "Accepted")
        self.assertTrue(self.server.command("price 005930 69700").startswith("ok"))
        self.assertEqual(push()[1]["Tick"]["Price"], 69700)
        kind, fill = push()
        self.assertEqual((kind, fill["Fill"]["OrderNo"], fill["Fill"]["Price"]), ("F13", 1, 69800))
        counts = self.status()
        self.assertEqual((counts["quote_pushes"], counts["fill_pushes"], counts["fills"]), ("4", "1", "1"))
        for bad in ("price 005930 69440", "price 999999 100", "price 005930", "tick 0", "quote 1"):
            self.assertTrue(self.server.command(bad).startswith("error"), bad)

        # A paced market moves by itself.
        self.assertEqual(self.server.command("pace 100"), "ok pace 100")
        self.assertTrue(self.server.command("wait steps >= 20").startswith("ok"))
        self.assertEqual(self.server.command("pace 0"), "ok pace 0")

    def test_a_connection_holds_a_bounded_number_of_keys(self):
        sock = self.client()
        entries = [(f"K{i}", 12) for i in range(10_001)]
        sock.sendall(registration("A", *entries))
        self.assertEqual(self.server.command("wait refused_adds == 1"), "ok wait refused_adds=1")
        self.assertEqual(self.status()["registrations"], "10000")

    def test_replies_sent_wrong_on_purpose(self):
        def rule(name, fault, **more):
            answer = self.server.command(f'reply {name} {{"kind": "echo", "fault": "{fault}"'
                                         + "".join(f', "{k}": {v}' for k, v in more.items()) + "}")
            self.assertEqual(answer, f"ok reply {name}")

        rule("PLUS", "length+1")
        rule("MINUS", "length-1")
        sock = self.client()
        for service, delta in (("PLUS", 1), ("MINUS", -1)):
            sock.sendall(data_request(service, b"abcdef"))
            frame = read_exact(sock, 14 + 6)
            self.assertEqual(int.from_bytes(frame[:4], "big"), 10 + 6 + delta, service)
            self.assertEqual(frame[14:], b"abcdef")

        rule("CUT", "close-mid", parts=3)
        sock = self.client()
        sock.sendall(data_request("CUT", b"abcdef"))
        data = read_until_closed(sock)
        self.assertEqual((data[4], data[14:]), (fr.FIRST, b"ab"))

        rule("RESEND", "bad-then-compressed")
        sock = self.client()
        sock.sendall(data_request("RESEND", b"again"))
        bad = read_exact(sock, 18)
        self.assertGreater(int.from_bytes(bad[:4], "big"), fr.MAX_LEN)
        flags, _, _, payload = read_frame(sock)
        self.assertEqual((flags, payload[:7], bz2.decompress(payload)), (0xC0 | fr.COMPRESSED, fr.COMPRESS_MAGIC, b"again"))

        rule("STALL", "stall")
        sock = self.client()
        sock.sendall(data_request("STALL", b"0123456789"))
        half = read_exact(sock, 12)
        self.assertEqual(int.from_bytes(half[:4], "big"), 20)
        sock.sendall(data_request("PLAIN", b"more"))
        sock.settimeout(0.3)
        with self.assertRaises(socket.timeout):
            sock.recv(1)
        self.assertEqual(self.status()["faults"], "5")
        self.assertTrue(self.server.command('reply X {"kind": "echo", "fault": "late"}').startswith("error reply"))

    def test_bad_frames_close_the_connection(self):
        cases = [
            ("huge length", (fr.MAX_LEN + 1).to_bytes(4, "big") + b"\xc04" + bytes(8)),
            ("bad flags", data_request("PLAIN", b"x", 0xC1)),
            ("wrong key", data_request("PLAIN", b"x", 0xC2, PacketCipher(bytes(16)))),
            ("config", data_request("config", b'{"ip":"10.1.2.3:7000"}')),
        ]
        for number, (name, frame) in enumerate(cases, 1):
            with self.subTest(name=name):
                sock = self.client()
                sock.sendall(data_request("PLAIN", b"before") + frame + data_request("PLAIN", b"x"))
                self.assertEqual(read_frame(sock)[3], b"before")
                self.assertEqual(read_until_closed(sock), b"")
                self.assertEqual(self.server.command(f"wait bad_frames == {number}"),
                                 f"ok wait bad_frames={number}")

    def test_misbehaviour_on_command(self):
        sock = self.client()
        self.assertEqual(self.server.command("garbage 100"), "ok garbage 1")
        self.assertEqual(len(read_exact(sock, 100)), 100)
        self.assertEqual(self.server.command("huge 1048577"), "ok huge 1")
        self.assertEqual(read_exact(sock, 4), (fr.MAX_LEN + 1).to_bytes(4, "big"))
        read_exact(sock, 14)
        self.assertEqual(self.server.command("push K 200 hello"), "ok push 1")
        self.assertEqual(read_frame(sock)[3], bytes(4) + b"K\xc8\x00\x05hello")
        self.assertEqual(self.server.command("truncate"), "ok truncate 1")
        half = read_until_closed(sock)
        self.assertLess(len(half) - 4, int.from_bytes(half[:4], "big"))

        sock = self.client()
        self.assertEqual(self.server.command("drop"), "ok drop 1")
        self.assertEqual(read_until_closed(sock), b"")
        sock = self.client()
        self.assertEqual(self.server.command("stop"), "ok stop 1")
        self.assertEqual(read_until_closed(sock), b"")
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.1", self.server.port), timeout=10)
        self.assertEqual(self.server.command("start"), f"ok start {self.server.port}")
        sock = self.client()
        # A restart drops the connection, but a client that reconnects at once finds the server.
        self.assertEqual(self.server.command("restart"), "ok restart 1")
        self.assertEqual(read_until_closed(sock), b"")
        sock = self.client()
        sock.sendall(data_request("PLAIN", b"again"))
        self.assertEqual(read_frame(sock)[3], b"again")
        self.assertTrue(self.server.command("frobnicate").startswith("error frobnicate"))

    def test_quit_and_sigterm_end_the_process_cleanly(self):
        self.assertEqual(self.server.command("quit"), "ok quit")
        self.assertEqual(self.server.proc.wait(10), 0)

        other = ServerProcess("--control-port", "0")
        self.addCleanup(other.close)
        self.addCleanup(socket.create_connection(("127.0.0.1", other.port), timeout=10).close)
        with socket.create_connection(("127.0.0.1", other.control_port), timeout=10) as control:
            control.sendall(b"wait connections == 1\n")
            self.assertEqual(control.makefile().readline(), "ok wait connections=1\n")
        other.proc.send_signal(signal.SIGTERM)
        self.assertEqual(other.proc.wait(10), 0)

if __name__ == "__main__":
    unittest.main()

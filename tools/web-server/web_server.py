#!/usr/bin/python3
"""Test web server: a peer for the web-service and download channels on 127.0.0.1.

GET serves the files of --root; POST answers from the reply table (--replies, JSON: path -> reply) or,
by default, echoes the body. With --tls-cert and --tls-key it speaks HTTPS only. Standard output: the
first line is the port; after that one answer per command read from standard input. Logging goes to
standard error.

Reply kinds (the "kind" of a table entry): "fixed" ("status", "body", "headers"), "echo" (status 200,
the posted body; the request's headers come back prefixed "X-Echo-"), "xmlargs" (reads the XML data
source's request, deciphers each argument with --seed-key when "encrypted" is true, and answers
<"root"> with one child per argument holding its clear value; "status" as given, default 200).

Commands: status (counters), truncate PATH (GET sends half the body under the full length),
fail PATH CODE (GET answers CODE), delay PATH SECONDS (POST answers that much later), hold PATH
(GET sends half the body, says "held PATH" on standard output and then waits until release or the
server ends), release, clear (all four off), posts (the last POST: path, headers, body as JSON),
quit.
"""

import argparse
import base64
import http.server
import json
import logging
import os
import ssl
import sys
import threading
import time
import xml.etree.ElementTree as ET
from urllib.parse import unquote, urlsplit
from xml.sax.saxutils import escape

HOST = "127.0.0.1"
log = logging.getLogger("web-server")


def seed_ecb(key, data, encrypt):
    """SEED-ECB by the cryptography package (not our code)."""
    import warnings
    from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        cipher = Cipher(algorithms.SEED(key), modes.ECB())
    op = cipher.encryptor() if encrypt else cipher.decryptor()
    return op.update(data) + op.finalize()


# RFC 4269, appendix B, the first vector: the check must hold before it judges anybody else.
RFC4269_KEY = bytes(16)
RFC4269_PLAIN = bytes(range(16))
RFC4269_CIPHER = bytes.fromhex("5EBAC6E0054E166819AFF1CC6D346CDB")


def seed_decrypt(key, text):
    """SEED-ECB with PKCS#7 padding over Base64 text."""
    raw = seed_ecb(key, base64.b64decode(text, validate=True), False)
    pad = raw[-1]
    if not 1 <= pad <= 16 or raw[-pad:] != bytes([pad]) * pad:
        raise ValueError("bad padding")
    return raw[:-pad]


class State:
    def __init__(self, root, replies, seed_key):
        self.root = os.path.realpath(root)
        self.replies = replies
        self.seed_key = seed_key
        self.lock = threading.Lock()
        self.truncated = set()
        self.held = set()
        self.released = threading.Event()
        self.failing = {}
        self.delays = {}
        self.counters = {"gets": 0, "posts": 0, "get_bytes": 0}
        self.last_post = None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "OrvexTestWeb/1"
    # Headers and body go out as separate writes: without this every answer on a kept-alive
    # connection waits for the client's delayed acknowledgement.
    disable_nagle_algorithm = True

    def log_message(self, fmt, *args):
        log.info("%s " + fmt, self.address_string(), *args)

    @property
    def state(self):
        return self.server.state

    def send(self, status, body=b"", headers=None):
        self.send_response(status)
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = unquote(urlsplit(self.path).path)
        with self.state.lock:
            self.state.counters["gets"] += 1
            failing = self.state.failing.get(path)
            truncated = path in self.state.truncated
            held = path in self.state.held
        if failing:
            return self.send(failing, b"<html>error %d</html>" % failing)
        full = os.path.realpath(os.path.join(self.state.root, path.lstrip("/")))
        if not full.startswith(self.state.root + os.sep) or not os.path.isfile(full):
            return self.send(404, b"<html>not found</html>")
        size = os.path.getsize(full)
        self.send_response(200)
        self.send_header("Content-Length", str(size))
        self.end_headers()
        limit = size // 2 if truncated or held else size
        sent = 0
        with open(full, "rb") as f:
            while sent < limit:
                chunk = f.read(min(65536, limit - sent))
                if not chunk:
                    break
                self.wfile.write(chunk)
                sent += len(chunk)
        with self.state.lock:
            self.state.counters["get_bytes"] += sent
        if held:
            self.wfile.flush()
            print("held %s" % path, flush=True)
            self.state.released.wait()
            self.close_connection = True
        if truncated:
            self.close_connection = True

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        with self.state.lock:
            self.state.counters["posts"] += 1
            self.state.last_post = {"path": self.path, "headers": dict(self.headers.items()),
                                    "body": body.decode("utf-8", "replace")}
        with self.state.lock:
            delay = self.state.delays.get(self.path, 0)
            reply = self.state.replies.get(self.path, {"kind": "echo"})
        if delay:
            time.sleep(delay)
        kind = reply.get("kind", "fixed")
        if kind == "echo":
            echoed = {"X-Echo-" + k: v for k, v in self.headers.items()}
            return self.send(200, body, echoed)
        if kind == "xmlargs":
            return self.answer_args(reply, body)
        text = reply.get("body", "").encode("utf-8")
        self.send(int(reply.get("status", 200)), text, reply.get("headers"))

    def answer_args(self, reply, body):
        try:
            request = ET.fromstring(body)
            parts = []
            for field in request.iter("field"):
                value = field.text or ""
                if reply.get("encrypted"):
                    clear = seed_decrypt(self.state.seed_key, value)
                    if not clear.endswith(b"\0"):
                        raise ValueError("the value does not end with its zero byte")
                    value = clear[:-1].decode("utf-8")
                parts.append("<%s>%s</%s>" % (field.get("name"), escape(value), field.get("name")))
            root = reply.get("root", "Result")
            text = "<?xml version=\"1.0\" encoding=\"utf-8\"?><%s>%s</%s>" % (root, "".join(parts), root)
            self.send(int(reply.get("status", 200)), text.encode("utf-8"))
        except Exception as error:  # a request the check cannot read is the client's fault: say so
            log.warning("bad XML request: %s", error)
            self.send(400, ("<fault><a><b><errorMsg>bad request: %s</errorMsg></b></a></fault>"
                            % escape(str(error))).encode("utf-8"))


def run_commands(server, state):
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        command = words[0]
        with state.lock:
            if command == "quit":
                print("ok quit", flush=True)
                break
            if command == "status":
                print("ok status " + " ".join("%s=%d" % kv for kv in sorted(state.counters.items())), flush=True)
            elif command == "truncate" and len(words) == 2:
                state.truncated.add(words[1])
                print("ok truncate", flush=True)
            elif command == "fail" and len(words) == 3:
                state.failing[words[1]] = int(words[2])
                print("ok fail", flush=True)
            elif command == "hold" and len(words) == 2:
                state.held.add(words[1])
                state.released.clear()
                print("ok hold", flush=True)
            elif command == "release":
                state.held.clear()
                state.released.set()
                print("ok release", flush=True)
            elif command == "delay" and len(words) == 3:
                state.delays[words[1]] = float(words[2])
                print("ok delay", flush=True)
            elif command == "clear":
                state.truncated.clear()
                state.failing.clear()
                state.delays.clear()
                state.held.clear()
                state.released.set()
                print("ok clear", flush=True)
            elif command == "posts":
                print("ok posts " + json.dumps(state.last_post), flush=True)
            else:
                print("error %s: unknown command" % command, flush=True)
    state.released.set()
    server.shutdown()


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--root", default=".", help="folder of the files GET serves")
    p.add_argument("--replies", help="JSON reply table for POST, by path")
    p.add_argument("--seed-key", default="", help="SEED key as hexadecimal (32 digits) for xmlargs replies")
    p.add_argument("--tls-cert")
    p.add_argument("--tls-key")
    p.add_argument("-q", "--quiet", action="store_true")
    args = p.parse_args(argv)
    logging.basicConfig(stream=sys.stderr, level=logging.WARNING if args.quiet else logging.INFO,
                        format="web-server: %(message)s")
    replies = {}
    if args.replies:
        with open(args.replies, encoding="utf-8") as f:
            replies = json.load(f)
    if args.seed_key and seed_ecb(RFC4269_KEY, RFC4269_PLAIN, True) != RFC4269_CIPHER:
        print("error: this SEED does not give the RFC 4269 vector", file=sys.stderr)
        return 2
    state = State(args.root, replies, bytes.fromhex(args.seed_key) if args.seed_key else b"")
    server = http.server.ThreadingHTTPServer((HOST, args.port), Handler)
    server.daemon_threads = True
    server.state = state
    if args.tls_cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls_cert, args.tls_key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    threading.Thread(target=run_commands, args=(server, state), daemon=True).start()
    server.serve_forever()
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())

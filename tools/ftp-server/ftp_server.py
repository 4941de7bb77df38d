#!/usr/bin/python3
"""Test FTP server (pyftpdlib): a peer for the download channel on 127.0.0.1.

One user (--user, --password) whose home is --root, with every right. Standard output: the first line is
the port; after that one answer per command read from standard input: status (counters), quit.
The server also ends when standard input closes.
"""

import argparse
import logging
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import ThreadedFTPServer

HOST = "127.0.0.1"
counters = {"received": 0, "sent": 0, "logins": 0}
lock = threading.Lock()


class Handler(FTPHandler):
    def on_login(self, username):
        with lock:
            counters["logins"] += 1

    def on_file_sent(self, file):
        with lock:
            counters["sent"] += 1

    def on_file_received(self, file):
        with lock:
            counters["received"] += 1


def run_commands(server):
    for line in sys.stdin:
        command = line.strip()
        if command == "quit":
            print("ok quit", flush=True)
            break
        if command == "status":
            with lock:
                print("ok status " + " ".join("%s=%d" % kv for kv in sorted(counters.items())), flush=True)
        elif command:
            print("error %s: unknown command" % command, flush=True)
    server.close_all()


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--root", required=True)
    p.add_argument("--user", default="tester")
    p.add_argument("--password", default="secret")
    p.add_argument("-q", "--quiet", action="store_true")
    args = p.parse_args(argv)
    logging.basicConfig(stream=sys.stderr, level=logging.WARNING if args.quiet else logging.INFO)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    Handler.authorizer = authorizer
    Handler.banner = "Orvex test FTP server"
    # A wrong password is refused at once: the tests wait for it.
    Handler.auth_failed_timeout = 0
    server = ThreadedFTPServer((HOST, args.port), Handler)
    print(server.address[1], flush=True)
    threading.Thread(target=run_commands, args=(server,), daemon=True).start()
    try:
        server.serve_forever(handle_exit=False)
    except (OSError, ValueError):
        pass  # close_all from the command thread ends the loop
    return 0


if __name__ == "__main__":
    sys.exit(main())

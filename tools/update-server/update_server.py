#!/usr/bin/python3
"""Update server for people and scripts: publishes a folder and serves it on 127.0.0.1.

    update_server.py SOURCE SITE [--http PORT] [--https PORT --tls-cert PEM --tls-key PEM]
                     [--ftp PORT [--user NAME --password TEXT]] [--compress GLOB]... [--skip GLOB]...

SOURCE is published into SITE as publish.py does (the files, the version table MainVerTbl.xml);
SITE is then served read-only over each protocol asked for (plain HTTP on a free port when none
is): the updater and the download channel find the table at the server's root. Port 0 takes a
free port. Standard output: one line per server, its address ("http://127.0.0.1:PORT",
"https://...", "ftp 127.0.0.1 PORT"). The server runs until it is sent SIGTERM or SIGINT.
"""

import argparse
import functools
import http.server
import logging
import os
import signal
import ssl
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import publish  # noqa: E402

HOST = "127.0.0.1"
log = logging.getLogger("update-server")


class FileHandler(http.server.SimpleHTTPRequestHandler):
    """GET and HEAD of the files below the site; nothing else."""

    def list_directory(self, path):
        self.send_error(404)
        return None

    def log_message(self, format, *args):
        log.info("%s %s", self.address_string(), format % args)


def http_server(site, port, cert=None, key=None):
    server = http.server.ThreadingHTTPServer((HOST, port), functools.partial(FileHandler, directory=site))
    server.daemon_threads = True
    if cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "%s://%s:%d" % ("https" if cert else "http", HOST, server.server_address[1])


def ftp_server(site, port, user, password):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import ThreadedFTPServer

    authorizer = DummyAuthorizer()
    # Read only: change folder, list, retrieve.
    if user:
        authorizer.add_user(user, password, site, perm="elr")
    else:
        authorizer.add_anonymous(site, perm="elr")
    handler = type("Handler", (FTPHandler,), {"authorizer": authorizer, "banner": "Orvex update server"})
    server = ThreadedFTPServer((HOST, port), handler)
    threading.Thread(target=server.serve_forever, kwargs={"handle_exit": False}, daemon=True).start()
    return server, "ftp %s %d" % (HOST, server.address[1])


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("source")
    p.add_argument("site")
    p.add_argument("--http", type=int, metavar="PORT")
    p.add_argument("--https", type=int, metavar="PORT")
    p.add_argument("--tls-cert")
    p.add_argument("--tls-key")
    p.add_argument("--ftp", type=int, metavar="PORT")
    p.add_argument("--user", default="")
    p.add_argument("--password", default="")
    p.add_argument("--compress", action="append", default=[], metavar="GLOB")
    p.add_argument("--skip", action="append", default=[], metavar="GLOB")
    p.add_argument("--version-file", default="MainVerTbl.xml")
    p.add_argument("-q", "--quiet", action="store_true")
    args = p.parse_args(argv)
    if args.https is not None and not (args.tls_cert and args.tls_key):
        p.error("--https needs --tls-cert and --tls-key")
    if args.http is None and args.https is None and args.ftp is None:
        args.http = 0
    if not os.path.isdir(args.source):
        p.error("%s is no folder" % args.source)
    logging.basicConfig(stream=sys.stderr, level=logging.WARNING if args.quiet else logging.INFO,
                        format="update-server: %(message)s")

    # The publication's own lines would mix with the addresses a script reads.
    with open(os.devnull, "w") as quiet:
        stdout, sys.stdout = sys.stdout, quiet
        try:
            publish.publish(args.source, args.site, args.compress, args.skip, args.version_file)
        finally:
            sys.stdout = stdout
    site = os.path.abspath(args.site)

    # The signals are taken by waiting for them, never by a handler: a handler runs on the main
    # thread between two steps of whatever it is doing, and one that takes a lock (as setting an
    # Event does) while that thread holds it waits for good.
    stop_signals = {signal.SIGTERM, signal.SIGINT}
    signal.pthread_sigmask(signal.SIG_BLOCK, stop_signals)
    servers = []
    try:
        if args.http is not None:
            servers.append(http_server(site, args.http))
        if args.https is not None:
            servers.append(http_server(site, args.https, args.tls_cert, args.tls_key))
        if args.ftp is not None:
            servers.append(ftp_server(site, args.ftp, args.user, args.password))
    except OSError as error:
        print("update-server: %s" % error, file=sys.stderr)
        return 1
    for _, address in servers:
        print(address, flush=True)
    while signal.sigtimedwait(stop_signals, 1.0) is None:
        pass
    for server, _ in servers:
        if hasattr(server, "shutdown"):
            server.shutdown()
            server.server_close()
        else:
            server.close_all()
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""The update server as run.sh --server runs it: it ends on SIGTERM (and SIGINT) every time, at
whatever moment the signal comes, and lets its port go."""

import os
import signal
import socket
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))


class UpdateServerEnds(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.source = os.path.join(self.scratch.name, "source")
        os.makedirs(os.path.join(self.source, "Form"))
        with open(os.path.join(self.source, "Form", "big.xml"), "wb") as f:
            f.write(b"<Form/>" * 300000)
        with open(os.path.join(self.source, "config.xml"), "w") as f:
            f.write("<Configuration/>\n")
        self.site = os.path.join(self.scratch.name, "site")
        self.processes = []

    def tearDown(self):
        for proc in self.processes:
            if proc.poll() is None:
                proc.kill()
                proc.wait(10)
            proc.stdout.close()
        self.scratch.cleanup()

    def start(self, *extra):
        proc = subprocess.Popen([sys.executable, os.path.join(HERE, "update_server.py"), self.source, self.site,
                                 "-q", *extra], stdout=subprocess.PIPE, text=True)
        self.processes.append(proc)
        return proc

    def served(self, proc):
        """The server's port, once it has said where it listens."""
        line = proc.stdout.readline().strip()
        self.assertTrue(line.startswith("http://127.0.0.1:"), line)
        return int(line.rsplit(":", 1)[1])

    def assert_ends(self, proc, port=None):
        try:
            code = proc.wait(10)
        except subprocess.TimeoutExpired:
            self.fail("the update server did not end on the signal")
        self.assertEqual(code, 0)
        if port is not None:
            with self.assertRaises(ConnectionRefusedError):
                socket.create_connection(("127.0.0.1", port), timeout=5).close()

    # As run.sh --server ends it: Ctrl-C reaches the whole group and the script's trap sends
    # SIGTERM as well, so signals come in bursts, right after the server has started.
    def test_ends_on_bursts_of_signals_every_time(self):
        for _ in range(20):
            proc = self.start()
            port = self.served(proc)
            for sig in [signal.SIGINT] + [signal.SIGTERM] * 50:
                try:
                    os.kill(proc.pid, sig)
                except ProcessLookupError:
                    break
            self.assert_ends(proc, port)

    def test_ends_on_one_signal(self):
        for sig in (signal.SIGTERM, signal.SIGINT):
            proc = self.start()
            port = self.served(proc)
            proc.send_signal(sig)
            self.assert_ends(proc, port)

    # A download that has begun and is not read on does not hold the server.
    def test_ends_with_a_download_under_way(self):
        proc = self.start()
        port = self.served(proc)
        with socket.create_connection(("127.0.0.1", port), timeout=10) as client:
            client.sendall(b"GET /Form/big.xml HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
            self.assertTrue(client.recv(64).startswith(b"HTTP/1."))
            proc.send_signal(signal.SIGTERM)
            self.assert_ends(proc, port)

    # Signals that come before the server listens end it as well (it has nothing to take down).
    def test_ends_on_a_signal_while_it_starts(self):
        proc = self.start()
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            self.fail("the update server did not end on a signal during its start")


if __name__ == "__main__":
    unittest.main()

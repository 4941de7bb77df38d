#!/usr/bin/python3
"""A foreign program of the same user that speaks the session sockets' wire format by itself.

Usage: foreign_client.py private SESSION_DIR HWND:MESSAGE...
       foreign_client.py copydata SESSION_DIR HWND TAG HEX_BLOCK

private: for each target it sends, notifies and posts the message with parameters that would be
pointers (0x41414141, 0x42424242) and prints one line per attempt: "HWND MESSAGE KIND STATUS" (STATUS
is the receiver's answer: 0 ok, 1 no window, 2 refused, 3 not accepted; "closed" when the receiver
hung up). Then, against the first target's process, it tries what a hostile peer would: a frame that
announces a huge payload, one of an unknown kind and a batch whose block runs past its frame, each on
a connection of its own, and prints "huge STATUS", "unknown STATUS" and "badbatch STATUS".
copydata: sends one WM_COPYDATA with the tag and block (wParam 0) and prints "STATUS RESULT".
       foreign_client.py flood SESSION_DIR HWND COUNT ANNOUNCED BYTES
flood: opens COUNT connections to HWND's process, each announcing a WM_COPYDATA of ANNOUNCED bytes
and sending BYTES of it, one connection after the other; prints "held H dropped D" (D: those the
receiver cut off while they sent), then waits for a line on standard input, closes them all and
prints "closed".
"""

import glob
import socket
import struct
import sys

FRAME = struct.Struct("<IHHIIIIQqQ")  # size, kind, flags, seq, hwnd, message, status, wParam, lParam, tag
SEND, NOTIFY, POST, REPLY, BATCH = 1, 2, 3, 4, 7
SLOT_SHIFT = 22
WM_COPYDATA = 0x004A


def connect(session, hwnd):
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.settimeout(10)
    # A foreign program need not keep to its desktop: it takes the slot's socket on whichever.
    sock.connect(sorted(glob.glob(f"{glob.escape(session)}/slot-{hwnd >> SLOT_SHIFT}@*.sock"))[0])
    return sock


def read_exactly(sock, size):
    data = b""
    while len(data) < size:
        chunk = sock.recv(size - len(data))
        if not chunk:
            return None
        data += chunk
    return data


def ask(sock, kind, hwnd, message, seq, size=None, payload=b"", tag=0, wparam=0x41414141, lparam=0x42424242):
    """The receiver's answer frame as a tuple, or None when it hung up."""
    announced = len(payload) if size is None else size
    sock.sendall(FRAME.pack(announced, kind, 0, seq, hwnd, message, 0, wparam, lparam, tag) + payload)
    head = read_exactly(sock, FRAME.size)
    if head is None:
        return None
    fields = FRAME.unpack(head)
    if fields[0] and read_exactly(sock, fields[0]) is None:
        return None
    return fields


def status(fields):
    return "closed" if fields is None else str(fields[6])


def copydata(session, hwnd, tag, block):
    with connect(session, hwnd) as sock:
        fields = ask(sock, SEND, hwnd, WM_COPYDATA, 1, payload=block, tag=tag, wparam=0, lparam=0)
    print(status(fields), "" if fields is None else fields[8], flush=True)
    return 0


def private(session, targets):
    seq = 1
    for hwnd_text, message_text in targets:
        hwnd, message = int(hwnd_text), int(message_text)
        with connect(session, hwnd) as sock:
            for kind, name in ((SEND, "send"), (NOTIFY, "notify"), (POST, "post")):
                print(hwnd, message, name, status(ask(sock, kind, hwnd, message, seq)), flush=True)
                seq += 1
    first = int(targets[0][0])
    # A batch whose block announces more bytes than the frame holds.
    cut_batch = struct.pack("<QI", 100, 1000) + b"x"
    for name, kind, message, size, payload in (("huge", SEND, 0x10, 0xFFFFFFF0, b""), ("unknown", 77, 0x10, 0, b""),
                                               ("badbatch", BATCH, WM_COPYDATA, None, cut_batch)):
        with connect(session, first) as sock:
            try:
                print(name, status(ask(sock, kind, first, message, seq, size=size, payload=payload)), flush=True)
            except OSError:
                print(name, "closed", flush=True)
        seq += 1
    return 0


def flood(session, hwnd, count, announced, size):
    chunk = b"\x5a" * (1 << 20)
    held, dropped = [], 0
    for seq in range(count):
        sock = connect(session, hwnd)
        try:
            sock.sendall(FRAME.pack(announced, SEND, 0, seq + 1, hwnd, WM_COPYDATA, 0, 0, 0, 1))
            left = size
            while left > 0:
                part = chunk[:min(left, len(chunk))]
                sock.sendall(part)
                left -= len(part)
            held.append(sock)
        except OSError:
            dropped += 1
            sock.close()
    print("held", len(held), "dropped", dropped, flush=True)
    sys.stdin.readline()
    for sock in held:
        sock.close()
    print("closed", flush=True)
    return 0


def main(argv):
    if len(argv) >= 4 and argv[1] == "private":
        return private(argv[2], [t.split(":") for t in argv[3:]])
    if len(argv) == 7 and argv[1] == "flood":
        return flood(argv[2], int(argv[3]), int(argv[4]), int(argv[5]), int(argv[6]))
    if len(argv) == 6 and argv[1] == "copydata":
        return copydata(argv[2], int(argv[3]), int(argv[4]), bytes.fromhex(argv[5]))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

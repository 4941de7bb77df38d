"""Frames of the trading connection, as the server reads and writes them.

A frame is a big-endian length L (bytes that follow it, 10 + payload), a flags byte, a type byte, the
requester's 4 window bytes, 4 reserved bytes and the payload. This module checks client frames strictly,
so that a client that misreads the layout is caught at the first frame, and builds the server's frames.
"""

import bz2
import struct
from dataclasses import dataclass, field

MIN_LEN = 10
MAX_LEN = 1_048_576
HEAD = 14
MAX_PAYLOAD = MAX_LEN - (HEAD - 4)

FIRST = 0x80
LAST = 0x40
COMPRESSED = 0x10
ERROR = 0x08
ENCRYPT_ASK = 0x04
AES = 0x02
MORE = 0x01

TYPE_DATA = ord("4")
TYPE_PUSH = ord("5")
TYPE_REGISTER = ord("6")

# Data request payload: three zero-padded text fields, then the body.
ROUTING = slice(0, 8)
SCREEN = slice(8, 14)
SERVICE = slice(14, 22)
BODY_AT = 22
# The second encrypted form leaves frame bytes 4..35 (header and text fields) clear.
CLEAR_PART = BODY_AT

RECORD_SIZE = 25
KEY_WIDTH = 22
COMPRESS_MAGIC = b"BZh91AY"

# Flags a client may put on each request type; anything else is a misbuilt frame.
ALLOWED_FLAGS = {
    TYPE_DATA: {FIRST | LAST, FIRST | LAST | AES, FIRST | LAST | ENCRYPT_ASK},
    TYPE_REGISTER: {FIRST | LAST, FIRST | LAST | AES},
}

_LEN = struct.Struct(">I")
_HEAD = struct.Struct(">IBB4s4s")
_U16 = struct.Struct(">H")


class FrameError(Exception):
    """A client frame that breaks the format; the connection is closed on it."""


@dataclass
class Registration:
    flag: str      # "A" or "D"
    key: str       # the key field without its blank padding
    number: int


@dataclass
class Request:
    flags: int                 # as they came on the wire
    type: int
    window: bytes              # echoed unchanged in replies and pushes
    payload: bytes             # deciphered
    routing: str = ""
    screen: str = ""
    service: str = ""
    body: bytes = b""
    records: list = field(default_factory=list)
    peer: str = ""             # the client's address, for replies that name it

    @property
    def enciphered(self):
        return bool(self.flags & (AES | ENCRYPT_ASK))


class FrameReader:
    """Cuts a byte stream into whole frames. A length out of bounds stops the cutting and is kept in
    `error`; the frames before it are still returned."""

    def __init__(self):
        self._buf = bytearray()
        self.error = None

    def feed(self, data):
        self._buf += data
        frames = []
        start = 0
        while self.error is None and len(self._buf) - start >= 4:
            length = _LEN.unpack_from(self._buf, start)[0]
            if not MIN_LEN <= length <= MAX_LEN:
                self.error = f"frame length {length} outside {MIN_LEN}..{MAX_LEN}"
                break
            if len(self._buf) - start < 4 + length:
                break
            frames.append(bytes(self._buf[start:start + 4 + length]))
            start += 4 + length
        del self._buf[:start]
        return frames

    @property
    def pending(self):
        return len(self._buf)

    def head(self, size=48):
        return bytes(self._buf[:size])


def build_frame(flags, ftype, window, payload=b"", reserved=b"\0\0\0\0"):
    if len(payload) > MAX_PAYLOAD:
        raise ValueError(f"payload of {len(payload)} bytes does not fit one frame")
    return _HEAD.pack(MIN_LEN + len(payload), flags, ftype, bytes(window), reserved) + payload


def text_field(value, width):
    raw = value.encode("latin-1") if isinstance(value, str) else bytes(value)
    return raw[:width].ljust(width, b"\0")


def data_payload(routing, screen, service, body=b""):
    return text_field(routing, 8) + text_field(screen, 6) + text_field(service, 8) + bytes(body)


def registration_record(flag, key, number):
    raw = key.encode("latin-1") if isinstance(key, str) else bytes(key)
    return flag.encode("ascii") + raw[:KEY_WIDTH].ljust(KEY_WIDTH, b" ") + _U16.pack(number)


def push_record(code, number, data, tag=0):
    """One push record: 4 ignored bytes, key code, key number, data length, data."""
    code = code.encode("latin-1") if isinstance(code, str) else bytes([code])
    return struct.pack(">I", tag & 0xFFFFFFFF) + code + bytes([number]) + _U16.pack(len(data)) + data


# A push carries the number its key was registered with (type "S12" registers number 12, and its
# pushes carry the byte 12); the client names the push by the key code and that number in decimal
# ("S12"). The push record has one byte for it: numbers from 256 on have no pushes.
MAX_PUSH_NUMBER = 255


def push_key_number(number):
    """The key-number byte of pushes for registration number `number`."""
    if not 0 <= number <= MAX_PUSH_NUMBER:
        raise ValueError(f"registration number {number} has no push key byte")
    return number


def push_frame(window, records):
    return build_frame(FIRST | LAST, TYPE_PUSH, window, b"".join(records))


def error_frame(window, text):
    raw = text.encode("utf-8") if isinstance(text, str) else bytes(text)
    return build_frame(FIRST | LAST | ERROR, TYPE_DATA, window, raw)


def reply_frames(window, body, *, parts=1, compress=False, cipher=None, more_flag=False):
    """The frames of one reply: a single frame, or first / middle / last parts.

    Each part is compressed and enciphered on its own, since the client undoes each frame by itself.
    """
    chunks = _split(bytes(body), parts, compress or cipher is not None)
    frames = []
    for i, chunk in enumerate(chunks):
        flags = _part_flags(i, len(chunks), more_flag)
        if compress:
            chunk = bz2.compress(chunk, 9)
            flags |= COMPRESSED
        if cipher is not None:
            chunk = cipher.encrypt(chunk)
            flags |= ENCRYPT_ASK
        frames.append(build_frame(flags, TYPE_DATA, window, chunk))
    return frames


def with_length_off_by(frame, delta):
    """The frame with its length field `delta` away from the bytes that follow it."""
    return _LEN.pack(_LEN.unpack_from(frame)[0] + delta) + frame[4:]


def bad_length_frame(window):
    """A frame head whose length is out of range, and a few bytes after it."""
    return _LEN.pack(0xFFFFFF00) + bytes([FIRST | LAST, TYPE_DATA]) + bytes(window) + bytes(4) + b"junk"


def _part_flags(index, count, more_flag):
    if count == 1:
        return FIRST | LAST
    if index == 0:
        return FIRST
    if index == count - 1:
        return LAST
    return LAST | MORE if more_flag else 0


def _split(body, parts, transformed):
    # Compression or padding may grow a chunk; leave room so it still fits one frame.
    limit = MAX_PAYLOAD - 8192 if transformed else MAX_PAYLOAD
    count = max(1, parts, -(-len(body) // limit))
    size = -(-len(body) // count) if body else 0
    if size == 0:
        return [b""] * count
    return [body[i * size:(i + 1) * size] for i in range(count)]


def decode_request(raw, ciphers=()):
    """Checks one whole client frame and returns its Request; FrameError names the first fault."""
    if len(raw) < HEAD:
        raise FrameError(f"frame of {len(raw)} bytes is shorter than its {HEAD}-byte head")
    length, flags, ftype, window, reserved = _HEAD.unpack_from(raw)
    if length != len(raw) - 4:
        raise FrameError(f"length field {length} but {len(raw) - 4} bytes follow it")
    if ftype not in ALLOWED_FLAGS:
        raise FrameError(f"type 0x{ftype:02x} is not a request type")
    if flags not in ALLOWED_FLAGS[ftype]:
        raise FrameError(f"flags 0x{flags:02x} not allowed on type {chr(ftype)}")
    if reserved != b"\0\0\0\0":
        raise FrameError(f"reserved bytes {reserved.hex()} are not zero")
    request = Request(flags, ftype, window, b"")
    parse = _parse_data if ftype == TYPE_DATA else _parse_registration
    fault = None
    for payload in _payload_candidates(raw[HEAD:], flags, ciphers):
        request.payload = payload
        try:
            parse(request)
            return request
        except FrameError as err:
            fault = err
    raise fault


def _payload_candidates(payload, flags, ciphers):
    """The payload as it came, or deciphered with each key that gives valid padding."""
    if not flags & (AES | ENCRYPT_ASK):
        yield payload
        return
    clear, sealed = b"", payload
    if flags & ENCRYPT_ASK:
        if len(payload) < CLEAR_PART:
            raise FrameError(f"encrypted request of {len(payload)} bytes lacks its clear fields")
        clear, sealed = payload[:CLEAR_PART], payload[CLEAR_PART:]
    if not ciphers:
        raise FrameError("enciphered frame but no key is configured")
    faults = []
    for cipher in ciphers:
        try:
            plain = cipher.decrypt(sealed)
        except ValueError as err:
            faults.append(str(err))
            continue
        yield clear + plain
    if len(faults) == len(ciphers):
        raise FrameError(f"cannot decipher payload: {'; '.join(faults)}")


def _parse_data(request):
    payload = request.payload
    if len(payload) < BODY_AT:
        raise FrameError(f"data request payload of {len(payload)} bytes lacks its text fields")
    for name, part in (("routing", ROUTING), ("screen", SCREEN), ("service", SERVICE)):
        setattr(request, name, _zero_padded(payload[part], name))
    if request.service.startswith("config"):
        raise FrameError("a channel configuration command reached the server")
    request.body = payload[BODY_AT:]


def _zero_padded(raw, name):
    text = raw.split(b"\0", 1)[0]
    if raw[len(text):].strip(b"\0"):
        raise FrameError(f"{name} field {raw!r} is not zero-padded")
    return text.decode("latin-1")


def _parse_registration(request):
    payload = request.payload
    if not payload or len(payload) % RECORD_SIZE:
        raise FrameError(f"registration payload of {len(payload)} bytes is not whole records")
    for at in range(0, len(payload), RECORD_SIZE):
        request.records.append(_registration_at(payload, at))


def _registration_at(payload, at):
    flag = payload[at:at + 1]
    key = payload[at + 1:at + 1 + KEY_WIDTH]
    if flag not in (b"A", b"D"):
        raise FrameError(f"registration record at {at} has flag {flag!r}")
    if any(b < 0x20 for b in key) or not key.strip(b" "):
        raise FrameError(f"registration record at {at} has key field {key!r}")
    number = _U16.unpack_from(payload, at + 1 + KEY_WIDTH)[0]
    return Registration(flag.decode(), key.rstrip(b" ").decode("latin-1"), number)

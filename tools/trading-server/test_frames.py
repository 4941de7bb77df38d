import bz2
import os
import shutil
import subprocess
import tempfile
import unittest

import frames as fr
from packet_cipher import PacketCipher, keys_from_config
from replies import ReplyTable

KEY = bytes(range(16))
OTHER_KEY = bytes(16)
WINDOW = bytes.fromhex("00012345")

# A data request laid out by hand: length 0x24 = 10 + routing 8 + screen 6 + service 8 + body 4.
DATA_REQUEST = (bytes.fromhex("00000024" "c0" "34" "00012345" "00000000")
                + b"ROUTE\0\0\0" + b"SCR\0\0\0" + b"QUOTE\0\0\0" + b"000001|a|"[:4])
# Two registration records: length field 60 (10 + 2 * 25).
REGISTRATION = (bytes.fromhex("0000003c" "c0" "36" "45230100" "00000000")
                + b"A" + b"005930".ljust(22) + b"\x00\x0c"
                + b"A" + b"*".ljust(22) + b"\x01\x2c")


def request_frame(flags, payload, ftype=fr.TYPE_DATA, reserved=b"\0\0\0\0"):
    return fr.build_frame(flags, ftype, WINDOW, payload, reserved)


class FrameLayout(unittest.TestCase):
    def test_data_request_parses_and_rebuilds_byte_for_byte(self):
        request = fr.decode_request(DATA_REQUEST)
        self.assertEqual((request.routing, request.screen, request.service, request.body),
                         ("ROUTE", "SCR", "QUOTE", b"0000"))
        self.assertEqual(request.window, WINDOW)
        rebuilt = request_frame(0xC0, fr.data_payload("ROUTE", "SCR", "QUOTE", b"0000"))
        self.assertEqual(rebuilt, DATA_REQUEST)

    def test_registration_parses_and_rebuilds_byte_for_byte(self):
        request = fr.decode_request(REGISTRATION)
        self.assertEqual(request.records, [fr.Registration("A", "005930", 12),
                                           fr.Registration("A", "*", 300)])
        rebuilt = fr.build_frame(0xC0, fr.TYPE_REGISTER, bytes.fromhex("45230100"),
                                 fr.registration_record("A", "005930", 12)
                                 + fr.registration_record("A", "*", 300))
        self.assertEqual(rebuilt, REGISTRATION)

    def test_push_frame_bytes(self):
        frame = fr.push_frame(WINDOW, [fr.push_record("S", 12, b"abc", tag=7),
                                       fr.push_record("S", 0x80, b"")])
        self.assertEqual(frame, bytes.fromhex("0000001d" "c0" "35" "00012345" "00000000")
                         + bytes.fromhex("00000007") + b"S\x0c\x00\x03abc"
                         + bytes.fromhex("00000000") + b"S\x80\x00\x00")

    def test_push_key_number_is_the_registered_number_as_a_byte(self):
        for number in (0, 9, 10, 12, 99, 255):
            self.assertEqual(fr.push_key_number(number), number)
        for number in (256, 300, -1):
            with self.assertRaises(ValueError):
                fr.push_key_number(number)

    def test_error_frame_carries_the_text(self):
        self.assertEqual(fr.error_frame(WINDOW, "no data"),
                         bytes.fromhex("00000011" "c8" "34" "00012345" "00000000") + b"no data")

    def test_reply_parts_flags_and_payloads(self):
        body = b"0123456789"
        cases = [
            (dict(), [0xC0]),
            (dict(parts=3), [0x80, 0x00, 0x40]),
            (dict(parts=4, more_flag=True), [0x80, 0x41, 0x41, 0x40]),
        ]
        for options, flags in cases:
            with self.subTest(**options):
                frames = fr.reply_frames(WINDOW, body, **options)
                self.assertEqual([f[4] for f in frames], flags)
                self.assertTrue(all(f[5:10] == b"4" + WINDOW for f in frames))
                self.assertEqual(b"".join(f[14:] for f in frames), body)
                self.assertTrue(all(int.from_bytes(f[:4], "big") == len(f) - 4 for f in frames))

    def test_compressed_and_enciphered_replies(self):
        body = b"quote|" * 500
        (zipped,) = fr.reply_frames(WINDOW, body, compress=True)
        self.assertEqual(zipped[4], 0xC0 | fr.COMPRESSED)
        self.assertTrue(zipped[14:].startswith(fr.COMPRESS_MAGIC))
        self.assertEqual(bz2.decompress(zipped[14:]), body)
        (sealed,) = fr.reply_frames(WINDOW, body, cipher=PacketCipher(KEY))
        self.assertEqual(sealed[4], 0xC0 | fr.ENCRYPT_ASK)
        self.assertEqual(PacketCipher(KEY).decrypt(sealed[14:]), body)

    def test_a_reply_too_big_for_one_frame_is_split(self):
        frames = fr.reply_frames(WINDOW, bytes(fr.MAX_PAYLOAD + 1))
        self.assertEqual([f[4] for f in frames], [0x80, 0x40])
        self.assertTrue(all(len(f) - 4 <= fr.MAX_LEN for f in frames))


class FrameCutting(unittest.TestCase):
    def test_frames_split_anywhere_come_out_whole(self):
        stream = DATA_REQUEST + REGISTRATION + request_frame(0xC0, b"")
        reader = fr.FrameReader()
        out = []
        for i in range(len(stream)):
            out += reader.feed(stream[i:i + 1])
        self.assertEqual(out, [DATA_REQUEST, REGISTRATION, request_frame(0xC0, b"")])
        self.assertEqual(reader.pending, 0)

    def test_length_bounds(self):
        for length, error in ((9, True), (10, False), (fr.MAX_LEN, False), (fr.MAX_LEN + 1, True),
                              (0xFFFFFFFF, True)):
            with self.subTest(length=length):
                reader = fr.FrameReader()
                out = reader.feed(DATA_REQUEST + length.to_bytes(4, "big") + b"\xc0")
                self.assertEqual(out, [DATA_REQUEST])
                self.assertEqual(reader.error is not None, error)


class RequestChecks(unittest.TestCase):
    def test_misbuilt_frames_are_refused_with_the_reason(self):
        good = fr.data_payload("R", "S", "QUOTE", b"x")
        cases = [
            ("length field", DATA_REQUEST[:-1]),
            ("not a request type", request_frame(0xC0, good, fr.TYPE_PUSH)),
            ("flags 0xc1", request_frame(0xC1, good)),
            ("flags 0xd0", request_frame(0xD0, good)),
            ("flags 0xc6", request_frame(0xC6, good)),
            ("flags 0x40", request_frame(0x40, good)),
            ("flags 0xc4 not allowed on type 6",
             request_frame(0xC4, fr.registration_record("A", "K", 1), fr.TYPE_REGISTER)),
            ("reserved", request_frame(0xC0, good, reserved=b"\0\0\0\1")),
            ("lacks its text fields", request_frame(0xC0, good[:21])),
            ("service field", request_frame(0xC0, good[:14] + b"QU\0TE\0\0\0")),
            ("routing field", request_frame(0xC0, b"R   \0\0\0x" + good[8:])),
            ("configuration command",
             request_frame(0xC0, fr.data_payload("", "", "config", b'{"ip":"1.2.3.4:5"}'))),
            ("not whole records", request_frame(0xC0, b"A" * 26, fr.TYPE_REGISTER)),
            ("not whole records", request_frame(0xC0, b"", fr.TYPE_REGISTER)),
            ("has flag", request_frame(0xC0, fr.registration_record("X", "K", 1), fr.TYPE_REGISTER)),
            ("key field", request_frame(0xC0, b"A" + b"K".ljust(22, b"\0") + b"\0\1",
                                        fr.TYPE_REGISTER)),
            ("key field", request_frame(0xC0, fr.registration_record("D", "", 1), fr.TYPE_REGISTER)),
            ("no key", request_frame(0xC2, PacketCipher(KEY).encrypt(good))),
        ]
        for reason, frame in cases:
            with self.subTest(reason=reason):
                with self.assertRaises(fr.FrameError) as caught:
                    fr.decode_request(frame)
                self.assertIn(reason, str(caught.exception))

    def test_enciphered_forms_are_read_with_the_matching_key(self):
        payload = fr.data_payload("R", "SCR", "QUOTE", b"body text")
        whole = request_frame(0xC2, PacketCipher(KEY).encrypt(payload))
        tail = request_frame(0xC4, payload[:22] + PacketCipher(KEY).encrypt(payload[22:]))
        self.assertEqual(int.from_bytes(tail[:4], "big"), 32 + len(tail) - 36)
        ciphers = [PacketCipher(OTHER_KEY), PacketCipher(KEY)]
        for frame in (whole, tail):
            request = fr.decode_request(frame, ciphers)
            self.assertEqual((request.service, request.body), ("QUOTE", b"body text"))
        registration = request_frame(0xC2, PacketCipher(KEY).encrypt(
            fr.registration_record("D", "K1", 3)), fr.TYPE_REGISTER)
        self.assertEqual(fr.decode_request(registration, ciphers).records,
                         [fr.Registration("D", "K1", 3)])
        with self.assertRaisesRegex(fr.FrameError, "decipher"):
            fr.decode_request(whole, [PacketCipher(OTHER_KEY)])


class Cipher(unittest.TestCase):
    def test_fips197_vector_and_full_pad_block(self):
        plain = bytes.fromhex("00112233445566778899aabbccddeeff")
        sealed = PacketCipher(KEY).encrypt(plain)
        self.assertEqual(len(sealed), 32)
        self.assertEqual(sealed[:16].hex(), "69c4e0d86a7b0430d8cdb78070b4c55a")
        self.assertEqual(PacketCipher(KEY).decrypt(sealed), plain)

    @unittest.skipUnless(shutil.which("openssl"), "openssl missing")
    def test_agrees_with_openssl_for_every_padding_length(self):
        for size in (0, 1, 15, 16, 17, 1000):
            with self.subTest(size=size):
                plain = os.urandom(size)
                oracle = subprocess.run(["openssl", "enc", "-aes-128-ecb", "-nosalt", "-K", KEY.hex()],
                                        input=plain, capture_output=True, check=True).stdout
                self.assertEqual(PacketCipher(KEY).encrypt(plain), oracle)
                self.assertEqual(PacketCipher(KEY).decrypt(oracle), plain)

    def test_damaged_input_and_wrong_key_fail(self):
        sealed = PacketCipher(KEY).encrypt(b"some request bytes")
        for data, cipher in ((sealed[:-1], KEY), (b"", KEY), (sealed, OTHER_KEY)):
            with self.subTest(size=len(data), key=cipher.hex()):
                with self.assertRaises(ValueError):
                    PacketCipher(cipher).decrypt(data)
        with self.assertRaises(ValueError):
            PacketCipher(KEY[:15])


class Replies(unittest.TestCase):
    def test_table_picks_by_service_and_applies_options(self):
        table = ReplyTable.from_json('{"default": {"kind": "echo"}, "services": {'
                                     '"Q": {"kind": "text", "text": "ab", "repeat": 2, "parts": 2},'
                                     '"E": {"kind": "error", "text": "bad"}}}')
        req = fr.Request(0xC0, fr.TYPE_DATA, WINDOW, b"", service="Q", body=b"in")
        reply = table.build(req)
        self.assertEqual((reply.body, reply.parts), (b"abab", 2))
        req.service = "E"
        self.assertEqual(table.build(req).error, "bad")
        req.service = "other"
        self.assertEqual(table.build(req).body, b"in")

    def test_bad_rules_are_refused(self):
        for text in ('{"services": {"Q": {"kind": "nope"}}}',
                     '{"services": {"Q": {"kind": "echo", "text": "x"}}}',
                     '{"services": {"Q": {"parts": 0}}}',
                     '{"services": {"Q": {"parts": true}}}',
                     '{"services": {"TOOLONGNAME": {}}}',
                     '{"service": {}}'):
            with self.subTest(text=text):
                with self.assertRaises(ValueError):
                    ReplyTable.from_json(text)

    def test_shipped_table_loads(self):
        ReplyTable.load(os.path.join(os.path.dirname(__file__), "replies.json"))


if __name__ == "__main__":
    unittest.main()


class ConfiguredKeys(unittest.TestCase):
    def test_keys_are_made_from_the_clients_settings(self):
        rows = [("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"[r:] + "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"[:r]) for r in range(16)]
        config = ('<Configuration><NameSpace Name="OrvexService">'
                  '<Value Key="KeyNumbers">113.23, 36.44, 106.72, 108.45, 68.15, 69.29, 112.85, 93.29, 61.69, '
                  '96.03, 125.34, 64.16, 51.9, 49.81, 62.24</Value>'
                  '<Value Key="KeyTable">' + "\n".join(rows) + '</Value></NameSpace></Configuration>')
        with tempfile.NamedTemporaryFile("w", suffix=".xml", delete=False) as f:
            f.write(config)
        self.addCleanup(os.unlink, f.name)
        keys = keys_from_config(f.name)
        self.assertEqual(len(keys), 33)
        self.assertEqual(keys[0], bytes([113, 35, 104, 105, 64, 64, 106, 86, 53, 87, 115, 53, 39, 36, 48, 0]))
        self.assertEqual(keys[1 + 5], bytes(ord(r[5]) for r in rows))

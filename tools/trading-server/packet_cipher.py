"""The packet cipher of the trading connection: AES-128 in ECB mode with PKCS#7 padding.

Only the server side lives here: it deciphers enciphered requests and, when a canned reply asks for it,
enciphers a reply. Decryption checks the padding, so a wrong key is an error and not garbage.
"""

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

BLOCK = 16


class PacketCipher:
    def __init__(self, key):
        key = bytes(key)
        if len(key) != 16:
            raise ValueError(f"key of {len(key)} bytes; 16 are needed")
        self._cipher = Cipher(algorithms.AES(key), modes.ECB())

    def encrypt(self, data):
        pad = BLOCK - len(data) % BLOCK
        encryptor = self._cipher.encryptor()
        return encryptor.update(bytes(data) + bytes([pad]) * pad) + encryptor.finalize()

    def decrypt(self, data):
        if not data or len(data) % BLOCK:
            raise ValueError(f"cipher text of {len(data)} bytes is not whole blocks")
        decryptor = self._cipher.decryptor()
        plain = decryptor.update(bytes(data)) + decryptor.finalize()
        pad = plain[-1]
        if not 1 <= pad <= BLOCK or plain[-pad:] != bytes([pad]) * pad:
            raise ValueError("bad padding (wrong key or damaged data)")
        return plain[:-pad]


def parse_key(text):
    """A key given as 32 hexadecimal digits."""
    key = bytes.fromhex(text)
    if len(key) != 16:
        raise ValueError(f"key {text!r} is {len(key)} bytes; 16 are needed")
    return key


def keys_from_config(path):
    """The keys a client configured by config.xml `path` enciphers with, as its channel makes them:
    first the one from OrvexService KeyNumbers (number i minus i is byte i, then a zero byte), then
    one per column of OrvexService KeyTable (16 rows of 32 characters, read down a column)."""
    import xml.etree.ElementTree as ET
    values = {}
    for space in ET.parse(path).getroot().iter("NameSpace"):
        if space.get("Name") == "OrvexService":
            values.update({v.get("Key"): (v.text or "") for v in space.iter("Value")})
    keys = []
    numbers = values.get("KeyNumbers", "").replace(",", " ").split()
    if len(numbers) == 15:
        keys.append(bytes(int(float(n) - i) & 0xFF for i, n in enumerate(numbers)) + b"\0")
    rows = values.get("KeyTable", "").split()
    if len(rows) == 16 and all(len(r) == 32 for r in rows):
        keys.extend(bytes(ord(r[c]) & 0xFF for r in rows) for c in range(32))
    if not keys:
        raise ValueError(f"{path} has neither KeyNumbers nor KeyTable")
    return keys

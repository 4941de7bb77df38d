#include "ciphers/AesEngine.h"

#include <cstring>

namespace {

// The S-boxes and the combined round tables are derived from the field arithmetic at compile
// time, so no hand-typed table can hold a wrong entry.
struct AesTables {
  BYTE sbox[256];
  BYTE inverse[256];
  DWORD encrypt[4][256];
  DWORD decrypt[4][256];
};

constexpr BYTE Multiply(BYTE a, BYTE b) {
  BYTE product = 0;
  while (b != 0) {
    if (b & 1) product ^= a;
    a = static_cast<BYTE>((a << 1) ^ ((a & 0x80) ? 0x1b : 0));
    b >>= 1;
  }
  return product;
}

constexpr BYTE RotateByte(BYTE x, int n) { return static_cast<BYTE>((x << n) | (x >> (8 - n))); }

constexpr DWORD RotateRight(DWORD x, int n) { return n == 0 ? x : (x >> n) | (x << (32 - n)); }

constexpr DWORD Word(BYTE b0, BYTE b1, BYTE b2, BYTE b3) {
  return (DWORD(b0) << 24) | (DWORD(b1) << 16) | (DWORD(b2) << 8) | DWORD(b3);
}

constexpr AesTables MakeTables() {
  AesTables t{};
  // Inverses through powers of the generator 3: x = 3^i has the inverse 3^(255 - i). A search
  // for each inverse would pass the compilers' limits on compile-time evaluation.
  BYTE power[255] = {};
  BYTE logarithm[256] = {};
  BYTE p = 1;
  for (int i = 0; i < 255; ++i) {
    power[i] = p;
    logarithm[p] = BYTE(i);
    p = Multiply(p, 3);
  }
  for (int x = 0; x < 256; ++x) {
    const BYTE inverse = x == 0 ? 0 : power[(255 - logarithm[x]) % 255];
    const BYTE s = inverse ^ RotateByte(inverse, 1) ^ RotateByte(inverse, 2) ^
                   RotateByte(inverse, 3) ^ RotateByte(inverse, 4) ^ 0x63;
    t.sbox[x] = s;
    t.inverse[s] = BYTE(x);
  }
  for (int x = 0; x < 256; ++x) {
    const BYTE s = t.sbox[x];
    const BYTE r = t.inverse[x];
    const DWORD e = Word(Multiply(s, 2), s, s, Multiply(s, 3));
    const DWORD d = Word(Multiply(r, 14), Multiply(r, 9), Multiply(r, 13), Multiply(r, 11));
    for (int k = 0; k < 4; ++k) {
      t.encrypt[k][x] = RotateRight(e, 8 * k);
      t.decrypt[k][x] = RotateRight(d, 8 * k);
    }
  }
  return t;
}

constexpr AesTables kTables = MakeTables();

constexpr DWORD kRoundConstants[10] = {0x01000000, 0x02000000, 0x04000000, 0x08000000, 0x10000000,
                                       0x20000000, 0x40000000, 0x80000000, 0x1b000000, 0x36000000};

DWORD Load(const BYTE* p) { return Word(p[0], p[1], p[2], p[3]); }

void Store(DWORD w, BYTE* p) {
  p[0] = BYTE(w >> 24);
  p[1] = BYTE(w >> 16);
  p[2] = BYTE(w >> 8);
  p[3] = BYTE(w);
}

BYTE B0(DWORD w) { return BYTE(w >> 24); }
BYTE B1(DWORD w) { return BYTE(w >> 16); }
BYTE B2(DWORD w) { return BYTE(w >> 8); }
BYTE B3(DWORD w) { return BYTE(w); }

DWORD SubWord(DWORD w) {
  const BYTE* s = kTables.sbox;
  return Word(s[B0(w)], s[B1(w)], s[B2(w)], s[B3(w)]);
}

DWORD InverseMixColumn(DWORD w) {
  // The decryption tables start with the inverse S-box, which the S-box here cancels.
  const auto& d = kTables.decrypt;
  const BYTE* s = kTables.sbox;
  return d[0][s[B0(w)]] ^ d[1][s[B1(w)]] ^ d[2][s[B2(w)]] ^ d[3][s[B3(w)]];
}

}  // namespace

CAesEngine::~CAesEngine() { Forget(); }

void CAesEngine::Forget() {
  explicit_bzero(m_encryptKeys, sizeof m_encryptKeys);
  explicit_bzero(m_decryptKeys, sizeof m_decryptKeys);
  m_bKeySet = false;
}

CAesEngine::Error CAesEngine::MakeKey(const char* key, int keyLength, int blockSize) {
  if (key == nullptr) {
    Forget();
    return kEmptyKey;
  }
  if (keyLength != 16) return kIncorrectKeyLength;
  if (blockSize != kBlockSize) return kIncorrectBlockLength;

  DWORD* w = m_encryptKeys;
  const auto* bytes = reinterpret_cast<const BYTE*>(key);
  for (int i = 0; i < 4; ++i) w[i] = Load(bytes + 4 * i);
  for (int i = 4; i < 4 * (kRounds + 1); ++i) {
    DWORD temp = w[i - 1];
    if (i % 4 == 0) temp = SubWord((temp << 8) | (temp >> 24)) ^ kRoundConstants[i / 4 - 1];
    w[i] = w[i - 4] ^ temp;
  }

  // Decryption runs the rounds backwards with InvMixColumns folded into the inner round keys.
  for (int round = 0; round <= kRounds; ++round) {
    for (int c = 0; c < 4; ++c) {
      const DWORD k = w[4 * (kRounds - round) + c];
      const bool inner = round != 0 && round != kRounds;
      m_decryptKeys[4 * round + c] = inner ? InverseMixColumn(k) : k;
    }
  }
  m_keyLength = keyLength;
  m_blockSize = blockSize;
  m_bKeySet = true;
  return kOk;
}

void CAesEngine::EncipherOne(const BYTE* in, BYTE* out) const {
  const auto& t = kTables.encrypt;
  const DWORD* rk = m_encryptKeys;
  DWORD s0 = Load(in) ^ rk[0], s1 = Load(in + 4) ^ rk[1];
  DWORD s2 = Load(in + 8) ^ rk[2], s3 = Load(in + 12) ^ rk[3];
  for (int round = 1; round < kRounds; ++round) {
    rk += 4;
    const DWORD t0 = t[0][B0(s0)] ^ t[1][B1(s1)] ^ t[2][B2(s2)] ^ t[3][B3(s3)] ^ rk[0];
    const DWORD t1 = t[0][B0(s1)] ^ t[1][B1(s2)] ^ t[2][B2(s3)] ^ t[3][B3(s0)] ^ rk[1];
    const DWORD t2 = t[0][B0(s2)] ^ t[1][B1(s3)] ^ t[2][B2(s0)] ^ t[3][B3(s1)] ^ rk[2];
    const DWORD t3 = t[0][B0(s3)] ^ t[1][B1(s0)] ^ t[2][B2(s1)] ^ t[3][B3(s2)] ^ rk[3];
    s0 = t0, s1 = t1, s2 = t2, s3 = t3;
  }
  rk += 4;
  const BYTE* s = kTables.sbox;
  Store(Word(s[B0(s0)], s[B1(s1)], s[B2(s2)], s[B3(s3)]) ^ rk[0], out);
  Store(Word(s[B0(s1)], s[B1(s2)], s[B2(s3)], s[B3(s0)]) ^ rk[1], out + 4);
  Store(Word(s[B0(s2)], s[B1(s3)], s[B2(s0)], s[B3(s1)]) ^ rk[2], out + 8);
  Store(Word(s[B0(s3)], s[B1(s0)], s[B2(s1)], s[B3(s2)]) ^ rk[3], out + 12);
}

void CAesEngine::DecipherOne(const BYTE* in, BYTE* out) const {
  const auto& t = kTables.decrypt;
  const DWORD* rk = m_decryptKeys;
  DWORD s0 = Load(in) ^ rk[0], s1 = Load(in + 4) ^ rk[1];
  DWORD s2 = Load(in + 8) ^ rk[2], s3 = Load(in + 12) ^ rk[3];
  for (int round = 1; round < kRounds; ++round) {
    rk += 4;
    const DWORD t0 = t[0][B0(s0)] ^ t[1][B1(s3)] ^ t[2][B2(s2)] ^ t[3][B3(s1)] ^ rk[0];
    const DWORD t1 = t[0][B0(s1)] ^ t[1][B1(s0)] ^ t[2][B2(s3)] ^ t[3][B3(s2)] ^ rk[1];
    const DWORD t2 = t[0][B0(s2)] ^ t[1][B1(s1)] ^ t[2][B2(s0)] ^ t[3][B3(s3)] ^ rk[2];
    const DWORD t3 = t[0][B0(s3)] ^ t[1][B1(s2)] ^ t[2][B2(s1)] ^ t[3][B3(s0)] ^ rk[3];
    s0 = t0, s1 = t1, s2 = t2, s3 = t3;
  }
  rk += 4;
  const BYTE* v = kTables.inverse;
  Store(Word(v[B0(s0)], v[B1(s3)], v[B2(s2)], v[B3(s1)]) ^ rk[0], out);
  Store(Word(v[B0(s1)], v[B1(s0)], v[B2(s3)], v[B3(s2)]) ^ rk[1], out + 4);
  Store(Word(v[B0(s2)], v[B1(s1)], v[B2(s0)], v[B3(s3)]) ^ rk[2], out + 8);
  Store(Word(v[B0(s3)], v[B1(s2)], v[B2(s1)], v[B3(s0)]) ^ rk[3], out + 12);
}

CAesEngine::Error CAesEngine::CheckRun(size_t n) const {
  if (!m_bKeySet) return kNotInitialized;
  if (n == 0 || n % kBlockSize != 0) return kNotMultipleOfBlockSize;
  return kOk;
}

CAesEngine::Error CAesEngine::Encipher(const BYTE* in, BYTE* out, size_t n) const {
  if (const Error error = CheckRun(n); error != kOk) return error;
  for (size_t i = 0; i < n; i += kBlockSize) EncipherOne(in + i, out + i);
  return kOk;
}

CAesEngine::Error CAesEngine::Decipher(const BYTE* in, BYTE* out, size_t n) const {
  if (const Error error = CheckRun(n); error != kOk) return error;
  for (size_t i = 0; i < n; i += kBlockSize) DecipherOne(in + i, out + i);
  return kOk;
}

const char* CAesEngine::ErrorText(Error error) {
  static const char* const kTexts[] = {
      "",
      "Empty key",
      "Incorrect key length",
      "Incorrect block length",
      "Data not multiple of Block Size",
      "Object not Initialized",
  };
  const auto index = static_cast<size_t>(error);
  return index < sizeof kTexts / sizeof kTexts[0] ? kTexts[index] : "";
}

#include "SeedCipher.h"

namespace {

// The S-boxes are S1(x) = A1 * x^247 + 169 and S2(x) = A2 * x^251 + 56 over GF(2^8) modulo
// x^8 + x^6 + x^5 + x + 1; the four word tables spread them over the G function's output.
// Everything is derived at compile time. The affine maps are given as the images of the
// unit bytes 0x01, 0x02, ..., 0x80.
constexpr BYTE kAffine1[8] = {0x2c, 0xd0, 0x69, 0xc2, 0x41, 0x44, 0x58, 0xe2};
constexpr BYTE kAffine2[8] = {0xd0, 0x2a, 0xe1, 0x2c, 0x21, 0x30, 0xa2, 0x6c};

struct SeedTables {
  DWORD ss[4][256];
  DWORD kc[16];
};

constexpr BYTE Multiply(BYTE a, BYTE b) {
  BYTE product = 0;
  while (b != 0) {
    if (b & 1) product ^= a;
    a = static_cast<BYTE>((a << 1) ^ ((a & 0x80) ? 0x63 : 0));
    b >>= 1;
  }
  return product;
}

constexpr BYTE Power(BYTE x, int e) {
  BYTE result = 1;
  while (e != 0) {
    if (e & 1) result = Multiply(result, x);
    x = Multiply(x, x);
    e >>= 1;
  }
  return result;
}

constexpr BYTE Affine(const BYTE* images, BYTE x) {
  BYTE y = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (x & (1 << bit)) y ^= images[bit];
  return y;
}

constexpr DWORD Spread(BYTE s, BYTE m0, BYTE m1, BYTE m2, BYTE m3) {
  return (DWORD(s & m0) << 24) | (DWORD(s & m1) << 16) | (DWORD(s & m2) << 8) | DWORD(s & m3);
}

constexpr DWORD RotateLeft(DWORD x, int n) { return (x << n) | (x >> (32 - n)); }

constexpr SeedTables MakeTables() {
  constexpr BYTE m0 = 0xfc, m1 = 0xf3, m2 = 0xcf, m3 = 0x3f;
  SeedTables t{};
  for (int x = 0; x < 256; ++x) {
    const BYTE s1 = Affine(kAffine1, Power(BYTE(x), 247)) ^ 169;
    const BYTE s2 = Affine(kAffine2, Power(BYTE(x), 251)) ^ 56;
    t.ss[0][x] = Spread(s1, m3, m2, m1, m0);
    t.ss[1][x] = Spread(s2, m0, m3, m2, m1);
    t.ss[2][x] = Spread(s1, m1, m0, m3, m2);
    t.ss[3][x] = Spread(s2, m2, m1, m0, m3);
  }
  // Round constants: the golden-ratio word, rotated left by one for each round.
  t.kc[0] = 0x9e3779b9;
  for (int i = 1; i < 16; ++i) t.kc[i] = RotateLeft(t.kc[i - 1], 1);
  return t;
}

constexpr SeedTables kTables = MakeTables();

DWORD G(DWORD x) {
  const auto& ss = kTables.ss;
  return ss[3][BYTE(x >> 24)] ^ ss[2][BYTE(x >> 16)] ^ ss[1][BYTE(x >> 8)] ^ ss[0][BYTE(x)];
}

DWORD Load(const BYTE* p) {
  return (DWORD(p[0]) << 24) | (DWORD(p[1]) << 16) | (DWORD(p[2]) << 8) | DWORD(p[3]);
}

void Store(DWORD w, BYTE* p) {
  p[0] = BYTE(w >> 24);
  p[1] = BYTE(w >> 16);
  p[2] = BYTE(w >> 8);
  p[3] = BYTE(w);
}

// One round: the F function of the right half, added into the left half.
void Round(const DWORD* k, DWORD r0, DWORD r1, DWORD& l0, DWORD& l1) {
  DWORD t0 = r0 ^ k[0];
  DWORD t1 = G((r1 ^ k[1]) ^ t0);
  t0 = G(t0 + t1);
  t1 = G(t1 + t0);
  t0 += t1;
  l0 ^= t0;
  l1 ^= t1;
}

// Sixteen rounds with the round keys taken in the given direction; the last round keeps its
// halves in place, so the output is the right half followed by the left.
void Run(const DWORD* roundKeys, bool forward, const BYTE* in, BYTE* out) {
  DWORD l0 = Load(in), l1 = Load(in + 4), r0 = Load(in + 8), r1 = Load(in + 12);
  for (int i = 0; i < 16; i += 2) {
    const int first = forward ? i : 15 - i;
    const int second = forward ? i + 1 : 14 - i;
    Round(roundKeys + 2 * first, r0, r1, l0, l1);
    Round(roundKeys + 2 * second, l0, l1, r0, r1);
  }
  Store(r0, out);
  Store(r1, out + 4);
  Store(l0, out + 8);
  Store(l1, out + 12);
}

}  // namespace

void CSeedCipher::KeySchedule(const BYTE* key, DWORD* roundKeys) {
  DWORD k0 = Load(key), k1 = Load(key + 4), k2 = Load(key + 8), k3 = Load(key + 12);
  for (int i = 0; i < 16; ++i) {
    roundKeys[2 * i] = G(k0 + k2 - kTables.kc[i]);
    roundKeys[2 * i + 1] = G(k1 - k3 + kTables.kc[i]);
    if (i % 2 == 0) {
      // rounds 1, 3, 5, ...: the left 64 bits turn right by one byte
      const DWORD t = k0;
      k0 = (k0 >> 8) | (k1 << 24);
      k1 = (k1 >> 8) | (t << 24);
    } else {
      // rounds 2, 4, 6, ...: the right 64 bits turn left by one byte
      const DWORD t = k2;
      k2 = (k2 << 8) | (k3 >> 24);
      k3 = (k3 << 8) | (t >> 24);
    }
  }
}

void CSeedCipher::EncipherBlock(const DWORD* roundKeys, const BYTE* in, BYTE* out) {
  Run(roundKeys, true, in, out);
}

void CSeedCipher::DecipherBlock(const DWORD* roundKeys, const BYTE* in, BYTE* out) {
  Run(roundKeys, false, in, out);
}

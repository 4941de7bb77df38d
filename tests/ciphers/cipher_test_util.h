// Small helpers shared by the cipher suites: hex text and ICrypt calls on std::string.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ciphers/Crypt.h"

inline std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

inline std::string ToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

struct CryptResult {
  BOOL ok = FALSE;
  std::string data;
  bool allocated = false;
  int outLen = -1;
};

// Calls Encrypt or Decrypt, copies the result and frees the buffer as callers must.
inline CryptResult RunCrypt(ICrypt* crypt, bool encrypt, const std::string& in) {
  char* out = nullptr;
  CryptResult r;
  r.ok = encrypt ? crypt->Encrypt(in.data(), int(in.size()), &out, &r.outLen)
                 : crypt->Decrypt(in.data(), int(in.size()), &out, &r.outLen);
  r.allocated = out != nullptr;
  if (out != nullptr && r.outLen > 0) r.data.assign(out, size_t(r.outLen));
  std::free(out);
  return r;
}

inline std::string EncryptString(ICrypt* crypt, const std::string& in) {
  CryptResult r = RunCrypt(crypt, true, in);
  EXPECT_TRUE(r.ok);
  return r.data;
}

inline std::string DecryptString(ICrypt* crypt, const std::string& in) {
  CryptResult r = RunCrypt(crypt, false, in);
  EXPECT_TRUE(r.ok);
  return r.data;
}

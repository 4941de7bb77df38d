// What the XML data-source tests share: an application that hands out a real SEED cipher, field
// helpers, and an independent reading of enciphered values by Python's cryptography package,
// which first proves itself on the RFC 4269 test vector.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Field.h"
#include "ciphers/CryptSeed.h"
#include "support/FakeApplication.h"

namespace halvrin_test {

namespace fs = std::filesystem;

// The key the tests configure ("WebService" "SeedKey"): 12 characters and four zero bytes.
constexpr char kSeedKeyText[] = "HalvrinKey12";
inline std::string KeyHex() {
  std::string hex;
  for (char c : std::string(kSeedKeyText)) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(c));
    hex += two;
  }
  return hex + "00000000";
}

class SeedApplication : public FakeApplication {
 public:
  ICrypt* GetCrypt(int kind) override { return kind == 0 ? &m_seed : nullptr; }

 private:
  CCryptSeed m_seed;
};

inline std::vector<std::string> Values(IField* field) {
  std::vector<std::string> values;
  for (int i = 0; field && i < field->GetCount(); ++i) values.emplace_back(field->GetAtStr(i));
  return values;
}

// Python deciphers each Base64 text with the key (SEED-ECB, PKCS#7) and prints the clear values,
// one per line, with their zero byte shown as "<0>". It fails unless its SEED gives the RFC 4269
// vector (key 0, text 00..0F -> 5EBAC6E0054E166819AFF1CC6D346CDB).
inline std::vector<std::string> PythonDecipher(const std::vector<std::string>& texts, const fs::path& scratch) {
  const fs::path script = scratch / "decipher.py";
  std::ofstream(script) << R"(import base64, sys, warnings
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
warnings.simplefilter("ignore")
def seed(key, data, encrypt):
    c = Cipher(algorithms.SEED(key), modes.ECB())
    op = c.encryptor() if encrypt else c.decryptor()
    return op.update(data) + op.finalize()
assert seed(bytes(16), bytes(range(16)), True).hex() == "5ebac6e0054e166819aff1cc6d346cdb"
key = bytes.fromhex(sys.argv[1])
for line in open(sys.argv[2]).read().split():
    raw = seed(key, base64.b64decode(line, validate=True), False)
    pad = raw[-1]
    assert 1 <= pad <= 16 and raw[-pad:] == bytes([pad]) * pad
    sys.stdout.write(raw[:-pad].replace(b"\0", b"<0>").decode("utf-8") + "\n")
)";
  std::ofstream(scratch / "texts.txt") << [&] {
    std::string all;
    for (const std::string& t : texts) all += t + "\n";
    return all;
  }();
  const std::string command = "/usr/bin/python3 '" + script.string() + "' " + KeyHex() + " '" +
                              (scratch / "texts.txt").string() + "' 2>&1";
  std::vector<std::string> lines;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
      std::string text(line);
      if (!text.empty() && text.back() == '\n') text.pop_back();
      lines.push_back(text);
    }
    pclose(pipe);
  }
  return lines;
}

}  // namespace halvrin_test

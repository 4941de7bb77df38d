// The ciphers against the openssl command line: same key, same random input, same bytes out
// (openssl pads the same way), and our Decrypt reads what openssl wrote.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "cipher_test_util.h"
#include "ciphers/CipherholdImpl.h"

namespace {

namespace fs = std::filesystem;

class OpensslOracle : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/cipherhold-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  // Runs `openssl enc` on the input, optionally through base64, and returns what it wrote.
  std::string Openssl(const std::string& cipherArgs, const std::string& keyHex,
                      const std::string& input, bool base64) {
    const fs::path in = m_dir / "in.bin", out = m_dir / "out.bin", text = m_dir / "out.b64";
    std::ofstream(in, std::ios::binary) << input;
    std::string command = "openssl enc " + cipherArgs + " -K " + keyHex + " -in " + in.string() +
                          " -out " + out.string();
    if (base64) command += " && base64 -w0 " + out.string() + " > " + text.string();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream result(base64 ? text : out, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(result), {});
  }

  fs::path m_dir;
};

struct OracleCase {
  const char* name;
  int kind;
  const char* cipherArgs;
};

const OracleCase kCases[] = {
    {"aes", CCipherholdImpl::kAesNoBase64, "-aes-128-ecb"},
    {"aes+base64", CCipherholdImpl::kAes, "-aes-128-ecb"},
    {"seed", CCipherholdImpl::kSeedNoBase64, "-seed-ecb -provider legacy -provider default"},
    {"seed+base64", CCipherholdImpl::kSeed, "-seed-ecb -provider legacy -provider default"},
};

TEST_F(OpensslOracle, RandomInputsMatchBothWays) {
  std::mt19937 random(20240915);
  auto bytes = [&](size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = char(random());
    return s;
  };
  for (const OracleCase& c : kCases) {
    CCipherholdImpl manager;
    ICrypt* crypt = manager.GetCrypt(c.kind);
    const bool base64 = c.kind < 100;
    for (size_t length : {0, 1, 15, 16, 17, 1000}) {
      SCOPED_TRACE(testing::Message() << c.name << " length " << length);
      const std::string key = bytes(16);
      const std::string plain = bytes(length);
      ASSERT_EQ(crypt->SetKey(key.data()), 1);

      const std::string expected = Openssl(c.cipherArgs, ToHex(key), plain, base64);
      ASSERT_FALSE(expected.empty());
      EXPECT_EQ(EncryptString(crypt, plain), expected);

      const CryptResult back = RunCrypt(crypt, false, expected);
      EXPECT_EQ(back.data, plain);
      EXPECT_EQ(bool(back.ok), length > 0);  // an empty result is reported as FALSE
    }
  }
}

}  // namespace

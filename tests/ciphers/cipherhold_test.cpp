#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Quillon/Log.h"
#include "cipher_test_util.h"
#include "ciphers/AesEngine.h"
#include "ciphers/CipherholdImpl.h"

namespace {

constexpr char kKey[] = "0123456789abcdef";
constexpr char kOtherKey[] = "fedcba9876543210";

const int kAllKinds[] = {CCipherholdImpl::kSeed, CCipherholdImpl::kAes,
                         CCipherholdImpl::kSeedNoBase64, CCipherholdImpl::kAesNoBase64};

bool IsBase64Kind(int kind) { return kind < 100; }

bool IsBase64Text(const std::string& text) {
  return text.find_first_not_of(
             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") ==
         std::string::npos;
}

TEST(Cipherhold, GetCryptHandsOutFourKinds) {
  CCipherholdImpl manager;
  for (int kind : kAllKinds) EXPECT_NE(manager.GetCrypt(kind), nullptr) << kind;
  EXPECT_NE(manager.GetCrypt(0), manager.GetCrypt(100));
  EXPECT_NE(manager.GetCrypt(3), manager.GetCrypt(103));
  for (int kind : {1, 2, 4, -1, 99, 101, 104}) EXPECT_EQ(manager.GetCrypt(kind), nullptr) << kind;
}

TEST(Cipherhold, PaddingAlwaysAddsOneToSixteenBytes) {
  const struct {
    int length;
    size_t raw;
  } kCases[] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {17, 32}, {1000, 1008}};
  CCipherholdImpl manager;
  for (int kind : kAllKinds) {
    ICrypt* crypt = manager.GetCrypt(kind);
    crypt->SetKey(kKey);
    for (const auto& c : kCases) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " length " << c.length);
      const std::string out = EncryptString(crypt, std::string(size_t(c.length), 'q'));
      const size_t expected = IsBase64Kind(kind) ? (c.raw + 2) / 3 * 4 : c.raw;
      EXPECT_EQ(out.size(), expected);
    }
  }
}

TEST(Cipherhold, Base64TextIsOneTerminatedLine) {
  CCipherholdImpl manager;
  for (int kind : {CCipherholdImpl::kSeed, CCipherholdImpl::kAes}) {
    ICrypt* crypt = manager.GetCrypt(kind);
    crypt->SetKey(kKey);
    char* out = nullptr;
    int outLen = 0;
    ASSERT_TRUE(crypt->Encrypt("hello", 5, &out, &outLen));
    ASSERT_EQ(outLen, 24);  // 16 enciphered bytes
    const std::string text(out, size_t(outLen));
    EXPECT_EQ(out[outLen], '\0');
    EXPECT_EQ(text.substr(22), "==");
    EXPECT_TRUE(IsBase64Text(text)) << text;
    std::free(out);
  }
}

TEST(Cipherhold, DecryptGivesBackWhatEncryptTook) {
  std::string data;
  for (int i = 0; i < 1000; ++i) data += char(i * 7 + 3);
  CCipherholdImpl manager;
  for (int kind : kAllKinds) {
    ICrypt* crypt = manager.GetCrypt(kind);
    crypt->SetKey(kKey);
    for (size_t length : {1, 15, 16, 17, 1000}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " length " << length);
      const std::string plain = data.substr(0, length);
      EXPECT_EQ(DecryptString(crypt, EncryptString(crypt, plain)), plain);
    }
  }
}

TEST(Cipherhold, EmptyPlainTextDecryptsToAnEmptyFailure) {
  CCipherholdImpl manager;
  ICrypt* crypt = manager.GetCrypt(CCipherholdImpl::kAes);
  crypt->SetKey(kKey);
  const std::string cipher = EncryptString(crypt, "");
  ASSERT_EQ(cipher.size(), 24u);
  const CryptResult r = RunCrypt(crypt, false, cipher);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.allocated);
  EXPECT_EQ(r.outLen, 0);
}

// AES clears the padding so the plain text is followed by a zero byte; SEED leaves it.
TEST(Cipherhold, DecipheredPaddingBytes) {
  const struct {
    int kind;
    char padding;
  } kCases[] = {{CCipherholdImpl::kAesNoBase64, 0}, {CCipherholdImpl::kSeedNoBase64, 11}};
  CCipherholdImpl manager;
  for (const auto& c : kCases) {
    ICrypt* crypt = manager.GetCrypt(c.kind);
    crypt->SetKey(kKey);
    const std::string cipher = EncryptString(crypt, "hello");
    char* out = nullptr;
    int outLen = 0;
    ASSERT_TRUE(crypt->Decrypt(cipher.data(), int(cipher.size()), &out, &outLen));
    ASSERT_EQ(outLen, 5);
    EXPECT_EQ(std::string(out, 5), "hello");
    for (int i = 5; i < 16; ++i) EXPECT_EQ(out[i], c.padding) << c.kind;
    std::free(out);
  }
}

TEST(Cipherhold, RawKindLeavesTheBase64KindAlone) {
  CCipherholdImpl manager;
  manager.GetCrypt(CCipherholdImpl::kAesNoBase64);
  manager.GetCrypt(CCipherholdImpl::kSeedNoBase64);
  for (int kind : {CCipherholdImpl::kAes, CCipherholdImpl::kSeed}) {
    ICrypt* crypt = manager.GetCrypt(kind);
    crypt->SetKey(kKey);
    const std::string out = EncryptString(crypt, "hello");
    EXPECT_EQ(out.size(), 24u);
    EXPECT_TRUE(IsBase64Text(out));
  }
}

TEST(Cipherhold, KeysBelongToOneCipherOfOneManager) {
  CCipherholdImpl manager;
  CCipherholdImpl other;
  manager.GetCrypt(CCipherholdImpl::kAes)->SetKey(kKey);
  // Callers of one kind share the object, so the last key set is the one used.
  ICrypt* again = manager.GetCrypt(CCipherholdImpl::kAes);
  const std::string cipher = EncryptString(again, "hello");
  again->SetKey(kOtherKey);
  EXPECT_FALSE(RunCrypt(manager.GetCrypt(CCipherholdImpl::kAes), false, cipher).ok);
  // Other kinds and other managers have no key of their own yet.
  EXPECT_FALSE(RunCrypt(manager.GetCrypt(CCipherholdImpl::kAesNoBase64), true, "x").ok);
  EXPECT_FALSE(RunCrypt(other.GetCrypt(CCipherholdImpl::kAes), true, "x").ok);
}

TEST(Cipherhold, CipherWithoutKeyRefuses) {
  CCipherholdImpl keyed;
  CCipherholdImpl manager;
  for (int kind : kAllKinds) {
    SCOPED_TRACE(kind);
    ICrypt* source = keyed.GetCrypt(kind);
    source->SetKey(kKey);
    const std::string cipher = EncryptString(source, "hello");
    ICrypt* crypt = manager.GetCrypt(kind);
    for (const auto& [encrypt, input] : {std::pair{true, std::string("hello")}, {false, cipher}}) {
      const CryptResult r = RunCrypt(crypt, encrypt, input);
      EXPECT_FALSE(r.ok);
      EXPECT_FALSE(r.allocated);
      EXPECT_EQ(r.outLen, 0);
    }
    // A null key takes away the key that was set.
    EXPECT_EQ(source->SetKey(nullptr), 0);
    EXPECT_FALSE(RunCrypt(source, true, "hello").ok);
  }
}

TEST(Cipherhold, KeyIsExactlySixteenBytesZerosIncluded) {
  CCipherholdImpl manager;
  ICrypt* crypt = manager.GetCrypt(CCipherholdImpl::kSeed);
  const char zeroTail[16] = {'k', 'e', 'y', 't', 'w', 'e', 'l', 'v', 'e', 'c', 'h', 'r'};
  char oneTail[16];
  std::memcpy(oneTail, zeroTail, 16);
  oneTail[15] = 1;
  crypt->SetKey(zeroTail);
  const std::string a = EncryptString(crypt, "hello");
  crypt->SetKey(oneTail);
  EXPECT_NE(EncryptString(crypt, "hello"), a);
  crypt->SetKey("0123456789abcdef and more");
  const std::string b = EncryptString(crypt, "hello");
  crypt->SetKey(kKey);
  EXPECT_EQ(EncryptString(crypt, "hello"), b);
}

TEST(Cipherhold, DecryptReportsMalformedInputAsFailure) {
  CCipherholdImpl manager;
  const struct {
    int kind;
    std::string input;
  } kCases[] = {
      {CCipherholdImpl::kAesNoBase64, std::string(17, 'x')},  // not whole blocks
      {CCipherholdImpl::kSeedNoBase64, std::string(17, 'x')},
      {CCipherholdImpl::kAesNoBase64, ""},
      {CCipherholdImpl::kSeed, ""},
      {CCipherholdImpl::kAes, "YWJj"},                         // 3 bytes
      {CCipherholdImpl::kAes, "AAAAAAAAAAAAAAAAAAAAAA"},       // not whole groups
      {CCipherholdImpl::kSeed, "AAAAAAAAAAAAAAAAAAAAA!=="},    // outside the alphabet
      {CCipherholdImpl::kSeed, "AAAAAAAAAAAAAAAAAAAAAA==\n"},  // trailing line break
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.input);
    ICrypt* crypt = manager.GetCrypt(c.kind);
    crypt->SetKey(kKey);
    const CryptResult r = RunCrypt(crypt, false, c.input);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.allocated);
  }
}

TEST(Cipherhold, WrongKeyOrDamagedDataFails) {
  CCipherholdImpl manager;
  for (int kind : kAllKinds) {
    SCOPED_TRACE(kind);
    ICrypt* crypt = manager.GetCrypt(kind);
    crypt->SetKey(kKey);
    const std::string cipher = EncryptString(crypt, "a request of some length");
    if (!IsBase64Kind(kind)) {
      std::string damaged = cipher;
      damaged[20] ^= 0x02;  // the last block
      EXPECT_FALSE(RunCrypt(crypt, false, damaged).ok);
    }
    crypt->SetKey(kOtherKey);
    EXPECT_FALSE(RunCrypt(crypt, false, cipher).ok);
  }
}

// Blocks enciphered straight with the engine, so they decipher to exactly these last bytes.
TEST(Cipherhold, PaddingMustBeCountTimesCount) {
  const std::string kTails[] = {
      std::string("\x00", 1),            // no padding
      "\x11",                            // more than a block
      "\x02\x03\x03",                    // count right, bytes wrong
      std::string(15, '\x10') + "\x0f",  // a whole block of padding with one byte off
  };
  CAesEngine engine;
  ASSERT_EQ(engine.MakeKey(kKey), CAesEngine::kOk);
  CCipherholdImpl manager;
  ICrypt* crypt = manager.GetCrypt(CCipherholdImpl::kAesNoBase64);
  crypt->SetKey(kKey);
  for (const std::string& tail : kTails) {
    SCOPED_TRACE(ToHex(tail));
    std::string block = std::string(16 - tail.size(), 'A') + tail;
    auto* bytes = reinterpret_cast<BYTE*>(block.data());
    ASSERT_EQ(engine.EncipherBlock(bytes, bytes), CAesEngine::kOk);
    const CryptResult r = RunCrypt(crypt, false, block);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.allocated);
  }
}

TEST(Cipherhold, BadArgumentsFailWithoutTouchingMemory) {
  CCipherholdImpl manager;
  ICrypt* crypt = manager.GetCrypt(CCipherholdImpl::kAes);
  crypt->SetKey(kKey);
  char* out = nullptr;
  int outLen = 7;
  EXPECT_FALSE(crypt->Encrypt("abc", -1, &out, &outLen));
  EXPECT_EQ(outLen, 0);
  EXPECT_FALSE(crypt->Encrypt(nullptr, 3, &out, &outLen));
  EXPECT_FALSE(crypt->Encrypt("abc", 3, nullptr, &outLen));
  EXPECT_FALSE(crypt->Decrypt("abc", 3, &out, nullptr));
  EXPECT_EQ(out, nullptr);
}

TEST(Cipherhold, FailuresAreLoggedWithoutKeyOrData) {
  char dir[] = "/tmp/cipherhold-log-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/cipher.log";
  ASSERT_TRUE(CLog::SetLogFile(path.c_str(), FALSE));

  CCipherholdImpl manager;
  ICrypt* crypt = manager.GetCrypt(CCipherholdImpl::kAes);
  EXPECT_FALSE(RunCrypt(crypt, true, "secret request").ok);
  crypt->SetKey("KEYTEXT-16-BYTES");
  const std::string cipher = EncryptString(crypt, "secret request");
  crypt->SetKey(kOtherKey);
  EXPECT_FALSE(RunCrypt(crypt, false, cipher).ok);

  std::ifstream file(path);
  const std::string log{std::istreambuf_iterator<char>(file), {}};
  EXPECT_NE(log.find("Encrypt: Object not Initialized"), std::string::npos) << log;
  EXPECT_NE(log.find("Decrypt: Invalid padding"), std::string::npos) << log;
  EXPECT_EQ(log.find("KEYTEXT"), std::string::npos);
  EXPECT_EQ(log.find("secret"), std::string::npos);
  EXPECT_EQ(log.find(cipher), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace

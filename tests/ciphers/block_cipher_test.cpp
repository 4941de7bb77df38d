#include <gtest/gtest.h>

#include <string>

#include "cipher_test_util.h"
#include "ciphers/AesEngine.h"
#include "ciphers/CipherholdImpl.h"

namespace {

struct BlockVector {
  int kind;  // raw kinds of the cipher manager
  const char* key;
  const char* plain;
  const char* cipher;
};

// FIPS-197 appendix C.1 and the four vectors of RFC 4269 appendix B.
const BlockVector kVectors[] = {
    {CCipherholdImpl::kAesNoBase64, "000102030405060708090a0b0c0d0e0f",
     "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {CCipherholdImpl::kSeedNoBase64, "00000000000000000000000000000000",
     "000102030405060708090a0b0c0d0e0f", "5ebac6e0054e166819aff1cc6d346cdb"},
    {CCipherholdImpl::kSeedNoBase64, "000102030405060708090a0b0c0d0e0f",
     "00000000000000000000000000000000", "c11f22f20140505084483597e4370f43"},
    {CCipherholdImpl::kSeedNoBase64, "4706480851e61be85d74bfb3fd956185",
     "83a2f8a288641fb9a4e9a5cc2f131c7d", "ee54d13ebcae706d226bc3142cd40d4a"},
    {CCipherholdImpl::kSeedNoBase64, "28dbc3bc49ffd87dcfa509b11d422be7",
     "b41e6be2eba84a148e2eed84593c5ec7", "9b9b7bfcd1813cb95d0b3618f40f5122"},
};

TEST(BlockCiphers, PublishedVectorsEncipherAndDecipher) {
  for (const BlockVector& v : kVectors) {
    SCOPED_TRACE(v.key);
    CCipherholdImpl manager;
    ICrypt* crypt = manager.GetCrypt(v.kind);
    ASSERT_EQ(crypt->SetKey(FromHex(v.key).data()), 1);

    // One block of plaintext gains a whole padding block; the first block is the vector's.
    const std::string cipher = EncryptString(crypt, FromHex(v.plain));
    ASSERT_EQ(cipher.size(), 32u);
    EXPECT_EQ(ToHex(cipher.substr(0, 16)), v.cipher);
    EXPECT_EQ(ToHex(DecryptString(crypt, cipher)), v.plain);
  }
}

TEST(BlockCiphers, AesEngineBlocksMatchFips197) {
  CAesEngine engine;
  const std::string key = FromHex("000102030405060708090a0b0c0d0e0f");
  const std::string plain = FromHex("00112233445566778899aabbccddeeff");
  BYTE out[16];
  const auto* in = reinterpret_cast<const BYTE*>(plain.data());
  EXPECT_EQ(engine.EncipherBlock(in, out), CAesEngine::kNotInitialized);
  ASSERT_EQ(engine.MakeKey(key.data()), CAesEngine::kOk);
  ASSERT_EQ(engine.EncipherBlock(in, out), CAesEngine::kOk);
  EXPECT_EQ(ToHex(std::string(reinterpret_cast<char*>(out), 16)),
            "69c4e0d86a7b0430d8cdb78070b4c55a");
  ASSERT_EQ(engine.DecipherBlock(out, out), CAesEngine::kOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 16), plain);
}

TEST(BlockCiphers, AesEngineReportsMisuse) {
  CAesEngine engine;
  BYTE data[32] = {};
  EXPECT_EQ(engine.Encipher(data, data, 32), CAesEngine::kNotInitialized);
  EXPECT_EQ(engine.MakeKey(nullptr), CAesEngine::kEmptyKey);
  EXPECT_EQ(engine.MakeKey("0123456789abcdef", 24), CAesEngine::kIncorrectKeyLength);
  EXPECT_EQ(engine.MakeKey("0123456789abcdef", 16, 32), CAesEngine::kIncorrectBlockLength);
  ASSERT_EQ(engine.MakeKey("0123456789abcdef"), CAesEngine::kOk);
  EXPECT_EQ(engine.Decipher(data, data, 0), CAesEngine::kNotMultipleOfBlockSize);
  EXPECT_EQ(engine.Decipher(data, data, 17), CAesEngine::kNotMultipleOfBlockSize);
  EXPECT_STREQ(CAesEngine::ErrorText(CAesEngine::kNotMultipleOfBlockSize),
               "Data not multiple of Block Size");
  EXPECT_STREQ(CAesEngine::ErrorText(CAesEngine::kNotInitialized), "Object not Initialized");
}

TEST(BlockCiphers, IdenticalBlocksGiveIdenticalCipherBlocks) {
  for (int kind : {CCipherholdImpl::kAesNoBase64, CCipherholdImpl::kSeedNoBase64}) {
    CCipherholdImpl manager;
    ICrypt* crypt = manager.GetCrypt(kind);
    crypt->SetKey("0123456789abcdef");
    const std::string cipher = EncryptString(crypt, std::string(32, 'x'));
    ASSERT_EQ(cipher.size(), 48u);
    EXPECT_EQ(cipher.substr(0, 16), cipher.substr(16, 16));
    EXPECT_NE(cipher.substr(0, 16), cipher.substr(32, 16));
  }
}

}  // namespace

/*
 * Checks how a key is made from the settings, how the flag byte of an outgoing frame is adjusted
 * and how its payload is then enciphered in place. The helpers build a key table and a number list
 * whose keys are known beforehand, so MakeKey can be compared byte by byte and Apply can be
 * checked by deciphering its result. PacketCipher is also tested by itself, since the Apply cases
 * rely on its Decrypt. The last test feeds MakeKey from dist/config.xml instead.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Wendrake/PacketCipher.h"
#include "Wendrake/SendEncryption.h"
#include "wendrake_test_util.h"

using namespace wtest;

namespace {

// 16 rows of 32 characters: row r, column c holds table[r][c]; column c read downwards is a key.
std::string TestTable() {
  const char* alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string table;
  for (int r = 0; r < 16; ++r) {
    // The step 3 shares no factor with 62, so the 32 characters of a row all differ and a wrong
    // column cannot pass. Column 7 starts with alphabet[21], 'L', then alphabet[28], 'S'.
    for (int c = 0; c < 32; ++c) table += alphabet[(r * 7 + c * 3) % 62];
    // Rows are parted by a space or by a line break with indentation, so MakeKey has to accept
    // both.
    table += r % 2 ? "\n  " : " ";
  }
  return table;
}

std::string ColumnKey(int column) {
  const char* alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string key;
  // Must stay the same formula as in TestTable, or the expected keys no longer match the table.
  for (int r = 0; r < 16; ++r) key += alphabet[(r * 7 + column * 3) % 62];
  return key;
}

// Number i minus i is key byte i: these give the bytes 'k', 'e', 'y', ... of "keynumbers-test".
const char* kNumbers = "107.5, 102, 123.9, 113, 121, 114, 104, 108, 122, 124, 55, 127, 113, 128, 130";
// The 15 numbers leave the last of the 16 key bytes zero. Fractions are dropped: 123.9 counts as
// 123, minus 2 gives 121, 'y'.
const std::string kNumbersKey = std::string("keynumbers-test") + '\0';

KeySettings Settings(const char* qk, const char* enc) { return KeySettings{qk, enc, TestTable().c_str(), kNumbers}; }

// Works on raw bytes, so Base64 is switched off; key must hold at least 16 bytes. Decrypt hands
// over a buffer that the caller frees. On failure the returned text differs from the expected
// plain text, so the comparison in the test fails too.
std::string Decipher(const Bytes& cipherText, const std::string& key) {
  PacketCipher cipher;
  cipher.SetBase64(FALSE);
  EXPECT_TRUE(cipher.SetKey(reinterpret_cast<const BYTE*>(key.data())));
  char* out = nullptr;
  int length = 0;
  if (!cipher.Decrypt(reinterpret_cast<const char*>(cipherText.data()), static_cast<int>(cipherText.size()), &out,
                      &length))
    return "(no plain text)";
  std::string plain(out, length);
  std::free(out);
  return plain;
}

Bytes Tail(const Bytes& frame, std::size_t from) { return Bytes(frame.begin() + from, frame.end()); }

}  // namespace

TEST(PacketCipher, EnciphersWholeBlocksPlusOnePadBlock) {
  // FIPS-197 appendix C.1: the first block must be the standard's cipher text.
  const BYTE key[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  const BYTE plain[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                          0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
  const BYTE expected[16] = {0x69, 0xc4, 0xe0, 0xd8, 0x6a, 0x7b, 0x04, 0x30,
                             0xd8, 0xcd, 0xb7, 0x80, 0x70, 0xb4, 0xc5, 0x5a};
  PacketCipher cipher;
  cipher.SetBase64(FALSE);
  ASSERT_TRUE(cipher.SetKey(key));
  char* out = nullptr;
  int length = 0;
  ASSERT_TRUE(cipher.Encrypt(reinterpret_cast<const char*>(plain), 16, &out, &length));
  // A full last block still gets a pad block: 16 bytes become 32. Only the first block has a
  // published value to compare with.
  EXPECT_EQ(length, 32);
  EXPECT_EQ(std::memcmp(out, expected, 16), 0);
  std::free(out);

  // The key set above stays in force; only the text form changes. 3 characters pad to 16 bytes,
  // which Base64 writes as 24 characters.
  cipher.SetBase64(TRUE);
  ASSERT_TRUE(cipher.Encrypt("abc", 3, &out, &length));
  EXPECT_EQ(length, 24);  // one block as Base64 text
  char* back = nullptr;
  int backLength = 0;
  ASSERT_TRUE(cipher.Decrypt(out, length, &back, &backLength));
  EXPECT_EQ(std::string(back, backLength), "abc");
  std::free(out);
  std::free(back);
}

// The fifth character picks the column by its distance from '0': '7' gives 7 and 'O' (79 - 48)
// gives 31. Outside 0 to 31 column 5 is used, as for '~' (78) and '/' (-1). Lengths 13 and 14 both
// count as long enough.
TEST(SendEncryption, QkOfThirteenCharactersPicksATableColumn) {
  struct Case {
    const char* qk;
    int column;
  } cases[] = {{"1234" "7" "67890123", 7}, {"abcd0efghijklm", 0}, {"abcdOefghijklm", 31}, {"abcd~efghijklm", 5},
               {"abcd/efghijklm", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qk);
    BYTE key[16];
    CString reason;
    ASSERT_TRUE(SendEncryption::MakeKey(Settings(c.qk, ""), key, &reason));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(key), 16), ColumnKey(c.column));
  }
}

TEST(SendEncryption, ShorterQkUsesTheKeyComputedFromTheNumbers) {
  for (const char* qk : {"", "123456789012"}) {
    BYTE key[16];
    CString reason;
    ASSERT_TRUE(SendEncryption::MakeKey(Settings(qk, ""), key, &reason));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(key), 16), kNumbersKey);
  }
}

TEST(SendEncryption, MissingOrMalformedTablesGiveNoKey) {
  // The first two cases need the table, the other three the numbers. The source not needed is well
  // formed each time, which shows that it does not stand in for the broken one.
  const KeySettings cases[] = {
      {"1234567890123", "", "", kNumbers},
      {"1234567890123", "", "short rows only", kNumbers},
      {"", "", TestTable().c_str(), ""},
      {"", "", TestTable().c_str(), "1, 2, 3"},
      {"", "", TestTable().c_str(), "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, x"},
  };
  for (const KeySettings& s : cases) {
    BYTE key[16];
    CString reason;
    EXPECT_FALSE(SendEncryption::MakeKey(s, key, &reason));
    EXPECT_FALSE(reason.IsEmpty());
  }
}

// "Enc" adjusts the bits the data source set; 0x02 enciphers the whole payload, 0x04 (kept only
// by values other than "", "0", "1") the part behind the three text fields.
TEST(SendEncryption, EncDecidesTheFlagsAndTheCipherText) {
  struct Case {
    const char* enc;
    BYTE asked;
    BYTE sent;
    std::size_t clear;  // frame bytes left as they were; the rest is cipher text (0: none)
  } cases[] = {
      {"", 0xC4, 0xC2, 14}, {"", 0xC0, 0xC0, 0},  {"", 0xC2, 0xC2, 14},  {"0", 0xC4, 0xC0, 0},
      {"0", 0xC2, 0xC0, 0}, {"1", 0xC0, 0xC2, 14}, {"1", 0xC4, 0xC2, 14}, {"7", 0xC4, 0xC4, 36},
      {"7", 0xC2, 0xC2, 14}, {"7", 0xC0, 0xC0, 0},
  };
  // The three text fields take 8 + 6 + 8 bytes, so behind the 14-byte head the body starts at 36,
  // the clear value of the 0x04 case.
  const std::string payload = DataPayload("SVC1", "body of the request, 40 bytes or so....");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("Enc=") + c.enc + " flags=" + std::to_string(c.asked));
    const Bytes original = Frame(c.asked, '4', payload);
    Bytes frame = original;
    CString reason;
    ASSERT_TRUE(SendEncryption::Apply(frame, Settings("", c.enc), &reason));
    EXPECT_EQ(frame[4], c.sent);
    // The length field leaves out its own 4 bytes and has to be rewritten, because padding makes
    // the frame longer.
    EXPECT_EQ(wendrake::ReadBE32(frame.data()), frame.size() - 4);
    if (!c.clear) {
      EXPECT_EQ(Tail(frame, 5), Tail(original, 5));
      continue;
    }
    EXPECT_TRUE(std::equal(frame.begin() + 5, frame.begin() + c.clear, original.begin() + 5));
    const std::size_t plainSize = original.size() - c.clear;
    // Padding adds 1 to 16 bytes. The payload is 61 bytes, so clear 14 gives 64 bytes of cipher
    // text; clear 36 leaves the 39-byte body, which gives 48.
    EXPECT_EQ(frame.size() - c.clear, (plainSize / 16 + 1) * 16);
    EXPECT_EQ(Decipher(Tail(frame, c.clear), kNumbersKey), Text(original, c.clear));
  }
}

// A frame that asks for encryption never leaves in the clear, also when no key can be made.
TEST(SendEncryption, NoKeyMeansTheFrameDoesNotLeave) {
  Bytes frame = Frame(0xC4, '4', DataPayload("SVC1", "secret order"));
  const Bytes original = frame;
  CString reason;
  EXPECT_FALSE(SendEncryption::Apply(frame, KeySettings{"", "", "", ""}, &reason));
  EXPECT_FALSE(reason.IsEmpty());

  // With neither 0x02 nor 0x04 set and an empty Enc no key is needed, so the same empty settings
  // succeed here.
  Bytes clear = Frame(0xC0, '4', DataPayload("SVC1", "quote"));
  EXPECT_TRUE(SendEncryption::Apply(clear, KeySettings{"", "", "", ""}, &reason));
}

// The installation's development tables must give keys of both kinds.
TEST(SendEncryption, InstallationTablesAreWellFormed) {
  std::ifstream in(std::string(ORVEX_SOURCE_DIR) + "/dist/config.xml");
  std::stringstream text;
  text << in.rdbuf();
  const std::string config = text.str();
  // Takes the raw text between the tags. A missing entry, or a file that could not be read, gives
  // an empty string, which then makes MakeKey fail below.
  auto value = [&](const std::string& key) {
    const std::string open = "<Value Key=\"" + key + "\">";
    const std::size_t from = config.find(open);
    if (from == std::string::npos) return std::string();
    const std::size_t start = from + open.size();
    return config.substr(start, config.find("</Value>", start) - start);
  };
  const std::string table = value("KeyTable");
  const std::string numbers = value("KeyNumbers");
  BYTE key[16];
  CString reason;
  EXPECT_TRUE(SendEncryption::MakeKey(KeySettings{"abcd7efghijklm", "", table.c_str(), numbers.c_str()}, key, &reason))
      << reason;
  EXPECT_TRUE(SendEncryption::MakeKey(KeySettings{"", "", table.c_str(), numbers.c_str()}, key, &reason)) << reason;
}

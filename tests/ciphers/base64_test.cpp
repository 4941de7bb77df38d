#include "ciphers/Base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Encode(const std::string& bytes) {
  std::string text(size_t(CBase64::EncodedLength(int(bytes.size()))) + 1, '?');
  const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
  EXPECT_TRUE(CBase64::Encode(data, int(bytes.size()), text.data(), int(text.size())));
  EXPECT_EQ(text.back(), '\0');
  text.pop_back();
  return text;
}

bool Decode(const std::string& text, std::string* bytes) {
  std::string buffer(size_t(CBase64::DecodedCapacity(int(text.size()))), '\0');
  int capacity = int(buffer.size());
  if (!CBase64::Decode(text.data(), int(text.size()), reinterpret_cast<BYTE*>(buffer.data()),
                       &capacity))
    return false;
  *bytes = buffer.substr(0, size_t(capacity));
  return true;
}

TEST(Base64, StandardVectorsBothWays) {
  const struct {
    const char* bytes;
    const char* text;
  } kCases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"abc", "YWJj"},
      {"ab", "YWI="},
      {"a", "YQ=="},
      {"\xfb\xff\xfe", "+//+"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Encode(c.bytes), c.text);
    std::string bytes;
    ASSERT_TRUE(Decode(c.text, &bytes));
    EXPECT_EQ(bytes, c.bytes);
  }
}

TEST(Base64, EncodeNeedsRoomForTheTerminator) {
  char text[8];
  const BYTE data[] = {'a', 'b', 'c', 'd'};
  EXPECT_FALSE(CBase64::Encode(data, 4, text, 8));  // 8 characters, no room for the zero
  EXPECT_TRUE(CBase64::Encode(data, 3, text, 5));
  EXPECT_STREQ(text, "YWJj");
  EXPECT_FALSE(CBase64::Encode(data, -1, text, 8));
}

TEST(Base64, DecodeChecksTheBufferBeforeWriting) {
  BYTE data[4] = {0, 0, 0, 0x5a};
  int capacity = 2;
  EXPECT_FALSE(CBase64::Decode("YWJj", 4, data, &capacity));
  EXPECT_EQ(capacity, 2);
  EXPECT_EQ(data[2], 0);  // nothing past the given capacity was touched
  capacity = 3;
  ASSERT_TRUE(CBase64::Decode("YWJj", 4, data, &capacity));
  EXPECT_EQ(capacity, 3);
  EXPECT_EQ(std::memcmp(data, "abc", 3), 0);
  EXPECT_EQ(data[3], 0x5a);
}

TEST(Base64, DecodeRejectsMalformedText) {
  const char* kBad[] = {
      "YWJ",       // not whole groups
      "YW=j",      // padding inside a group
      "YQ==YWJj",  // padding before the last group
      "Y===",      // too much padding
      "=WJj",      // padding in front
      "YWJ ",      // blank
      "YW\nJ",     // line break
      "YWJ\x80",   // byte outside the alphabet
      "YW-_",      // the URL-safe alphabet is not ours
  };
  for (const char* text : kBad) {
    SCOPED_TRACE(text);
    std::string bytes;
    EXPECT_FALSE(Decode(text, &bytes));
  }
}

TEST(Base64, DecodeStopsAtTheTerminator) {
  const char text[] = "YWJj\0YWJj";
  BYTE data[6];
  int capacity = 6;
  ASSERT_TRUE(CBase64::Decode(text, int(sizeof text - 1), data, &capacity));
  EXPECT_EQ(capacity, 3);
}

}  // namespace

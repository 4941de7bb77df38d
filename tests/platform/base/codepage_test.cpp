/*
 * Checks text conversion between UTF-8, UTF-16 and code pages, first through the orvex helpers and
 * then through the Win32-style calls. Korean text with a known CP949 byte form is the shared
 * sample, so both sets of calls are held to the same bytes. Calls without a code page, or with
 * CP_ACP, use the process-wide active one, which these tests expect to be 949. The last test
 * changes that setting and must put it back.
 */
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/error.h"

namespace {

const char* const kKoreanUtf8 = "한글abc";
// Two bytes for each Korean letter plus three ASCII bytes make 7, against 9 in UTF-8. The literal
// is split because a, b and c are hex digits and would otherwise be read as part of the \xDB
// escape.
const std::string kKoreanCp949 = "\xC7\xD1\xB1\xDB" "abc";

}  // namespace

TEST(CodePage, KoreanRoundTripsBetweenUtf8Utf16AndCp949) {
  const CString text(kKoreanUtf8);
  EXPECT_EQ(orvex::Utf8ToCodePage(text.view(), 949), kKoreanCp949);
  EXPECT_EQ(orvex::CodePageToUtf8(kKoreanCp949, 949), text);
  EXPECT_EQ(orvex::CodePageToUtf16(kKoreanCp949, 949), text.ToUtf16());
  EXPECT_EQ(orvex::Utf16ToCodePage(text.ToUtf16(), 949), kKoreanCp949);
  // Neither call names a code page, so the trip closes only while both fall back to the same
  // active one.
  EXPECT_EQ(CString::FromUtf16(orvex::CodePageToUtf16(orvex::Utf8ToCodePage(text.view()))), text);
  EXPECT_EQ(orvex::CodePageLength(text.view()), 7);
  EXPECT_EQ(orvex::CodePageLength(text.view(), CP_UTF8), 9);
}

TEST(CodePage, UnconvertibleAndBrokenInputBecomesQuestionMarks) {
  // An emoji has no CP949 form; a lead byte with an ASCII trail and a lead byte at the end are broken.
  EXPECT_EQ(orvex::Utf8ToCodePage("a😀b", 949), "a?b");
  // The length counts the replacement as well: a, ? and b give 3, matching the converted text
  // above.
  EXPECT_EQ(orvex::CodePageLength("a😀b", 949), 3);
  // Only the lead byte is replaced. The ASCII byte after it is kept as a character of its own, so
  // x, C7, A, C7 gives "x?A?".
  EXPECT_EQ(orvex::CodePageToUtf8("x\xC7" "A\xC7", 949), "x?A?");
  // Here both bytes together become one question mark, not two.
  EXPECT_EQ(orvex::CodePageToUtf8("\xFF\xFF" "z", 949), "?z");
  // An unmapped pair that ends the text: iconv steps over it itself, and the text ends there.
  const std::string unmappedLast = std::string("z\xA2\xE8") + "tail";
  // The view ends after three bytes although "tail" follows in memory, so a converter reading
  // beyond the view would give a longer result.
  EXPECT_EQ(orvex::CodePageToUtf8(std::string_view(unmappedLast).substr(0, 3), 949), "z?");
  EXPECT_EQ(orvex::CodePageToUtf8("\xA2\xE8" "z", 949), "?z");
  EXPECT_EQ(orvex::Utf8ToCodePage("\xED\x95" "a", 949), "?a");  // cut UTF-8 sequence
  // The array has no terminating zero, so its length of 3 has to be passed along.
  const char16_t loneSurrogate[] = {u'a', 0xD800, u'b'};
  EXPECT_EQ(orvex::Utf16ToCodePage(std::u16string_view(loneSurrogate, 3), 949), "a?b");
}

TEST(CodePage, TruncationNeverSplitsACharacter) {
  struct Case {
    const char* text;
    int maxBytes;
    const char* expected;
  };
  // Limits count CP949 bytes while the result stays UTF-8. With 6 bytes, the two Korean letters
  // take 4 and "ab" the other 2; with 3, the second letter would need 4, so only the first stays.
  // The emoji counts as the one-byte "?" it would become, yet is returned unchanged.
  const Case cases[] = {
      {"한글abc", 7, "한글abc"}, {"한글abc", 6, "한글ab"}, {"한글abc", 3, "한"}, {"한글abc", 2, "한"},
      {"한글abc", 1, ""},        {"a한", 2, "a"},          {"abc", 0, ""},      {"a😀b", 2, "a😀"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(orvex::TruncateToCodePageBytes(c.text, c.maxBytes, 949), c.expected) << c.text << " / " << c.maxBytes;
  }
  // Measured in UTF-8 each letter takes 3 bytes, so two need 6 and only one fits into 5.
  EXPECT_EQ(orvex::TruncateToCodePageBytes("한글", 5, CP_UTF8), "한");
  EXPECT_EQ(orvex::TruncateToCodePageBytes("\xED\x95" "ab", 2, 949), "\xED\x95" "a");  // a cut character counts as "?"
}

TEST(CodePage, Win32ConversionCallsFollowTheBufferRules) {
  // -1 converts the NUL too; a zero-sized target asks for the size; a short one fails.
  EXPECT_EQ(MultiByteToWideChar(949, 0, kKoreanCp949.c_str(), -1, nullptr, 0), 6);
  char16_t wide[8] = {};
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, kKoreanCp949.c_str(), -1, wide, 8), 6);
  EXPECT_EQ(std::u16string(wide), u"한글abc");
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, kKoreanCp949.c_str(), -1, wide, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "\xFF\xFF", 2, wide, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));

  char narrow[16] = {};
  BOOL usedDefault = FALSE;
  // Seven CP949 bytes plus the converted NUL make 8.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"한글abc", -1, narrow, sizeof narrow, nullptr, &usedDefault), 8);
  EXPECT_EQ(std::string(narrow), kKoreanCp949);
  EXPECT_FALSE(usedDefault);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"한", 1, nullptr, 0, nullptr, nullptr), 3);
  // The emoji is a surrogate pair, so the input has three units. The pair yields a single "#",
  // which makes two bytes and sets the flag.
  EXPECT_EQ(WideCharToMultiByte(949, 0, u"a😀", 3, narrow, sizeof narrow, "#", &usedDefault), 2);
  // An explicit length converts no NUL, so only the two bytes reported are compared.
  EXPECT_EQ(std::string(narrow, 2), "a#");
  EXPECT_TRUE(usedDefault);
}

TEST(CodePage, ActiveCodePageAndLeadBytes) {
  EXPECT_EQ(GetACP(), 949u);
  EXPECT_TRUE(IsDBCSLeadByte(0xC7));
  EXPECT_FALSE(IsDBCSLeadByte('a'));
  EXPECT_FALSE(IsDBCSLeadByteEx(CP_UTF8, 0xC7));
  EXPECT_TRUE(IsDBCSLeadByteEx(932, 0x81));
  // Lead bytes of code page 932 lie in 0x81-0x9F and 0xE0-0xFC, which leaves 0xA0 outside.
  EXPECT_FALSE(IsDBCSLeadByteEx(932, 0xA0));

  // An unknown code page is refused and the active one stays as it was.
  EXPECT_FALSE(orvex::SetActiveCodePage(4242));
  EXPECT_EQ(GetACP(), 949u);
  ASSERT_TRUE(orvex::SetActiveCodePage(CP_UTF8));
  EXPECT_EQ(orvex::CodePageLength("한글abc"), 9);
  EXPECT_FALSE(IsDBCSLeadByte(0xC7));
  // The active code page outlives the test, and others in this program rely on 949 as the default.
  ASSERT_TRUE(orvex::SetActiveCodePage(949));
}

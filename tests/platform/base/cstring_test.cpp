/*
 * Pins down how CString cuts, searches, edits, formats and orders text held as UTF-8 bytes.
 * Lengths and positions are byte counts, yet cutting and reversing keep multi-byte characters
 * whole. Out-of-range arguments are clamped or ignored and broken text is replaced, so the checks
 * cover results at the edges as much as ordinary use.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "platform/cstring.h"

TEST(CString, ExtractionClampsLikeMfc) {
  const CString s("Hello");
  EXPECT_EQ(s.Mid(1, 3), "ell");
  EXPECT_EQ(s.Mid(3), "lo");
  // A negative start is moved to 0 while the count stays 2, so the result is "He" and not empty.
  EXPECT_EQ(s.Mid(-2, 2), "He");
  EXPECT_EQ(s.Mid(10), "");
  EXPECT_EQ(s.Left(99), "Hello");
  EXPECT_EQ(s.Right(2), "lo");
  EXPECT_EQ(s.Right(-1), "");
}

// Byte counts never split a UTF-8 character: one the count would cut is left out whole. Bytes
// that are no UTF-8 (code-page text) are cut where asked.
TEST(CString, ExtractionKeepsUtf8CharactersWhole) {
  const CString s("가나다");  // three bytes each
  // The letters fill bytes 0-2, 3-5 and 6-8. Left(5) holds one whole letter and part of the next,
  // so 3 bytes remain. Mid(2, 2) covers the end of one letter and the start of another, so nothing
  // remains, while Mid(4, 5) drops the rest of the middle letter and keeps the last.
  struct Case {
    CString got;
    const char* want;
  } cases[] = {
      {s.Left(1), ""},       {s.Left(3), "가"},     {s.Left(5), "가"},     {s.Left(6), "가나"},
      {s.Right(1), ""},      {s.Right(4), "다"},    {s.Right(8), "나다"},  {s.Mid(1), "나다"},
      {s.Mid(3, 4), "나"},   {s.Mid(2, 2), ""},     {s.Mid(4, 5), "다"},   {s.Mid(0, 9), "가나다"},
      {CString("\xB0\xA1\xB3\xAA").Left(1), "\xB0"},  // CP949 bytes: no UTF-8 to keep whole
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.want;
  // Four bytes are left for text after the NUL. The second letter would need six, so the copy
  // stops at three.
  char buffer[5];
  EXPECT_EQ(orvex::CopyTextToBuffer("가나", buffer, sizeof buffer), 3u);
  EXPECT_STREQ(buffer, "가");
}

TEST(CString, IndexOutsideTheTextReadsZeroAndWritesNothing) {
  CString s("ab");
  EXPECT_EQ(s.GetAt(5), '\0');
  EXPECT_EQ(s[-1], '\0');
  // Index 2 equals the length, and writing there does not append.
  s.SetAt(2, 'x');
  s.SetAt(-3, 'x');
  EXPECT_EQ(s, "ab");
}

TEST(CString, SearchAndEdit) {
  CString s("a,b,,c");
  EXPECT_EQ(s.Find(','), 1);
  // The search starts at index 2 and includes it, so the comma at 1 is passed over and the one at
  // 3 is found.
  EXPECT_EQ(s.Find(',', 2), 3);
  EXPECT_EQ(s.Find(",,"), 3);
  EXPECT_EQ(s.Find('x'), -1);
  EXPECT_EQ(s.ReverseFind(','), 4);
  // Returns the number of replacements. Each comma becomes two semicolons, hence the 6 characters
  // that Remove counts next.
  EXPECT_EQ(s.Replace(",", ";;"), 3);
  EXPECT_EQ(s, "a;;b;;;;c");
  EXPECT_EQ(s.Remove(';'), 6);
  EXPECT_EQ(s, "abc");
  s.Insert(1, "XY");
  s.Delete(0);
  EXPECT_EQ(s, "XYbc");
  CString t("  \tpad\r\n");
  EXPECT_EQ(t.Trim(), "pad");
  CString u("xxpadxx");
  EXPECT_EQ(u.Trim('x'), "pad");
}

TEST(CString, CaseChangesLeaveKoreanAlone) {
  CString s("abc한글XYZ");
  // The change is made on a temporary copy, so s keeps its mixed case for the checks that follow.
  EXPECT_EQ(CString(s).MakeUpper(), "ABC한글XYZ");
  EXPECT_EQ(CString(s).MakeLower(), "abc한글xyz");
  EXPECT_EQ(s.CompareNoCase("ABC한글xyz"), 0);
  // Reversal goes by character; reversing the bytes would leave invalid UTF-8.
  EXPECT_EQ(CString("가나").MakeReverse(), "나가");
}

TEST(CString, FormatGrowsPastSmallBuffer) {
  CString s;
  s.Format("%d-%s", 42, "x");
  EXPECT_EQ(s, "42-x");
  const std::string longText(1000, 'z');
  s.Format("[%s]", longText.c_str());
  // 1000 letters and two brackets, far more than the first Format produced.
  EXPECT_EQ(s.GetLength(), 1002);
  s.AppendFormat("%05.1f", 2.25);
  // 2.25 is exact in binary, so the tie rounds to the even digit, 2.2, and is padded with zeros to
  // width 5.
  EXPECT_EQ(s.Right(5), "002.2");
}

TEST(CString, TokenizeSkipsEmptyTokens) {
  const CString s("a,,b;c");
  // Carries the scan position from call to call, so it must start at 0 and be left alone in
  // between. It turns -1 only when a call finds no token, which tells the end from a last token
  // such as "c".
  int pos = 0;
  EXPECT_EQ(s.Tokenize(",;", pos), "a");
  EXPECT_EQ(s.Tokenize(",;", pos), "b");
  EXPECT_EQ(s.Tokenize(",;", pos), "c");
  EXPECT_EQ(s.Tokenize(",;", pos), "");
  EXPECT_EQ(pos, -1);
}

TEST(CString, BufferAccess) {
  CString s;
  char* p = s.GetBuffer(10);
  std::strcpy(p, "abc");
  // Takes the new length from the NUL that strcpy wrote; the string cannot know what was written
  // through the raw pointer before this call.
  s.ReleaseBuffer();
  EXPECT_EQ(s, "abc");
  EXPECT_EQ(s.GetLength(), 3);
}

TEST(CString, Utf16RoundTrip) {
  const CString korean("한글 텍스트 😀");
  const std::u16string wide = korean.ToUtf16();
  EXPECT_EQ(wide, u"한글 텍스트 😀");
  EXPECT_EQ(CString::FromUtf16(wide), korean);
  // a lone surrogate and a truncated UTF-8 sequence become U+FFFD instead of failing
  const char16_t broken[] = {u'a', 0xD800, u'b', 0};
  EXPECT_EQ(CString::FromUtf16(broken), "a\xEF\xBF\xBD" "b");
  // Each of the two leftover bytes gives its own U+FFFD, whereas the code-page conversion turns
  // such a cut sequence into a single "?".
  EXPECT_EQ(CString("x\xED\x95").ToUtf16(), u"x\uFFFD\uFFFD");
  EXPECT_FALSE(orvex::IsValidUtf8("x\xED\x95"));
  EXPECT_TRUE(orvex::IsValidUtf8(korean.str()));
}

TEST(CString, PairsAndSetsOrderByContentNotByAddress) {
  // Separate buffers whose addresses run against their text order.
  std::vector<CString> texts = {"c", "b", "a"};
  std::set<std::pair<int, CString>> keys;
  for (const CString& t : texts) keys.insert({1, t});
  // Same text in another buffer, so the set must treat it as a duplicate and stay at three
  // entries.
  keys.insert({1, CString("b")});
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys.begin()->second, "a");
  EXPECT_TRUE(keys.count({1, CString("c")}));
  // The number decides first: 0 sorts before 1 although "z" comes after "a".
  EXPECT_TRUE(std::pair(0, CString("z")) < std::pair(1, CString("a")));
}

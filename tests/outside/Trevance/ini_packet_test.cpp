/*
 * Checks reading of INI files and building of binary packets against literal bytes. The INI tests
 * write a file into a scratch folder, open it with the parser and compare section names and raw
 * key lines; the packet test appends fields in turn and compares the whole buffer at the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PacketData.h"
#include "ParserIni.h"
#include "platform/codepage.h"
#include "trevance_test_util.h"

namespace {

std::vector<CString> Parts(const CStringArray& array) { return {array.begin(), array.end()}; }

}  // namespace

TEST(ParserIni, SectionsAndRawKeyLines) {
  ScratchDir dir;
  // The literal is split after \x7F because a hex escape takes in every hex digit that follows,
  // and the "e" of "extra" is one.
  WriteBytes(dir / "codes.ini",
             "orphan=1\r\n[MINOR]\r\n1=x\r\n\r\n; comment\r\n[ Major ]\r\n001=\xC7\xD1\xB1\xDB\x7F" "extra\r\n"
             "# note\r\n002=B = c\r\n[major]\r\n003=C\r\n");
  CParserIni ini((dir / "codes.ini").c_str());
  ASSERT_TRUE(ini.IsOpen());
  CStringArray sections;
  // The key before the first header belongs to no section, and "[ Major ]" and "[major]" count as
  // one, under the trimmed first spelling.
  EXPECT_EQ(ini.GetSectionNames(sections), 2);
  EXPECT_EQ(Parts(sections), (std::vector<CString>{"MINOR", "Major"}));

  CStringArray lines;
  EXPECT_EQ(ini.GetKeyLines("MAJOR", lines), 3);
  // The legacy bytes were read in the code page (949): "한글".
  EXPECT_EQ(Parts(lines), (std::vector<CString>{"001=한글\x7F" "extra", "002=B = c", "003=C"}));
  CStringArray none;
  EXPECT_EQ(ini.GetKeyLines("absent", none), 0);
}

TEST(ParserIni, Utf8FileAndMissingFile) {
  ScratchDir dir;
  WriteBytes(dir / "u.ini", "\xEF\xBB\xBF[S]\nk=값\n");
  CParserIni ini((dir / "u.ini").c_str());
  CStringArray lines;
  ini.GetKeyLines("S", lines);
  EXPECT_EQ(Parts(lines), std::vector<CString>{"k=값"});

  CParserIni missing((dir / "none.ini").c_str());
  EXPECT_FALSE(missing.IsOpen());
  CStringArray sections;
  EXPECT_EQ(missing.GetSectionNames(sections), 0);
}

TEST(PacketData, BuildsNumbersTextsAndOverwritesAField) {
  CPacketData packet;
  packet.AppendInt32(0);  // length, filled in at the end
  packet.AppendBytes("\xC0\x34", 2);
  packet.AppendInt16(0x0102);
  packet.AppendText("ROUTE", 8);         // padded with zero bytes
  packet.AppendText("SCREENXYZ", 6);     // cut
  packet.AppendText("한글", 3, ' ');     // 2 code-page bytes fit whole, then one blank
  packet.AppendText("AB", -1);           // whole
  const int length = packet.GetLength();
  EXPECT_EQ(length, 4 + 2 + 2 + 8 + 6 + 3 + 2);
  EXPECT_TRUE(packet.SetPosition(0));
  // The length counts what follows it: 27 bytes in all less its own 4 gives 23, the 0x17 expected
  // below with the high byte first.
  packet.AppendInt32(length - 4);
  EXPECT_EQ(packet.GetLength(), length);  // overwritten, not grown
  EXPECT_FALSE(packet.SetPosition(length + 1));

  const std::string expected = std::string("\x00\x00\x00\x17\xC0\x34\x01\x02", 8) + std::string("ROUTE\0\0\0", 8) +
                               "SCREEN" + "\xC7\xD1 " + "AB";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(packet.GetData()), packet.GetLength()), expected);

  CPacketData negative;
  negative.AppendInt32(-2);
  negative.AppendInt16(-2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(negative.GetData()), 6), "\xFF\xFF\xFF\xFE\xFF\xFE");
}

// The readers of the update server's files and the CRC-32 they compare by, against Python's
// zlib.crc32 and hand-made tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ThessalDialog/UpdateFiles.h"

namespace fs = std::filesystem;
using namespace orvex::update;

namespace {

class UpdateFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Made absolute, so the paths given to the readers do not depend on the current folder.
    m_folder = fs::absolute("update_files");
    fs::create_directories(m_folder);
  }
  void TearDown() override { fs::remove_all(m_folder); }
  std::string Write(const char* name, const std::string& text) {
    const fs::path path = m_folder / name;
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is returned. Binary mode keeps the bytes exactly as given.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  fs::path m_folder;
};

// Computes the expected value independently of the code under test. %X prints upper-case digits
// without leading zeros, the form CrcText gives; the line end is stripped. If Python does not run,
// the result is empty and the comparison fails.
std::string PythonCrc(const std::string& path) {
  const std::string command = "/usr/bin/python3 -c \"import sys,zlib;print('%X' % zlib.crc32(open(sys.argv[1],'rb').read()))\" '" + path + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  char line[64] = {};
  if (pipe) {
    if (!std::fgets(line, sizeof line, pipe)) line[0] = '\0';
    pclose(pipe);
  }
  std::string text(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

TEST_F(UpdateFilesTest, Crc32IsZlibsOverAWholeFile) {
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(Crc32("", 0), 0u);
  // Across the 4096-byte blocks, in pieces as the file reader does it.
  std::string data;
  // 10000 bytes make two full blocks and a rest of 1808. i * 7 alone repeats every 256 bytes,
  // which would make the full blocks identical; i / 300 shifts the pattern so that a block read
  // twice or out of order changes the sum.
  for (int i = 0; i < 10000; ++i) data += static_cast<char>(i * 7 + i / 300);
  const std::string path = Write("data.bin", data);
  // Starts at a value other than 0, so the comparison below shows that the reader wrote its
  // result.
  std::uint32_t crc = 1;
  EXPECT_EQ(FileCrc32(path.c_str(), &crc), 0);
  EXPECT_EQ(CrcText(crc), PythonCrc(path));
  // Passing the first half's sum as the start value for the second half must equal one pass over
  // everything.
  EXPECT_EQ(Crc32(data.data() + 5000, 5000, Crc32(data.data(), 5000)), crc);
  // Missing and empty files both come to 0; only the missing one reports an error.
  EXPECT_NE(FileCrc32((m_folder / "none").c_str(), &crc), 0);
  EXPECT_EQ(crc, 0u);
  EXPECT_EQ(FileCrc32(Write("empty", "").c_str(), &crc), 0);
  EXPECT_EQ(crc, 0u);
  // The value has a zero as its leading hex digit, and the text leaves it out.
  EXPECT_EQ(CrcText(0x0ABCDEFu), "ABCDEF");
}

TEST_F(UpdateFilesTest, VersionTableEntriesNestAndAFilterSkipsWholeBranches) {
  const std::string path = Write("MainVerTbl.xml", R"(<?xml version="1.0"?>
<VERSION>
  <MAINVER NAME="Castimer.exe.bz" PATH="." RERUN="1">1A2B</MAINVER>
  <mainver name="Main.xml" path="Form">FFFF
    <MAINVER NAME="a.xml" PATH="Form/Sub">ABC</MAINVER>
  </mainver>
  <MAINVER NAME="skip" PATH="Skip">1<MAINVER NAME="inner" PATH="Form">2</MAINVER></MAINVER>
  <Other NAME="x" PATH="Form">3</Other>
</VERSION>)");
  std::vector<VersionEntry> entries;
  CString error;
  // The filter rejects only the path "Skip", yet "inner" with the path "Form" must vanish too,
  // because it sits inside the rejected entry. With the element named Other ignored as well, three
  // entries remain.
  ASSERT_TRUE(ReadVersionTable(path.c_str(), [](const VersionEntry& e) { return e.path != "Skip"; }, &entries, &error));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "Castimer.exe.bz");
  EXPECT_EQ(entries[0].rerun, "1");
  EXPECT_EQ(entries[0].crc, "1A2B");
  EXPECT_EQ(entries[1].name, "Main.xml");
  // The element's text goes on with a line break and a nested entry; only the trimmed text of its
  // own counts. Tag and attribute names are lower case here and are still recognised.
  EXPECT_EQ(entries[1].crc, "FFFF");
  EXPECT_EQ(entries[2].path, "Form/Sub");
  EXPECT_EQ(entries[2].crc, "ABC");
  EXPECT_FALSE(ReadVersionTable((m_folder / "none.xml").c_str(), [](const VersionEntry&) { return true; }, &entries, &error));
  EXPECT_FALSE(ReadVersionTable(Write("bad.xml", "<VERSION><MAINVER>").c_str(), [](const VersionEntry&) { return true; },
                                &entries, &error));
  EXPECT_FALSE(error.IsEmpty());
}

TEST_F(UpdateFilesTest, DeeplyNestedTableIsReadWithoutRecursion) {
  std::string text = "<V>";
  for (int i = 0; i < 20000; ++i) text += "<MAINVER NAME=\"n\" PATH=\"Form\">1";
  for (int i = 0; i < 20000; ++i) text += "</MAINVER>";
  text += "</V>";
  std::vector<VersionEntry> entries;
  CString error;
  // A refusal of 20000 levels is accepted as well as a full read, so the test asks only that the
  // call returns and that a successful read loses no entry.
  if (ReadVersionTable(Write("deep.xml", text).c_str(), [](const VersionEntry&) { return true; }, &entries, &error)) {
    EXPECT_EQ(entries.size(), 20000u);
  }
}

TEST_F(UpdateFilesTest, ServerListKeepsDocumentOrderAndDefaults) {
  const std::string path = Write("AutoUpdate.xml", R"(<servers>
  <server name="main" id="user" password="pw" root="/upd" port="2121">ftp.example.com</server>
  <SERVERHTTP NAME="web" ROOT="/r" verFile="Ver.xml">https://web.example:8443</SERVERHTTP>
  <server>nameless.example</server>
  <mirror name="no">x</mirror>
</servers>)");
  std::vector<UpdateServer> servers;
  CString error;
  ASSERT_TRUE(ReadServerList(path.c_str(), &servers, &error)) << error;
  // Both server tags count, in either case, and the mirror element does not. The server without a
  // name is kept with an empty one.
  ASSERT_EQ(servers.size(), 3u);
  EXPECT_EQ(servers[0].address, "ftp.example.com");
  EXPECT_EQ(servers[0].user, "user");
  EXPECT_EQ(servers[0].password, "pw");
  EXPECT_EQ(servers[0].root, "/upd");
  EXPECT_EQ(servers[0].port, 2121);
  EXPECT_EQ(servers[0].versionFile, "MainVerTbl.xml");
  EXPECT_EQ(servers[1].name, "web");
  EXPECT_EQ(servers[1].address, "https://web.example:8443");
  // The 8443 in the address is not taken over: without a port attribute the field keeps its
  // default of 21.
  EXPECT_EQ(servers[1].port, 21);
  EXPECT_EQ(servers[1].versionFile, "Ver.xml");
  EXPECT_EQ(servers[2].name, "");
}

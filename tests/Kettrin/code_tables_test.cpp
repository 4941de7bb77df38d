// The code tables read from code files and the last codes kept in LastCode.xml.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CodeTables.h"
#include "support/FailingDisk.h"

namespace {

// Checks how code files become parallel lists of codes and names, how parsed tables are kept per
// path, and how last codes are saved and loaded again. Tests that need files work in a TempFolder,
// whose destructor removes the directory and its contents. Parsed tables outlive a single test, so
// the test that counts reads forgets them before and after. The save test keeps the bytes of one
// good save and compares the file with them after a failed save and a killed one.
struct TempFolder {
  std::string path;
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kettrin-XXXXXX").string();
    // mkdtemp replaces the X characters in place, which is why it gets the string's own buffer;
    // path is set only once the directory exists.
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempFolder() {
    // With an error code remove_all reports file system errors here instead of throwing from a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string Write(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(path + "/" + name, std::ios::binary) << bytes;
    return path + "/" + name;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

std::vector<std::string> Strings(const std::vector<CString>& list) {
  std::vector<std::string> out;
  for (const CString& s : list) out.push_back(s.str());
  return out;
}

}  // namespace

TEST(CodeTables, CodeFileLinesGiveCodeAndNameInFileOrder) {
  // Both lists grow together: "no equals" still adds an empty code and an empty name at index 1. A
  // name ends at its first \x7f, so "Alpha\x7fx\x7f" gives "Alpha", while "NoDel" has none and
  // gives an empty name.
  struct Case {
    const char* bytes;
    std::vector<std::string> codes, names;
  } cases[] = {
      {"005930=Alpha\x7fx\x7f\n000660=Beta\x7f\x7f\n", {"005930", "000660"}, {"Alpha", "Beta"}},
      {"-1=Skip\x7f\nABC=Name\x7f\n", {"ABC"}, {"Name"}},  // negative lines go, "ABC" reads as 0
      {"0059  =Trimmed\x7f\r\nno equals\n00593=NoDel\n", {"0059", "", "00593"}, {"Trimmed", "", ""}},
      {"A=1\x7f\nA=2\x7f\n", {"A", "A"}, {"1", "2"}},  // duplicates stay
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    kettrin::CodeTable table;
    kettrin::ParseCodeFile(c.bytes, table);
    EXPECT_EQ(Strings(table.codes), c.codes) << c.bytes;
    EXPECT_EQ(Strings(table.names), c.names) << c.bytes;
  }
}

TEST(CodeTables, LegacyCodePageNamesAreReadAsKorean) {
  kettrin::CodeTable table;
  kettrin::ParseCodeFile("005930=\xBB\xEF\xBC\xBA\x7f\n", table);  // the legacy code page's bytes
  ASSERT_EQ(table.names.size(), 1u);
  EXPECT_EQ(table.names[0], "\xEC\x82\xBC\xEC\x84\xB1");
}

TEST(CodeTables, OneFileIsReadOnceAndAMissingFileIsTriedAgain) {
  TempFolder folder;
  kettrin::ForgetCodeTables();
  const CString path = folder.Write("a.cmb", "1=One\x7f\n").c_str();
  EXPECT_EQ(kettrin::CodeTableFor(path).codes.size(), 1u);
  // Equal addresses show that the stored table itself comes back, not an equal copy. With the
  // lookup above that makes three lookups for one read.
  EXPECT_EQ(&kettrin::CodeTableFor(path), &kettrin::CodeTableFor(path));
  EXPECT_EQ(kettrin::CodeFileReads(), 1);

  const CString later = (folder.path + "/later.cmb").c_str();
  // The empty result must not be kept for this path, or the file written next would go unseen.
  EXPECT_TRUE(kettrin::CodeTableFor(later).codes.empty());
  folder.Write("later.cmb", "2=Two\x7f\n");
  EXPECT_EQ(Strings(kettrin::CodeTableFor(later).codes), std::vector<std::string>{"2"});
  kettrin::ForgetCodeTables();
}

TEST(CodeTables, LastCodesSurviveTextsThatNeedEscaping) {
  TempFolder folder;
  const CString path = (folder.path + "/LastCode.xml").c_str();
  kettrin::LastCodes codes;
  codes.Set("stock.cmb", "005930");
  codes.Set("a&b'<c>.cmb", "x&<'y");
  ASSERT_TRUE(codes.Save(path));

  const std::string bytes = folder.Read("LastCode.xml");
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2)) << "UTF-16 with a byte-order mark";

  kettrin::LastCodes read;
  // A fresh object is used, so the values below can only come from the file.
  read.LoadOnce(path);
  EXPECT_EQ(read.Get("stock.cmb"), "005930");
  EXPECT_EQ(read.Get("a&b'<c>.cmb"), "x&<'y");
  EXPECT_FALSE(std::filesystem::exists(folder.path + "/LastCode.xml.tmp"));

  // A disk that fills while the codes are written keeps the codes saved before, and nothing else.
  codes.Set("stock.cmb", "000660");
  {
    // The disk object is destroyed at the closing brace, before the file is read back.
    FailingDisk disk(40);
    EXPECT_FALSE(codes.Save(path));
  }
  EXPECT_EQ(folder.Read("LastCode.xml"), bytes);
  EXPECT_EQ(FolderNames(folder.path), std::set<std::string>{"LastCode.xml"});
  // Nor does a program killed while it writes them.
  ASSERT_TRUE(KillMidSave([&] { codes.Save(path); }));
  // The codes in memory still hold "000660", so a save that got through would change these bytes.
  EXPECT_EQ(folder.Read("LastCode.xml"), bytes);
  EXPECT_EQ(FolderNames(folder.path), std::set<std::string>{"LastCode.xml"});
}

TEST(CodeTables, LastCodesReadAnyRootSkipUnnamedEntriesAndKeepTheLaterOne) {
  TempFolder folder;
  const CString path = folder.Write("LastCode.xml",
                                    "<root><code file='f'>1</code><code>lost</code>"
                                    "<other file='g'>2</other><code file='f'>3</code></root>")
                           .c_str();
  kettrin::LastCodes codes;
  codes.LoadOnce(path);
  EXPECT_EQ(codes.Get("f"), "3");
  EXPECT_EQ(codes.Get("g"), "2");
  // The entry without a file attribute must not turn up under the empty name either.
  EXPECT_EQ(codes.Get(""), "");

  kettrin::LastCodes broken;
  // The entry for "f" stands before the point where the text breaks off, yet nothing of it may be
  // kept.
  broken.LoadOnce(folder.Write("broken.xml", "<lastcodes><code file='f'>1").c_str());
  EXPECT_TRUE(broken.IsEmpty());
}

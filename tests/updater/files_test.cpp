// The engine's file work on its own: which table paths stay inside the installation, links that
// lead out of it, and bzip2 files as the server may send them.
#include <bzlib.h>
#include <fcntl.h>

#include "UpdateFileOps.h"
#include "XmlDomDocument.h"
#include "platform/messagebox.h"
#include "update_fixture.h"

using namespace update_test;

namespace {

// The buffer holds the input plus one percent plus 700 bytes, above the worst case bzip2
// documents, so incompressible text fits too. `length` goes in as the capacity and comes back as
// the bytes written; the resize then drops the unused zero tail.
std::string Compressed(const std::string& text) {
  std::string out(text.size() + text.size() / 100 + 700, '\0');
  unsigned int length = static_cast<unsigned int>(out.size());
  BZ2_bzBuffToBuffCompress(out.data(), &length, const_cast<char*>(text.data()), static_cast<unsigned int>(text.size()),
                           9, 0, 0);
  out.resize(length);
  return out;
}

// An empty folder stands for the installation itself, and a leading "./" or a backslash is
// accepted. "Data/../.." fails because it goes down one level and up two. The name has to be one
// plain component, so a separator of either kind, a dot name or no name at all fails.
TEST(UpdateFiles, TablePathsMustStayInsideTheInstallation) {
  struct Case {
    const char* path;
    const char* name;
    bool safe;
  };
  const Case cases[] = {
      {"", "Tazzel.bin", true},         {"Bin", "libBalsor.so", true},  {"Data/Chart", "a b.xml", true},
      {"./Data", "x", true},            {"Data\\Sub", "x", true},        {"../x", "y", false},
      {"Data/../..", "y", false},       {"/etc", "passwd", false},      {"\\etc", "passwd", false},
      {"C:/Windows", "x", false},       {"Data", "../x", false},        {"Data", "a/b", false},
      {"Data", "a\\b", false},          {"Data", "..", false},          {"Data", ".", false},
      {"Data", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(tazzel::IsSafeEntryPath(c.path, c.name), c.safe) << c.path << " / " << c.name;
}

TEST(UpdateFiles, LinksLeadingOutOfTheInstallationAreNoWayIn) {
  ScratchFolder app;
  ScratchFolder outside;
  fs::create_directories(app / "Data");
  fs::create_directory_symlink(outside.path(), app / "Out");
  fs::create_directory_symlink(app / "Data", app / "In");
  // Neither `new` nor `deeper` exists, so a path yet to be created is judged by the part that is
  // there.
  EXPECT_TRUE(tazzel::StaysInside(app.path().c_str(), (app / "Data/new/deeper").c_str()));
  EXPECT_TRUE(tazzel::StaysInside(app.path().c_str(), (app / "In/x").c_str()));
  EXPECT_FALSE(tazzel::StaysInside(app.path().c_str(), (app / "Out").c_str()));
  // The tail is missing here too, so the refusal has to come from the link `Out` further up.
  EXPECT_FALSE(tazzel::StaysInside(app.path().c_str(), (app / "Out/new/deeper").c_str()));
  EXPECT_FALSE(tazzel::StaysInside(app.path().c_str(), (app / "..").c_str()));
}

TEST(UpdateFiles, BunzipWritesOnlyWholeStreams) {
  ScratchFolder folder;
  const std::string text = std::string(100000, 'a') + "한글 end";
  Write(folder / "good.bz", Compressed(text));
  EXPECT_TRUE(BunzipFile((folder / "good").c_str(), (folder / "good.bz").c_str()));
  EXPECT_EQ(Read(folder / "good"), text);

  const std::string whole = Compressed(text);
  // Half a stream has a good header but no end, while the junk below has the right first four
  // bytes and breaks after them.
  Write(folder / "cut.bz", whole.substr(0, whole.size() / 2));
  Write(folder / "junk.bz", "BZh9 this is no stream");
  Write(folder / "empty.bz", "");
  for (const char* bad : {"cut.bz", "junk.bz", "empty.bz", "missing.bz"})
    EXPECT_FALSE(BunzipFile((folder / "out").c_str(), (folder / bad).c_str())) << bad;
  EXPECT_FALSE(fs::exists(folder / "missing")) << "no target without a source";

  // A link planted at the target's name is not written through.
  Write(folder / "victim", "keep");
  fs::create_symlink(folder / "victim", folder / "planted");
  // The source is the good stream from above, so only the link at the target can make this fail.
  EXPECT_FALSE(BunzipFile((folder / "planted").c_str(), (folder / "good.bz").c_str()));
  EXPECT_EQ(Read(folder / "victim"), "keep");
}

TEST(UpdateFiles, DocumentsThatDoNotParseSaySoOncePerLoad) {
  ScratchFolder folder;
  // Drops boxes left from earlier, so the counts below belong to this test.
  orvex::test::TakeMessageBoxTexts();
  CXmlDomDocument document;
  EXPECT_FALSE(document.Load((folder / "none.xml").c_str()));
  EXPECT_TRUE(orvex::test::TakeMessageBoxTexts().empty());
  // The unquoted attribute value is on the second line, which the box has to number and quote
  // without its indent.
  Write(folder / "bad.xml", "<a>\n   <b attr=1/>\n</a>\n");
  EXPECT_FALSE(document.Load((folder / "bad.xml").c_str()));
  EXPECT_FALSE(document.GetDocumentElement());
  const std::vector<CString> boxes = orvex::test::TakeMessageBoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  const std::string box = boxes[0].GetString();
  EXPECT_NE(box.find("text    \t:  <b attr=1/>\n"), std::string::npos) << box;
  EXPECT_NE(box.find("line    \t:  2\n"), std::string::npos) << box;
  Write(folder / "good.xml", "<a><b/></a>");
  EXPECT_TRUE(document.Load((folder / "good.xml").c_str()));
  EXPECT_EQ(std::string(document.GetDocumentElement().GetNodeName().GetString()), "a");
}

}  // namespace

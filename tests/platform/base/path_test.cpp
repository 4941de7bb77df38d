/*
 * Runs the path helpers over tables and single calls whose input mixes both separators, while the
 * paths that come back use "/" alone. The confinement table asks about each name twice, once under
 * each rule, and the joins after it show what a caller gets when a name is accepted or refused.
 */
#include <gtest/gtest.h>

#include "platform/path.h"

using orvex::path::NameRule;

TEST(Path, NormalisesMixedSeparators) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A run of separators shrinks to one, but a leading run of two or more becomes exactly two,
  // which keeps the server form. Dot segments stay as written.
  const Case cases[] = {
      {"C:\\Orvex\\Template\\Forms", "C:/Orvex/Template/Forms"},
      {"/opt/orvex\\\\bin//x.dll", "/opt/orvex/bin/x.dll"},
      {"dir\\/\\file", "dir/file"},
      {"\\\\server\\share\\a", "//server/share/a"},
      {"///srv//a", "//srv/a"},
      {"a/./b/../c/", "a/./b/../c/"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(orvex::path::Normalize(c.in), c.out) << c.in;
}

TEST(Path, JoinsAndSplits) {
  EXPECT_EQ(orvex::path::Join("/data\\", "\\user\\a.xml"), "/data/user/a.xml");
  EXPECT_EQ(orvex::path::Join("", "a\\b"), "a/b");
  EXPECT_EQ(orvex::path::Join("a", ""), "a");
  EXPECT_EQ(orvex::path::FileName("a\\b/c.txt"), "c.txt");
  EXPECT_EQ(orvex::path::FileName("c.txt"), "c.txt");
  EXPECT_EQ(orvex::path::Folder("a\\b/c.txt"), "a/b");
  EXPECT_EQ(orvex::path::Folder("/c.txt"), "/");
  EXPECT_EQ(orvex::path::Folder("c.txt"), "");
  EXPECT_EQ(orvex::path::Extension("dir.d/name.tar.gz"), ".gz");
  EXPECT_EQ(orvex::path::Extension("dir.d/name"), "");
  EXPECT_EQ(orvex::path::FileTitle("dir/name.xml"), "name");
  EXPECT_TRUE(orvex::path::IsAbsolute("/x"));
  EXPECT_TRUE(orvex::path::IsAbsolute("\\x"));
  EXPECT_FALSE(orvex::path::IsAbsolute("x/y"));
}

TEST(Path, ConfinementKeepsNamesInsideTheirFolder) {
  struct Case {
    const char* name;
    bool bare;      // allowed as a bare file name
    bool relative;  // allowed as a relative path
  };
  // A ".." segment is refused even where it would resolve to the base folder, as in "sub/..",
  // while "..data" passes because its dots are only part of a name.
  const Case cases[] = {
      {"report.xml", true, true},
      {"한글 이름.csv", true, true},
      {"..data", true, true},
      {"sub/report.xml", false, true},
      {"sub\\report.xml", false, true},
      {"./report.xml", false, true},
      {"", false, false},
      {".", false, true},
      {"..", false, false},
      {"../x", false, false},
      {"sub/../../x", false, false},
      {"sub\\..\\x", false, false},
      {"sub/..", false, false},
      {"/etc/passwd", false, false},
      {"\\etc\\passwd", false, false},
      {"C:\\Windows\\x", false, false},
      {"c:x", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(orvex::path::IsConfinedName(c.name, NameRule::BareFileName), c.bare) << c.name;
    EXPECT_EQ(orvex::path::IsConfinedName(c.name, NameRule::RelativePath), c.relative) << c.name;
  }
  CString full;
  EXPECT_TRUE(orvex::path::ConfinedJoin("/srv/user\\", "sub\\a.xml", NameRule::RelativePath, full));
  EXPECT_EQ(full, "/srv/user/sub/a.xml");
  // The output still holds the path from the join above, so finding it empty shows that a refused
  // join clears it.
  EXPECT_FALSE(orvex::path::ConfinedJoin("/srv/user", "../a.xml", NameRule::RelativePath, full));
  EXPECT_TRUE(full.IsEmpty());
}

/*
 * Writes settings through one store object and reads them back through another, so that values
 * must survive the object that wrote them. It covers text, negative numbers, line breaks, removal
 * and refused names, then the default location, where the bytes of the file are compared exactly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/profile.h"
#include "support/TempFolder.h"

TEST(Profile, WritesPersistAndReadBack) {
  TempFolder dir;
  const std::string file = dir / "deep/app.ini";
  {
    // The inner scope destroys this store before the second one opens the same file. Nothing in
    // the test makes the "deep" folder.
    CProfileStore store("App", file.c_str());
    EXPECT_EQ(store.GetProfileString("Settings", "Name", "none"), "none");
    EXPECT_EQ(store.GetProfileInt("Settings", "Count", 5), 5u);
    EXPECT_TRUE(store.WriteProfileString("Settings", "Name", "한글 값"));
    EXPECT_TRUE(store.WriteProfileInt("Settings", "Count", -3));
    EXPECT_TRUE(store.WriteProfileString("Window", "Path", "C:\\a\\b"));
    EXPECT_TRUE(store.WriteProfileString("Window", "Text", "line1\n[Evil]\nx=1"));
    EXPECT_TRUE(store.WriteProfileString("Gone", "x", "1"));
    EXPECT_TRUE(store.WriteProfileString("Gone", nullptr, nullptr));  // whole section
  }
  CProfileStore reread("App", file.c_str());
  EXPECT_EQ(reread.GetProfileString("Settings", "Name"), "한글 값");
  EXPECT_EQ(static_cast<int>(reread.GetProfileInt("Settings", "Count", 0)), -3);
  EXPECT_EQ(reread.GetProfileString("Window", "Path"), "C:\\a\\b");
  // A value with line breaks stays one value and adds no section.
  EXPECT_EQ(reread.GetProfileString("Window", "Text"), "line1\n[Evil]\nx=1");
  EXPECT_EQ(reread.GetProfileString("Evil", "x", "absent"), "absent");
  EXPECT_EQ(reread.GetProfileString("Gone", "x", "absent"), "absent");
  EXPECT_EQ(reread.GetProfileInt("Window", "Path", 9), 9u);  // not a number

  EXPECT_TRUE(reread.WriteProfileString("Settings", "Name", nullptr));
  EXPECT_EQ(reread.GetProfileString("Settings", "Name", "removed"), "removed");
  // In the file a "]" ends a section name and a "=" ends a key, so names holding them are refused.
  EXPECT_FALSE(reread.WriteProfileString("Bad]Section", "x", "1"));
  EXPECT_FALSE(reread.WriteProfileString("Settings", "a=b", "1"));
}

TEST(Profile, DefaultFileLivesUnderTheUserConfigFolder) {
  TempFolder dir;
  const char* previous = std::getenv("XDG_CONFIG_HOME");
  // The text is copied before setenv, which may invalidate the pointer from getenv. Later the
  // pointer serves only to tell a variable that was unset from one that was set.
  const std::string saved = previous ? previous : "";
  setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  EXPECT_EQ(CProfileStore::DefaultPath("Orvex.Castimer.1"), CString(dir / "orvex/Orvex.Castimer.1.ini"));
  EXPECT_TRUE(CProfileStore::DefaultPath("../escape").IsEmpty());
  CProfileStore store("Launcher");
  EXPECT_TRUE(store.WriteProfileInt("Main", "Left", 120));
  // The store is still alive here, so the write must already have reached the file.
  std::ifstream in(dir / "orvex/Launcher.ini");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "[Main]\nLeft=120\n");
  CProfileStore unsafe("../escape");
  EXPECT_FALSE(unsafe.WriteProfileInt("Main", "Left", 1));
  if (previous) {
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

/*
 * Saves over an existing file in every test but for the missing targets, and checks that the
 * result is either the new text whole or the old text untouched. Failures come from an injected
 * full disk, a missing folder, a folder in the way, a read-only mark, a kernel size limit and a
 * killed process. After a failure the tests compare the old bytes, the reason where there is one,
 * and the folder listing, which would show a temporary left behind.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/savefile.h"
#include "support/FailingDisk.h"
#include "support/TempFolder.h"

namespace {

std::string ReadAllBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the caller goes on.
  std::ofstream(path, std::ios::binary) << bytes;
}

const std::string kOld = "<layout>the old one, whole</layout>\r\n";

TEST(SaveFile, ReplacesTheFileWholeKeepingItsPermissionsAndNothingElse) {
  TempFolder dir;
  const std::string path = dir / "LastFormLayout.xml";
  WriteBytes(path, kOld);
  chmod(path.c_str(), 0640);
  const std::string fresh(100000, 'n');
  CString reason;
  ASSERT_TRUE(orvex::SaveFileReplacing(path.c_str(), fresh, &reason)) << reason.GetString();
  EXPECT_EQ(ReadAllBytes(path), fresh);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(FolderNames(dir.path()), std::set<std::string>{"LastFormLayout.xml"});

  // A file that was not there is made; names written with "\\" land where "/" would.
  ASSERT_TRUE(orvex::SaveFileReplacing((dir.path() + "\\New.xml").c_str(), "x"));
  EXPECT_EQ(ReadAllBytes(dir / "New.xml"), "x");
}

// Each way a save can fall short: the old file stays as it was, no temporary is left, and the
// reason is the system's.
TEST(SaveFile, AFailedSaveKeepsTheOldFileAndSaysWhy) {
  TempFolder dir;
  const std::string path = dir / "CastimerLayout.xml";
  struct Case {
    const char* what;
    // With room for 6 bytes the first write of 4 fits, and the second, of 11, would bring the
    // total to 15 and fails. With ~0ull both writes succeed, and only the missing commit keeps the
    // old file.
    unsigned long long room;  // what the failing disk takes
    bool commit;
    const char* reason;
  } const cases[] = {
      {"the disk fills at the first byte", 0, true, "No space left on device"},
      {"the disk fills halfway", 6, true, "No space left on device"},
      {"the writer gives up without a commit", ~0ull, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path, kOld);
    {
      // Declared before the file, the disk outlives it. Both are gone before the checks below and
      // before the next case writes the old text again.
      FailingDisk disk(c.room);
      CSaveFile file;
      ASSERT_TRUE(file.Open(path.c_str()));
      const BOOL first = file.Write("new ", 4);
      const BOOL second = file.Write("layout text", 11);
      EXPECT_EQ(first && second, c.room == ~0ull);
      if (c.commit) EXPECT_FALSE(file.Commit());
      // Close is false in all three cases, since none was committed, and the reason from an
      // earlier failure must still be readable after it.
      EXPECT_FALSE(file.Close());
      EXPECT_EQ(file.GetErrorReason(), c.reason);
    }
    EXPECT_EQ(ReadAllBytes(path), kOld);
    EXPECT_EQ(FolderNames(dir.path()), std::set<std::string>{"CastimerLayout.xml"});
  }
}

TEST(SaveFile, AFolderThatIsMissingOrInTheWayFailsWithItsReason) {
  TempFolder dir;
  CString reason;
  EXPECT_FALSE(orvex::SaveFileReplacing((dir / "missing/file.xml").c_str(), "x", &reason));
  EXPECT_EQ(reason, "No such file or directory");
  mkdir((dir / "Layout").c_str(), 0755);
  EXPECT_FALSE(orvex::SaveFileReplacing((dir / "Layout").c_str(), "x", &reason));
  EXPECT_EQ(reason, "Is a directory");
  EXPECT_EQ(FolderNames(dir.path()), std::set<std::string>{"Layout"});
}

// A file the user marked read-only stays, even for a process whose writes the mode bits do not
// stop (the superuser's); so does one marked while its new text was being written.
TEST(SaveFile, AReadOnlyFileIsNotReplaced) {
  TempFolder dir;
  const std::string path = dir / "Chart.cht";
  for (const bool markedWhileWriting : {false, true}) {
    SCOPED_TRACE(markedWhileWriting ? "marked while writing" : "marked before");
    // The second round needs this to lift the read-only mark left by the first. In the first round
    // there is no file yet, and the failed call is ignored.
    chmod(path.c_str(), 0644);
    WriteBytes(path, kOld);
    if (!markedWhileWriting) chmod(path.c_str(), 0444);
    CSaveFile file;
    const bool opened = file.Open(path.c_str());
    // A mark set beforehand is caught at Open. One set after Open is caught only at Commit, so the
    // permission has to be looked at again there.
    EXPECT_EQ(opened, markedWhileWriting);
    if (opened) {
      EXPECT_TRUE(file.Write("new", 3));
      chmod(path.c_str(), 0444);
      EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(file.GetErrorReason(), "Permission denied");
    EXPECT_EQ(ReadAllBytes(path), kOld);
    EXPECT_EQ(FolderNames(dir.path()), std::set<std::string>{"Chart.cht"});
  }
  CString reason;
  // The file is still 0444 from the second round, so the one-call form meets the same refusal.
  EXPECT_FALSE(orvex::SaveFileReplacing(path.c_str(), "new", &reason));
  EXPECT_EQ(reason, "Permission denied");
  EXPECT_EQ(ReadAllBytes(path), kOld);
  chmod(path.c_str(), 0644);
}

// The kernel's own refusal rather than the injected one: a file-size limit below the new file.
TEST(SaveFile, AWriteTheSystemRefusesKeepsTheOldFile) {
  TempFolder dir;
  const std::string path = dir / "StartScreen.xml";
  WriteBytes(path, kOld);
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct sigaction ignore {}, previous {};
  // By default SIGXFSZ ends the process. With it ignored, a write past the limit fails with an
  // error that the save can report.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  struct rlimit small = saved;
  // Only the soft limit drops, to 4096 bytes against a new file of 10000. The hard limit stays, so
  // the old value can be put back without privileges.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  CString reason;
  // The result is kept and checked later, so that the limit and the signal handling are restored
  // before an expectation can fail.
  const bool saved_ok = orvex::SaveFileReplacing(path.c_str(), std::string(10000, 'n'), &reason);
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(reason, "File too large");
  EXPECT_EQ(ReadAllBytes(path), kOld);
  EXPECT_EQ(FolderNames(dir.path()), std::set<std::string>{"StartScreen.xml"});
}

TEST(SaveFile, AProcessKilledWhileItWritesLeavesTheOldFileWholeAndNoTemporary) {
  TempFolder dir;
  const std::string path = dir / "LastCode.xml";
  WriteBytes(path, kOld);
  const std::string half(64 * 1024, 'n');
  // The body holds no commit, so even if it ran to its end the old file would have to stay.
  ASSERT_TRUE(KillMidSave([&] {
    CSaveFile file;
    if (file.Open(path.c_str()) && file.Write(half.data(), half.size())) file.Write(half.data(), half.size());
  })) << "the child never reached the middle of its save";
  EXPECT_EQ(ReadAllBytes(path), kOld);
  EXPECT_EQ(FolderNames(dir.path()), std::set<std::string>{"LastCode.xml"});
}

}  // namespace

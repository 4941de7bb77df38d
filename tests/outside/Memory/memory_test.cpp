/*
 * Tests the configuration store: reading values and folders, changing values at run time,
 * translating texts, and reporting files that cannot be loaded. Every test starts from its own
 * copy of the fixtures, which SetUp loads with Init. Init is called on an object, but the answers
 * come from static methods over one store for the whole process. Values set by one test can
 * therefore still be there in the next, and the log settings are shared in the same way.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "configtestutil.h"

namespace {

class MemoryTest : public ::testing::Test {
 protected:
  // The fixtures must be in place before Init reads the copied config.xml. ResetLog comes before
  // Init because Init points the log at the configuration's own folder, which a later reset would
  // undo.
  void SetUp() override {
    dir.CopyFixtures();
    ResetLog();
    ASSERT_TRUE(memory.Init(config().c_str()));
  }
  // Runs while dir still exists, so the log has let go of the scratch folder before the fixture's
  // destructor removes it.
  void TearDown() override { ResetLog(); }
  std::string config() const { return dir / "config.xml"; }
  // Declared before memory, so it is destroyed after it.
  ScratchDir dir;
  CMemoryImpl memory;
};

TEST_F(MemoryTest, AnswersTheValuesOfTheSampleConfiguration) {
  struct Case {
    const char* nameSpace;
    const char* key;
    const char* expected;
  };
  // Names are case-sensitive, so application finds nothing where Application does. An unknown key
  // or namespace answers with an empty string, which looks the same as a key whose value is empty.
  const Case cases[] = {
      {"Application", "Name", "주문 관리"},
      {"Application", "Brevant", "Brevant Test"},
      {"Application", "Title", "Tom & \"Jerry\""},
      {"Application", "Empty", ""},
      {"Application", "Twice", "second"},
      {"Application", "Later", "merged"},
      {"Application", "Missing", ""},
      {"application", "Name", ""},
      {"Script_Python", "ScriptDLL", "Nellwort.dll"},
      {"Typo", "Lost", ""},
      {"NoSuchSpace", "Key", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.nameSpace) + "/" + c.key);
    EXPECT_EQ(CMemoryImpl::GetValue(c.nameSpace, c.key), c.expected);
    // The same lookup in its one-string form, Space::Key, must agree with the two-argument form.
    EXPECT_EQ(CMemoryImpl::GetValue((std::string(c.nameSpace) + "::" + c.key).c_str()), c.expected);
  }
  // A single colon does not separate namespace from key, and null arguments give an empty string.
  EXPECT_EQ(CMemoryImpl::GetValue("Application:Name"), "");
  EXPECT_EQ(CMemoryImpl::GetValue(nullptr), "");
  EXPECT_EQ(CMemoryImpl::GetValue(nullptr, "Name"), "");
  EXPECT_EQ(CMemoryImpl::GetConfigFile(), config().c_str());
  EXPECT_EQ(CMemoryImpl::GetCodePage(), 949);

  const std::vector<CString> spaces = CMemoryImpl::GetNameSpaces();
  // The first three names are compared and the rest ignored, since the store may also hold
  // namespaces that other tests create at run time, such as Fresh or Race.
  EXPECT_EQ(std::vector<CString>(spaces.begin(), spaces.begin() + 3),
            (std::vector<CString>{"Application", "Directory", "Script_Python"}));
  const auto values = CMemoryImpl::GetNameSpaceValues("Script_Python");
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[1].first, "ScriptLanguage");
  EXPECT_EQ(values[1].second, "Python");
}

TEST_F(MemoryTest, FoldersResolveAgainstTheConfigFolderWithoutTrailingSeparator) {
  const std::string main = dir.path();
  EXPECT_EQ(CMemoryImpl::GetMainDir(), main.c_str());
  EXPECT_EQ(CMemoryImpl::GetFormDir(), (main + "/Form").c_str());
  EXPECT_EQ(CMemoryImpl::GetDataDir(), (main + "/Data/Sub").c_str());
  EXPECT_EQ(CMemoryImpl::GetUserDataDir(), (main + "/Users/me").c_str());
  // An absolute folder is taken as it is, while the relative ones are joined to the folder of
  // config.xml.
  EXPECT_EQ(CMemoryImpl::GetImageDir(), "/opt/orvex-images");
  EXPECT_EQ(CMemoryImpl::GetIniDir(), (main + "/Ini").c_str());
  EXPECT_EQ(CMemoryImpl::GetI18NDir(), (main + "/I18N").c_str());
  EXPECT_EQ(CMemoryImpl::GetLogDir(), (main + "/Users/me/Log").c_str());
  EXPECT_EQ(CMemoryImpl::GetTempDir(), (main + "/Users/me/Temp").c_str());
  // The expected path is normalised as text, without touching the disk, so that . and .. parts do
  // not cause a mismatch.
  EXPECT_EQ(CMemoryImpl::GetBinDir(), std::filesystem::path(ORVEX_BIN_DIR).lexically_normal().c_str());
  // Code that reads the namespace directly gets the same folders.
  EXPECT_EQ(CMemoryImpl::GetValue("Directory", "Data"), CMemoryImpl::GetDataDir());
  EXPECT_EQ(CMemoryImpl::GetValue("Directory::Log"), CMemoryImpl::GetLogDir());
  EXPECT_EQ(CMemoryImpl::GetValue("Directory", "Request"), (main + "/Requests").c_str());
  EXPECT_EQ(CMemoryImpl::GetValue("Directory", "Template"), "");
  // The log follows the configuration's log folder.
  EXPECT_EQ(CLog::GetLogFile().Find((main + "/Users/me/Log/").c_str()), 0);
}

TEST_F(MemoryTest, RunTimeValuesWinOverTheFileAndSurviveAReload) {
  EXPECT_TRUE(CMemoryImpl::SetValue("Application::FTPServer", "Chosen"));
  EXPECT_TRUE(CMemoryImpl::SetValue("Fresh", "Key", "made at run time"));
  EXPECT_EQ(CMemoryImpl::GetValue("Application", "FTPServer"), "Chosen");
  EXPECT_EQ(CMemoryImpl::GetValue("Application", "Name"), "주문 관리") << "the rest of the namespace stays";
  // Loading the same file again must not put the file's values back over those set at run time,
  // nor drop a namespace that exists only at run time.
  ASSERT_TRUE(memory.Init(config().c_str()));
  EXPECT_EQ(CMemoryImpl::GetValue("Application", "FTPServer"), "Chosen");
  EXPECT_EQ(CMemoryImpl::GetValue("Fresh::Key"), "made at run time");

  // SetValue refuses a name without ::, an empty namespace and a null key by returning FALSE.
  EXPECT_FALSE(CMemoryImpl::SetValue("NoSeparator", "v"));
  EXPECT_FALSE(CMemoryImpl::SetValue("", "Key", "v"));
  EXPECT_FALSE(CMemoryImpl::SetValue("Ns", nullptr, "v"));
  EXPECT_FALSE(CMemoryImpl::NewNameSpace("", TRUE));

  // Namespaces from the file count as saved. One that SetValue creates on the fly does not, and
  // for NewNameSpace the second argument decides.
  EXPECT_TRUE(CMemoryImpl::IsSavedNameSpace("Application"));
  EXPECT_FALSE(CMemoryImpl::IsSavedNameSpace("Fresh"));
  EXPECT_TRUE(CMemoryImpl::NewNameSpace("LoginTest", FALSE));
  EXPECT_FALSE(CMemoryImpl::IsSavedNameSpace("LoginTest"));
  EXPECT_TRUE(CMemoryImpl::NewNameSpace("Keep", TRUE));
  EXPECT_TRUE(CMemoryImpl::IsSavedNameSpace("Keep"));
  const std::vector<CString> spaces = CMemoryImpl::GetNameSpaces();
  EXPECT_NE(std::find(spaces.begin(), spaces.end(), CString("LoginTest")), spaces.end());
}

TEST_F(MemoryTest, TranslatesKnownTextsAndPassesOthersThrough) {
  EXPECT_EQ(CMemoryImpl::I18N("Message"), "메시지");
  EXPECT_EQ(CMemoryImpl::I18N("Are you sure you want to exit ?"), "종료하시겠습니까?");
  // A text without a translation comes back unchanged, so callers can show the result directly;
  // null becomes an empty string.
  EXPECT_EQ(CMemoryImpl::I18N("Untranslated"), "Untranslated");
  EXPECT_EQ(CMemoryImpl::I18N("Never heard of it"), "Never heard of it");
  EXPECT_EQ(CMemoryImpl::I18N(""), "");
  EXPECT_EQ(CMemoryImpl::I18N(nullptr), "");
}

TEST_F(MemoryTest, CodePageComesFromTheConfiguration) {
  const struct {
    const char* value;
    // A CP prefix is accepted in either case, so CP936 gives 936. An empty or unreadable value
    // falls back to 949.
    int expected;
  } cases[] = {{"1252", 1252}, {"CP936", 936}, {"cp949", 949}, {"", 949}, {"junk", 949}};
  for (const auto& c : cases) {
    // No Init follows, so GetCodePage must see the changed value at once.
    CMemoryImpl::SetValue("Application", "CodePage", c.value);
    EXPECT_EQ(CMemoryImpl::GetCodePage(), c.expected) << c.value;
  }
  // Run-time values outlive Init, so without this line the last case, junk, would stay in the
  // store for later tests in the same process.
  CMemoryImpl::SetValue("Application", "CodePage", "949");
}

TEST_F(MemoryTest, SkippedEntriesAreReportedInTheLog) {
  ASSERT_TRUE(memory.Init(config().c_str()));
  const std::string log = ReadText(CLog::GetLogFile().str());
  EXPECT_NE(log.find("<Namespace> is not a <NameSpace> and is skipped"), std::string::npos) << log;
}

TEST_F(MemoryTest, BrokenConfigurationIsAClearErrorInTheLogAndOnStderr) {
  const struct {
    const char* name;
    const char* content;  // nullptr: no file
    const char* expect;
  } cases[] = {
      {"malformed", "<Configuration>\n<NameSpace Name=\"A\">\n</Configuration>", "line 3"},
      {"truncated", "<Configuration>\n<NameSpace Name=\"A\">", "unexpected end of document"},
      {"zero bytes", "", "the file is empty"},
      {"missing", nullptr, "cannot open the file"},
      {"not a configuration", "<Settings/>", "not <Configuration>"},
  };
  const std::string logFile = dir / "errors.log";
  // TRUE sends errors to stderr as well as to the file. It is set after SetUp because Init has
  // already chosen a log of its own.
  CLog::SetLogFile(logFile.c_str(), TRUE);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / (std::string(c.name) + ".xml");
    if (c.content) WriteText(path, c.content);
    CMemoryImpl other;
    // Capturing starts anew in each case, so errors holds this load's output alone. The log file
    // keeps growing over the cases, and there the path ties an entry to its case.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(other.Init(path.c_str()));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Cannot load the configuration: " + path), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.expect), std::string::npos) << errors;
    const std::string log = ReadText(logFile);
    EXPECT_NE(log.find("[Error] MemoryImpl.cpp("), std::string::npos) << log;
    EXPECT_NE(log.find(path + ": "), std::string::npos) << log;
    // What was loaded before is still answered.
    EXPECT_EQ(CMemoryImpl::GetValue("Application", "Brevant"), "Brevant Test");
  }
  // Without showError the log keeps quiet on stderr; the store still says it there.
  CLog::SetLogFile(logFile.c_str(), FALSE);
  CMemoryImpl other;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(other.Init((dir / "missing.xml").c_str()));
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(errors.find("[Error]"), std::string::npos) << errors;
  EXPECT_NE(errors.find("Cannot load the configuration"), std::string::npos) << errors;
}

TEST_F(MemoryTest, ReadsFromManyThreadsWhileValuesChange) {
  // The readers only raise this flag; the main thread checks it after joining them.
  std::atomic<bool> wrong{false};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        const CString name = CMemoryImpl::GetValue("Application", "Name");
        const CString counter = CMemoryImpl::GetValue("Race::Counter");
        const bool translated = CMemoryImpl::I18N("Message") == "메시지";
        if (name != "주문 관리" || CMemoryImpl::GetFormDir().IsEmpty() || !translated ||
            (!counter.IsEmpty() && counter.Left(1) != "n")) {
          wrong = true;
        }
      }
    });
  }
  // Writes and then a full reload run while the readers may still be busy, so a reader must never
  // find the store half filled.
  for (int i = 0; i < 2000; ++i) CMemoryImpl::SetValue("Race", "Counter", CString::Formatted("n%d", i));
  ASSERT_TRUE(memory.Init(config().c_str()));
  for (std::thread& t : readers) t.join();
  EXPECT_FALSE(wrong);
}

}  // namespace

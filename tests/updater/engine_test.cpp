// The update engine in this process against the test web and FTP servers on 127.0.0.1: what a run
// installs, what it refuses, and that every way a run can fail leaves the installation as it was.
#include <sys/stat.h>

#include <thread>

#include "Memory/MemoryImpl.h"
#include "platform/messagebox.h"
#include "support/LogCapture.h"
#include "update_fixture.h"

using namespace update_test;

namespace {

// Content goes from Source() through PublishSource to this test's folder on the shared server, and
// RunEngine brings it from there to App(). Tests that need a table no publishing would make write
// into ServerFolder() directly.
class EngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_root = new ScratchFolder;
    s_server = new web_test::ServerProcess;
    // The system picks the port, and Url() builds the address from it.
    ASSERT_TRUE(s_server->Start({"/usr/bin/python3", WebServerScript(), "--port", "0", "--root",
                                 s_root->path().string(), "-q"}));
  }
  static void TearDownTestSuite() {
    // Stopped before its root folder is removed.
    delete s_server;
    delete s_root;
  }

  void SetUp() override {
    m_name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    s_server->Command("clear");
    orvex::test::TakeMessageBoxTexts();
  }

  fs::path App() const { return m_install.path(); }
  fs::path Source() const { return m_source.path(); }
  fs::path ServerFolder() const { return s_root->path() / m_name; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(s_server->Port()); }

  // The files of Source() as the server's content.
  void PublishSource(const std::vector<std::string>& compress = {}) { ASSERT_TRUE(Publish(Source(), ServerFolder(), compress)); }

  // An empty url or root means the shared server and this test's folder. Each call makes a new
  // engine, so a second run knows of the first only what lies in the installation folder, as after
  // a restart of the program.
  BOOL RunEngine(RecordingOwner& owner, const std::string& url = "", const std::string& root = "") {
    CUpdateEngine engine(App().c_str());
    engine.SetOwner(&owner);
    engine.SetServer((url.empty() ? Url() : url).c_str(), "", "", (root.empty() ? "/" + m_name : root).c_str(), 0);
    const BOOL result = engine.Run();
    // Kept in the fixture because the engine is gone once this function returns.
    m_end = engine.GetEnd();
    return result;
  }

  // Files left in the temporary folder by a run: none may be.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    // The directory iterator throws on a folder that does not exist, and a run need not have made
    // Temp.
    if (!fs::exists(App() / "Temp")) return names;
    // The fetched table may stay in Temp and is left out, as are empty folders; a downloaded or
    // half-unpacked file is reported with its path.
    for (const auto& entry : fs::recursive_directory_iterator(App() / "Temp"))
      if (entry.is_regular_file() && entry.path().filename() != "MainVerTbl.xml") names.push_back(entry.path().string());
    return names;
  }

  static ScratchFolder* s_root;
  static web_test::ServerProcess* s_server;
  std::string m_name;
  ScratchFolder m_install;
  ScratchFolder m_source;
  CUpdateEngine::End m_end = CUpdateEngine::End::kNone;
};

ScratchFolder* EngineTest::s_root = nullptr;
web_test::ServerProcess* EngineTest::s_server = nullptr;

TEST_F(EngineTest, FreshInstallationGetsEveryFileUnpackedAndKeepsTheTable) {
  Write(Source() / "Data/MainMenu.xml", "<menu/>");
  // Large and repetitive, so that it shrinks well and unpacking must give back much more than was
  // fetched; the "end" shows that the tail arrives.
  Write(Source() / "Bin/libTool.so", std::string(200000, 'x') + "end");
  Write(Source() / "Image/한글 그림.bmp", "BM picture");
  Write(Source() / "Form/0101.xml", "<form/>");
  Write(Source() / "top.txt", "at the top");
  // Only Bin/ is packed: libTool.so is fetched as libTool.so.bz, the others under their own names.
  PublishSource({"Bin/*"});
  RecordingOwner owner;
  ASSERT_TRUE(RunEngine(owner)) << owner.All();

  const auto installed = Snapshot(App());
  EXPECT_EQ(installed.at("Data/MainMenu.xml"), "<menu/>");
  EXPECT_EQ(installed.at("Bin/libTool.so"), std::string(200000, 'x') + "end");
  EXPECT_EQ(installed.at("Image/한글 그림.bmp"), "BM picture");
  EXPECT_EQ(installed.at("top.txt"), "at the top");
  EXPECT_FALSE(installed.count("Form/0101.xml")) << "forms come when the browser opens them";
  EXPECT_FALSE(installed.count("Bin/libTool.so.bz"));
  // The table kept is the server's, byte for byte, so it also lists the form that was not fetched.
  EXPECT_EQ(installed.at("MainVerTbl.xml"), Read(ServerFolder() / "MainVerTbl.xml"));
  EXPECT_TRUE(Leftovers().empty());

  EXPECT_TRUE(owner.Has("Downloading : Bin/libTool.so.bz"));
  EXPECT_FALSE(owner.Has("Downloading : Form/0101.xml"));
  EXPECT_TRUE(owner.Has("upgrade completed [5 file(s)]")) << owner.All();
  // All five entries count, the form included, though only four files are downloaded.
  EXPECT_EQ(owner.range, 5);
  // One position for each download. The 4 left out is the turn of the form, which counts but is
  // not fetched.
  EXPECT_EQ(owner.positions, (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(m_end, CUpdateEngine::End::kNone);

  // Only the form differs: it counts, nothing is fetched, and the table is kept anew.
  Write(App() / "MainVerTbl.xml", "older");
  RecordingOwner formsOnly;
  ASSERT_TRUE(RunEngine(formsOnly));
  // The 1 is the form, which the installation still lacks.
  EXPECT_TRUE(formsOnly.Has("upgrade completed [1 file(s)]")) << formsOnly.All();
  EXPECT_FALSE(formsOnly.HasStart("Downloading"));
  EXPECT_EQ(Read(App() / "MainVerTbl.xml"), Read(ServerFolder() / "MainVerTbl.xml"));

  // Nothing new once the browser has fetched the form: the table stays as it is.
  Write(App() / "Form/0101.xml", "<form/>");
  // A text no server table has, so that a rewritten table would show.
  Write(App() / "MainVerTbl.xml", "kept");
  RecordingOwner again;
  ASSERT_TRUE(RunEngine(again));
  EXPECT_TRUE(again.Has("No upgrade is required. ")) << again.All();
  EXPECT_FALSE(again.HasStart("Downloading"));
  EXPECT_EQ(Read(App() / "MainVerTbl.xml"), "kept");
}

// The log holds back a long list of files, never the lines a script reads the outcome from.
TEST_F(EngineTest, ALongRunStillLogsHowItEnded) {
  constexpr int kFiles = 150;
  // Each file holds its own number, so its CRC differs from file to file.
  for (int i = 0; i < kFiles; ++i) Write(Source() / "Data" / ("f" + std::to_string(i)), std::to_string(i));
  PublishSource();
  // Made before the run so that it catches the lines from the first download on.
  LogCapture log;
  RecordingOwner owner;
  ASSERT_TRUE(RunEngine(owner)) << owner.All();
  EXPECT_EQ(owner.positions.size(), static_cast<std::size_t>(kFiles)) << "the dialog shows every file";
  EXPECT_TRUE(log.Contains("Downloading : Data/f0")) << log.Text();
  EXPECT_TRUE(log.Contains("Download completed")) << log.Text();
  // The 150 is written out here and has to follow kFiles.
  EXPECT_TRUE(log.Contains("upgrade completed [150 file(s)]")) << log.Text();
}

TEST_F(EngineTest, EntriesThatLeaveTheInstallationAreRefusedAndTheRestInstalled) {
  // Lies in the source folder, so it is outside the installation without touching anything beyond
  // the scratch folders.
  const fs::path outside = m_source.path() / "outside";
  fs::create_directories(outside);
  // The path Linked/evil.txt looks harmless as text; only following the link shows that it leaves
  // the installation.
  fs::create_directory_symlink(outside, App() / "Linked");
  Write(ServerFolder() / "Data/good.txt", "good");
  // No evil.txt is put on the server. An entry that slipped through would be asked for, not be
  // found, and fail the run that has to succeed below.
  const std::string crc = Crc("evil");
  Write(ServerFolder() / "MainVerTbl.xml",
        Table({{"good.txt", "Data", Crc("good")},
               {"evil.txt", "../escape", crc},
               {"evil.txt", "/tmp", crc},
               {"evil.txt", "Data/../../escape", crc},
               {"../evil.txt", "Data", crc},
               {"evil.txt", "C:/Windows", crc},
               {"evil.txt", "Linked", crc}}));
  RecordingOwner owner;
  ASSERT_TRUE(RunEngine(owner)) << owner.All();

  for (const char* refused : {"../escape/evil.txt", "/tmp/evil.txt", "Data/../../escape/evil.txt", "Data/../evil.txt",
                              "C:/Windows/evil.txt", "Linked/evil.txt"})
    EXPECT_TRUE(owner.Has(std::string("Invalid Path : ") + refused)) << refused << "\n" << owner.All();
  EXPECT_EQ(Read(App() / "Data/good.txt"), "good");
  EXPECT_TRUE(fs::is_empty(outside));
  // Both ../escape and Data/../../escape resolve to this folder beside the installation.
  EXPECT_FALSE(fs::exists(App().parent_path() / "escape"));
  // Refused entries are not counted: 1 is good.txt alone, out of seven entries.
  EXPECT_TRUE(owner.Has("upgrade completed [1 file(s)]")) << owner.All();
}

// Each way a download can go wrong, on the second of three files: nothing of the run is installed.
TEST_F(EngineTest, FailedDownloadsLeaveTheInstallationAsItWas) {
  struct Case {
    const char* what;
    // Null means that the case needs a server of its own, which is killed during the transfer.
    std::function<void(web_test::ServerProcess& server, const std::string& path)> breakIt;
    const char* line;
  };
  const Case cases[] = {
      {"cut halfway", [](web_test::ServerProcess& server, const std::string& path) { server.Command("truncate " + path); },
       "Download Error : Data/b.txt"},
      {"wrong CRC", [this](web_test::ServerProcess&, const std::string&) { Write(ServerFolder() / "Data/b.txt", "tampered"); },
       "CRC Error : Data/b.txt"},
      {"server gone", nullptr, "Download Error : Data/b.txt"},
      {"not on the server", [this](web_test::ServerProcess&, const std::string&) { fs::remove(ServerFolder() / "Data/b.txt"); },
       "  HTTP 404"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the same old installation, with nothing left from the case before, its
    // Temp folder included.
    fs::remove_all(App());
    fs::create_directories(App());
    Write(App() / "Data/a.txt", "old a");
    Write(App() / "Data/b.txt", "old b");
    // An old table is there as well, so that a failed run that replaced it would be noticed.
    Write(App() / "MainVerTbl.xml", "old table");
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) Write(Source() / "Data" / name, std::string("new ") + name);
    // Puts b.txt and the table back after a case that changed or removed the file on the server.
    PublishSource();
    const auto before = Installed(App());

    // The server that goes away is one of its own.
    web_test::ServerProcess vanishing;
    // RunEngine does not return before the run is over, so a second thread has to kill the server
    // meanwhile.
    std::thread killer;
    std::string url;
    if (!c.breakIt) {
      ASSERT_TRUE(vanishing.Start({"/usr/bin/python3", WebServerScript(), "--port", "0", "--root",
                                   s_root->path().string(), "-q"}));
      // Holding the file first makes the moment certain: the thread kills the server only after
      // hearing that b.txt was asked for.
      vanishing.Command("hold /" + m_name + "/Data/b.txt");
      url = "http://127.0.0.1:" + std::to_string(vanishing.Port());
      killer = std::thread([&] {
        if (!vanishing.WaitLine("held ").empty()) vanishing.Kill();
      });
    } else {
      c.breakIt(*s_server, "/" + m_name + "/Data/b.txt");
    }
    RecordingOwner owner;
    EXPECT_FALSE(RunEngine(owner, url));
    // The thread uses `vanishing`, which ends with this loop body, so it has to be joined first;
    // in the other cases it was never started.
    if (killer.joinable()) killer.join();
    s_server->Command("clear");

    EXPECT_TRUE(owner.HasStart(c.line)) << owner.All();
    EXPECT_TRUE(owner.Has("The installation is unchanged.")) << owner.All();
    // The run stops at the file that fails and does not ask for the third.
    EXPECT_FALSE(owner.HasStart("Downloading : Data/c.txt"));
    EXPECT_EQ(Installed(App()), before);
    EXPECT_TRUE(Leftovers().empty());
  }
}

// Here all downloads succeed and the failure comes only while the files are moved into place, so
// the engine has to undo moves already made.
TEST_F(EngineTest, AFileThatCannotBePutInPlacePutsBackThoseAlreadyMoved) {
  Write(App() / "Data/a.txt", "old a");
  fs::create_directories(App() / "Data/c.txt");  // a folder where the last file should go
  Write(Source() / "Data/a.txt", "new a");
  Write(Source() / "Data/b.txt", "new b");
  // Needs two new folders, so that undoing the run has folders to remove as well as files.
  Write(Source() / "New/Deep/n.txt", "new n");
  Write(Source() / "Data/c.txt", "new c");
  PublishSource();
  RecordingOwner owner;
  EXPECT_FALSE(RunEngine(owner));
  EXPECT_TRUE(owner.Has("Move File Error : Data/c.txt")) << owner.All();
  ASSERT_EQ(owner.boxes.size(), 1u);
  EXPECT_EQ(owner.boxes[0].rfind("MoveFile : ", 0), 0u) << owner.boxes[0];
  // The three checks cover three kinds of undoing: an old file comes back, a new file goes, and
  // new folders go.
  EXPECT_EQ(Read(App() / "Data/a.txt"), "old a");
  EXPECT_FALSE(fs::exists(App() / "Data/b.txt"));
  EXPECT_FALSE(fs::exists(App() / "New")) << "the folders made for the run go with it";
  // The table is not kept either. With it in place the installation would claim files it does not
  // have.
  EXPECT_FALSE(fs::exists(App() / "MainVerTbl.xml"));
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(EngineTest, CancelStopsAfterTheCurrentFileWithNothingInstalled) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) Write(Source() / "Data" / name, name);
  PublishSource();
  RecordingOwner owner;
  // Called while the engine reports a line, so the wish to cancel arrives exactly when b.txt
  // starts, without a second thread or any waiting.
  owner.onLine = [&](const std::string& line) {
    if (line == "Downloading : Data/b.txt") owner.cancel = true;
  };
  EXPECT_FALSE(RunEngine(owner));
  EXPECT_TRUE(owner.Has("User Cancel : Data/b.txt")) << owner.All();
  EXPECT_FALSE(owner.HasStart("Downloading : Data/c.txt"));
  // a.txt was already fetched, but not even its folder is made in the installation.
  EXPECT_FALSE(fs::exists(App() / "Data"));
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(EngineTest, WhatTheTableSaysDecidesWhatIsFetched) {
  Write(Source() / "Bin/Tarnwell.exe", "designer 2");
  Write(Source() / "Bin/PemberthDialog.dll", "dialogs 2");
  Write(Source() / "Bin/Voltrane.exe", "v 2");
  Write(Source() / "Data/lower.txt", "lower");
  PublishSource({"Bin/*"});
  std::string table = Read(ServerFolder() / "MainVerTbl.xml");
  std::string lower = Crc("lower");
  // tolower is undefined for negative values, which a plain char can have, hence the cast to
  // unsigned char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The new text is as long as the old, so only the letters of this one CRC change.
  table.replace(table.find(Crc("lower")), lower.size(), lower);
  // Inserted before the closing tag, so the entries belong to the table. None of these files is on
  // the server: if one were asked for, the run would fail. twice.txt shows the rule for doubles,
  // since its earlier "1" would call for a download and its later "0" matches a file that does not
  // exist.
  table.insert(table.find("</MAINVERTBL>"),
               Table({{"empty.txt", "Data", "0"}, {"missing.txt", "Data", "0"}, {"twice.txt", "Data", "1"},
                      {"twice.txt", "Data", "0"}}) +
                   "<MAINVER PATH=\"Data\">1<MAINVER NAME=\"inner.txt\" PATH=\"Data\">1</MAINVER></MAINVER>"
                   "<OTHER><MAINVER NAME=\"other.txt\" PATH=\"Data\">1</MAINVER></OTHER>");
  Write(ServerFolder() / "MainVerTbl.xml", table);
  Write(App() / "Bin/Tarnwell.exe", "designer 1");
  Write(App() / "Data/empty.txt", "");

  // Fetched: the designer where an older one is installed, and the entry whose CRC is written in
  // lower case. Passed over: the dialog library where none is, Voltrane always, "0" for an
  // empty or missing file, the earlier of two entries, and entries not read at all.
  RecordingOwner owner;
  ASSERT_TRUE(RunEngine(owner)) << owner.All();
  // Tarnwell.exe and lower.txt, and nothing from the entries put in by hand.
  EXPECT_EQ(owner.range, 2) << owner.All();
  EXPECT_TRUE(owner.Has("Downloading : Bin/Tarnwell.exe.bz"));
  EXPECT_TRUE(owner.Has("Downloading : Data/lower.txt"));
  EXPECT_EQ(Read(App() / "Bin/Tarnwell.exe"), "designer 2");
  EXPECT_FALSE(fs::exists(App() / "Bin/PemberthDialog.dll"));
  EXPECT_FALSE(fs::exists(App() / "Bin/Voltrane.exe"));

  RecordingOwner again;
  ASSERT_TRUE(RunEngine(again));
  // Tarnwell.exe now matches its entry. lower.txt is fetched again although its content has not
  // changed, because the table still has its CRC in lower case.
  EXPECT_EQ(again.range, 1) << again.All();
  EXPECT_TRUE(again.Has("Downloading : Data/lower.txt"));
}

TEST_F(EngineTest, BrokenTablesAndAddressesFailTheRun) {
  // The last tag lacks its bracket and the root is not closed, so the table arrives whole but
  // cannot be parsed.
  Write(ServerFolder() / "MainVerTbl.xml", "<MAINVERTBL>\n  <MAINVER NAME=\"a\">1</MAINVER\n");
  RecordingOwner owner;
  EXPECT_FALSE(RunEngine(owner));
  EXPECT_TRUE(owner.Has("version file open error")) << owner.All();
  EXPECT_TRUE(owner.Has("upgrade error. "));
  // This box is read from the platform's message boxes, not from owner.boxes, where the engine's
  // own messages to its owner are collected.
  const std::vector<CString> boxes = orvex::test::TakeMessageBoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  const std::string box = boxes[0].GetString();
  // The box names the copy in Temp, so the broken table never got as far as the installation
  // folder.
  EXPECT_NE(box.find("file    \t:  " + (App() / "Temp/MainVerTbl.xml").string()), std::string::npos) << box;
  EXPECT_NE(box.find("errcode \t: 0x"), std::string::npos) << box;

  RecordingOwner missing;
  EXPECT_FALSE(RunEngine(missing, "", "/nothing-here"));
  // The line names the table without the server's root folder.
  EXPECT_TRUE(missing.Has("Cannot get version file(/MainVerTbl.xml) from server")) << missing.All();
  EXPECT_TRUE(missing.boxes.empty()) << "a refusal by the server is no broken transfer";

  RecordingOwner closed;
  EXPECT_FALSE(RunEngine(closed, "http://127.0.0.1:" + std::to_string(web_test::ClosedPort())));
  EXPECT_EQ(closed.boxes.size(), 1u) << "a transfer that cannot reach its server says why";

  // Shared by two runs, since only their results matter. The first address has blanks in its host
  // name; the second begins with the letters http without being a URL.
  RecordingOwner odd;
  EXPECT_FALSE(RunEngine(odd, "http://bad host name/x"));
  EXPECT_FALSE(RunEngine(odd, "httpish.example"));
  // Holds for all the failed runs above, as they share one installation folder.
  EXPECT_FALSE(fs::exists(App() / "MainVerTbl.xml"));
}

TEST_F(EngineTest, NewerLauncherAndUpdaterCopiesReplaceThePrograms) {
  Write(App() / "Orvex", "launcher 1");
  Write(App() / "Tazzel", "updater 1");
  // Owner only, so that the wider permissions checked below must have been set by the run.
  fs::permissions(App() / "Orvex", fs::perms::owner_all);
  // The new programs arrive as ordinary files under Launcher/. Replacing the programs at the top
  // of the installation is a separate step after the download.
  Write(Source() / "Launcher/Orvex.bin", "launcher 2");
  Write(Source() / "Launcher/Tazzel.bin", "updater 2");
  PublishSource({"Launcher/*"});
  RecordingOwner first;
  ASSERT_TRUE(RunEngine(first)) << first.All();
  EXPECT_EQ(m_end, CUpdateEngine::End::kLauncherReplaced);
  EXPECT_EQ(first.boxes, (std::vector<std::string>{"Lancher program is modified, please rerun"}));
  EXPECT_EQ(Read(App() / "Orvex"), "launcher 2");
  // One program a run: both new copies are already there, but the launcher comes first and the
  // updater waits for the next run.
  EXPECT_EQ(Read(App() / "Tazzel"), "updater 1");
  // Together this is mode 0755: everybody may read and start the launcher, only its owner may
  // change it.
  EXPECT_TRUE(fs::status(App() / "Orvex").permissions() == (fs::perms::owner_all | fs::perms::group_read |
                                                             fs::perms::group_exec | fs::perms::others_read |
                                                             fs::perms::others_exec));

  // The next run has nothing to fetch, and puts the new updater in place.
  RecordingOwner second;
  // Shows that the step depends on comparing the copies with the programs, not on having
  // downloaded something.
  ASSERT_TRUE(RunEngine(second)) << second.All();
  EXPECT_TRUE(second.Has("No upgrade is required. "));
  EXPECT_EQ(m_end, CUpdateEngine::End::kUpdaterReplaced);
  EXPECT_EQ(second.boxes, (std::vector<std::string>{"Brindlow program is modified, please rerun"}));
  EXPECT_EQ(Read(App() / "Tazzel"), "updater 2");

  // Both programs now equal their copies, so the run asks for no further restart.
  RecordingOwner third;
  ASSERT_TRUE(RunEngine(third));
  EXPECT_EQ(m_end, CUpdateEngine::End::kNone);
  EXPECT_TRUE(third.boxes.empty());
}

TEST_F(EngineTest, FtpServerWithItsLogin) {
  Write(Source() / "Data/a.txt", "over ftp");
  Write(Source() / "Bin/tool", std::string(70000, 'f'));
  PublishSource({"Bin/*"});
  web_test::ServerProcess ftp;
  ASSERT_TRUE(ftp.Start({"/usr/bin/python3", web_test::FtpServerScript(), "--port", "0", "--root",
                         s_root->path().string(), "--user", "tester", "--password", "se cret", "-q"}));
  // RunEngine passes no login and puts the port into the address; an FTP server needs a login and
  // takes its port as a number of its own. The root has no leading slash here.
  auto run = [&](const char* password, RecordingOwner& owner) {
    CUpdateEngine engine(App().c_str());
    engine.SetOwner(&owner);
    engine.SetServer("127.0.0.1", "tester", password, m_name.c_str(), ftp.Port());
    return engine.Run();
  };
  RecordingOwner refused;
  // The refused login comes first, so the count at the end also shows that it is not taken for a
  // login.
  EXPECT_FALSE(run("wrong", refused));
  EXPECT_TRUE(refused.Has("Download server connection fail.")) << refused.All();
  RecordingOwner owner;
  ASSERT_TRUE(run("se cret", owner)) << owner.All();
  EXPECT_TRUE(owner.Has("Download server connected"));
  EXPECT_EQ(Read(App() / "Data/a.txt"), "over ftp");
  EXPECT_EQ(Read(App() / "Bin/tool"), std::string(70000, 'f'));
  // The table and both files came over a single connection; logging in anew for each file would
  // give 3.
  EXPECT_NE(ftp.Command("status").find("logins=1"), std::string::npos) << "one login for the whole run";
}

TEST_F(EngineTest, HttpsServerIsTrustedOnlyWhenItsCertificateIs) {
  ScratchFolder certificates;
  ASSERT_TRUE(web_test::MakeCertificate(certificates.path()));
  Write(Source() / "Data/a.txt", "over https");
  PublishSource();
  web_test::ServerProcess https;
  ASSERT_TRUE(https.Start({"/usr/bin/python3", WebServerScript(), "--port", "0", "--root", s_root->path().string(),
                           "--tls-cert", (certificates / "cert.pem").string(), "--tls-key",
                           (certificates / "key.pem").string(), "-q"}));
  const std::string url = "https://127.0.0.1:" + std::to_string(https.Port());
  // With no CA file named, nothing vouches for the certificate made above, so the same server has
  // to be refused.
  CMemoryImpl::SetValue("Application", "CAFile", "");
  RecordingOwner untrusted;
  EXPECT_FALSE(RunEngine(untrusted, url));
  EXPECT_TRUE(untrusted.Has("Cannot get version file(/MainVerTbl.xml) from server")) << untrusted.All();
  // One box, and it names the certificate as the reason, so the run did not fail for something
  // else such as a closed port.
  ASSERT_EQ(untrusted.boxes.size(), 1u);
  EXPECT_NE(untrusted.boxes[0].find("certificate"), std::string::npos) << untrusted.boxes[0];
  EXPECT_FALSE(fs::exists(App() / "Data"));

  // The server's own certificate serves as the CA file. The setting is the only thing that differs
  // from the refused run.
  CMemoryImpl::SetValue("Application", "CAFile", (certificates / "cert.pem").c_str());
  RecordingOwner trusted;
  // An EXPECT, so that a failed run still gets to the next line, which puts the setting back for
  // the tests that follow.
  EXPECT_TRUE(RunEngine(trusted, url)) << trusted.All();
  CMemoryImpl::SetValue("Application", "CAFile", "");
  EXPECT_EQ(Read(App() / "Data/a.txt"), "over https");
}

}  // namespace

// The updater's dialog in this process, as the program runs it: the server list, the fall-back
// from server to server, the browser it starts, what it says when a run fails, Cancel in the
// middle of a download, and its end when nobody is there to choose another server.
#include <sys/stat.h>

#include <thread>

#include "support/NoProcessLeftBehind.h"
#include "Memory/MemoryImpl.h"
#include "UpdaterDlg.h"
#include "platform/dialogtemplate.h"
#include "platform/display.h"
#include "platform/menu.h"
#include "platform/messagebox.h"
#include "update_fixture.h"

using namespace update_test;

namespace {

// Initialised at namespace scope, so Install runs before main and before the first test starts.
auto* const g_processes = orvex::test::NoProcessLeftBehind::Install();

// Reads a list box through messages, as another program would. A window that gives LB_ERR (-1) for
// the count yields an empty vector, since the loop does not start.
std::vector<std::string> ListLines(HWND list) {
  std::vector<std::string> lines;
  const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    const int length = static_cast<int>(SendMessage(list, LB_GETTEXTLEN, i, 0));
    // LB_GETTEXTLEN leaves out the terminating zero that LB_GETTEXT writes, so the buffer is one
    // longer and is cut back afterwards. max() turns an error of -1 into an empty text instead of
    // a huge size.
    std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    lines.push_back(text);
  }
  return lines;
}

// Compares beginnings only: rfind(start, 0) can match nowhere but at position 0. A line may
// therefore go on after the expected text.
bool Contains(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& line : lines)
    if (line.rfind(start, 0) == 0) return true;
  return false;
}

// One web server and its root folder serve the whole suite, while each test has its own
// installation folder. Tests stay apart on the server because each publishes below a folder named
// after itself.
class UpdaterDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    orvex::res::AddFolder(ORVEX_BIN_DIR "/res/Tazzel");
    s_root = new ScratchFolder;
    s_server = new web_test::ServerProcess;
    // Port 0 lets the system pick a free port, so runs side by side do not collide; Url() asks the
    // server which one it got.
    ASSERT_TRUE(s_server->Start({"/usr/bin/python3", WebServerScript(), "--port", "0", "--root",
                                 s_root->path().string(), "-q"}));
  }
  static void TearDownTestSuite() {
    // The server goes first, while the folder it serves from still exists.
    delete s_server;
    delete s_root;
  }

  void SetUp() override {
    m_name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    orvex::test::ClearAnswers();
    // Taken only to throw them away, so that a test that counts boxes sees just its own.
    orvex::test::TakeMessageBoxTexts();
    s_server->Command("clear");
    // The browser of the installation writes down how it was started.
    Write(App() / "Bin/Castimer",
          "#!/bin/sh\nprintf '%s\\n' \"$@\" > browser-args.part && mv browser-args.part browser-args.txt\n");
    // The dialog starts this script as a program, which needs the execute permission.
    fs::permissions(App() / "Bin/Castimer", fs::perms::owner_all);
  }
  void TearDown() override {
    // An answer left in the queue may hold references to locals of the test that queued it, so
    // none may stay for the next test.
    orvex::test::ClearAnswers();
  }

  fs::path App() const { return m_install.path(); }
  // Port 0 stands for the shared server. A test can thus pass its own port on without asking
  // whether it started a server of its own.
  std::string Url(int port = 0) const { return "http://127.0.0.1:" + std::to_string(port ? port : s_server->Port()); }

  void Servers(const std::string& entries) {
    Write(App() / "Data/AutoUpdate.xml", "<AutoUpdate>\n" + entries + "</AutoUpdate>\n");
  }
  // The values go into the XML as they are, so they must hold no quotes, angle brackets or
  // ampersands.
  std::string Server(const std::string& name, const std::string& address, const std::string& root) const {
    return "  <serverhttp name=\"" + name + "\" root=\"" + root + "\">" + address + "</serverhttp>\n";
  }
  // Three files of which the second may be broken.
  void PublishThree() {
    ScratchFolder source;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) Write(source / "Data" / name, std::string("new ") + name);
    // A failed ASSERT returns from this helper only; the calling test goes on and fails in its
    // later checks.
    ASSERT_TRUE(Publish(source.path(), s_root->path() / m_name));
  }

  // Runs the dialog to its end; `whenIdle` (if any) runs once the dialog waits for a person, who
  // then presses Cancel. `boxes` message boxes are answered on the way.
  CUpdaterDlg::Outcome RunDialog(std::function<void(CUpdaterDlg&)> whenIdle = nullptr, int boxes = 0) {
    CUpdaterDlg dialog(App().c_str());
    // The order of the answers matters: those for the message boxes go in first, so that the
    // callback below is left for the moment when the dialog waits.
    for (int i = 0; i < boxes; ++i) orvex::test::PushAnswer("IDOK");
    if (whenIdle) {
      // Capturing by reference works because DoModal returns, and with it the dialog ends, before
      // these locals go.
      orvex::test::PushAnswer([&](HWND) {
        // The list is read here because its window is gone once DoModal returns; m_lines below
        // comes from the dialog object instead.
        m_shown = ListLines(::GetDlgItem(dialog.m_hWnd, CUpdaterDlg::IDC_LOG));
        whenIdle(dialog);
        // Posted rather than sent, so that the dialog handles Cancel from its message loop after
        // this callback has returned.
        dialog.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      });
    }
    dialog.DoModal();
    // Without this a second run in the same test would also show the lines of the first.
    m_lines.clear();
    for (const CString& line : dialog.GetLogLines()) m_lines.emplace_back(line.GetString());
    return dialog.GetOutcome();
  }

  // The browser's arguments, once it has written them.
  std::vector<std::string> BrowserArguments() {
    const fs::path file = App() / "browser-args.txt";
    // The script writes to a .part file and renames it, so a file that exists under this name is
    // complete.
    orvex::display::PumpUntil([&] { return fs::exists(file); }, 20000);
    std::vector<std::string> args;
    std::istringstream in(Read(file));
    // The script prints one argument a line. A server name with blanks stays one element here only
    // if it was passed as one argument.
    for (std::string line; std::getline(in, line);) args.push_back(line);
    return args;
  }

  static ScratchFolder* s_root;
  static web_test::ServerProcess* s_server;
  std::string m_name;
  ScratchFolder m_install;
  std::vector<std::string> m_lines;  // all the dialog showed
  std::vector<std::string> m_shown;  // what its list showed when the person came
};

ScratchFolder* UpdaterDialog::s_root = nullptr;
web_test::ServerProcess* UpdaterDialog::s_server = nullptr;

TEST_F(UpdaterDialog, FailingServersFallBackInOrderAndTheBrowserGetsTheNameWhole) {
  PublishThree();
  Servers(Server("Dead", Url(web_test::ClosedPort()), "") + Server("Empty", Url(), "/nothing-here") +
          Server("Local Site: 3", Url(), "/" + m_name));
  // Three servers but one box: the closed port is a broken transfer and shows its reason, while
  // the server that answers for a folder it lacks shows none.
  EXPECT_EQ(RunDialog(nullptr, 1), CUpdaterDlg::Outcome::kBrowserStarted);
  const std::vector<std::string>& lines = m_lines;
  EXPECT_EQ(BrowserArguments(), (std::vector<std::string>{"-main", "-Local Site: 3"}));
  EXPECT_EQ(Read(App() / "Data/b.txt"), "new b.txt");
  int tried = 0;
  // The comparison adds 1 for each line that announces a server, so 3 means that every entry of
  // the list had its turn.
  for (const std::string& line : lines) tried += line.rfind("download server : ", 0) == 0;
  EXPECT_EQ(tried, 3);
  EXPECT_TRUE(Contains(lines, "download server : Local Site: 3 : " + Url()));
}

// What the person sees after a download cut halfway, a file whose CRC is not the table's, and a
// server that goes away in the middle of a file. The pictures are in shots/ for a person to see.
TEST_F(UpdaterDialog, AFailedRunSaysTheInstallationIsUnchanged) {
  struct Case {
    const char* picture;
    const char* line;
    int boxes;  // a broken transfer shows its reason in a box
  };
  const Case cases[] = {{"updater-cut-download.png", "Download Error : Data/b.txt", 1},
                        {"updater-wrong-crc.png", "CRC Error : Data/b.txt", 0},
                        {"updater-server-gone.png", "Download Error : Data/b.txt", 1}};
  fs::create_directories("shots");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    // Differs from the published "new a.txt", so the first file is fetched before the second
    // fails. It must still hold this text at the end.
    Write(App() / "Data/a.txt", "old a");
    // Published anew for each case, because the CRC case overwrites b.txt on the server.
    PublishThree();
    const std::string path = "/" + m_name + "/Data/b.txt";
    web_test::ServerProcess vanishing;
    std::thread killer;
    int port = 0;
    // The pointers are compared, not the texts; that works because c refers to an element of this
    // same array.
    if (c.picture == cases[0].picture) s_server->Command("truncate " + path);
    // Changed after the table was made: the file arrives whole, but its CRC is not the one the
    // table has for "new b.txt".
    if (c.picture == cases[1].picture) Write(s_root->path() / m_name / "Data/b.txt", "tampered");
    if (c.picture == cases[2].picture) {
      // A server of its own, because killing the shared one would take it from the tests that
      // follow.
      ASSERT_TRUE(vanishing.Start({"/usr/bin/python3", WebServerScript(), "--port", "0", "--root",
                                   s_root->path().string(), "-q"}));
      vanishing.Command("hold " + path);
      port = vanishing.Port();
      // RunDialog keeps this thread busy until the dialog ends, so the kill has to come from
      // another. It waits until the server reports that it holds the file, which puts the break in
      // the middle of the transfer.
      killer = std::thread([&] {
        if (!vanishing.WaitLine("held ").empty()) vanishing.Kill();
      });
    }
    Servers(Server("Only", Url(port), "/" + m_name));
    const auto before = Installed(App());
    // Stays false if the dialog never gets to wait for a person, so the check below covers that
    // too.
    bool captured = false;
    const auto outcome = RunDialog(
        [&](CUpdaterDlg& dialog) {
          captured = orvex::display::CapturePng(dialog.m_hWnd, ("shots/" + std::string(c.picture)).c_str());
        },
        c.boxes);
    // Joined before the end of the loop body, since the thread uses `vanishing`, and destroying a
    // joinable thread ends the program.
    if (killer.joinable()) killer.join();
    s_server->Command("clear");
    EXPECT_TRUE(captured);
    EXPECT_EQ(outcome, CUpdaterDlg::Outcome::kCancelled);
    EXPECT_TRUE(Contains(m_shown, c.line)) << ::testing::PrintToString(m_shown);
    // An ASSERT, because back() on an empty vector is undefined.
    ASSERT_FALSE(m_shown.empty());
    EXPECT_EQ(m_shown.back(), "The installation is unchanged.");
    EXPECT_EQ(Installed(App()), before);
  }
}

TEST_F(UpdaterDialog, CancelInTheMiddleOfADownloadEndsWithoutTheBrowser) {
  PublishThree();
  const std::string path = "/" + m_name + "/Data/b.txt";
  s_server->Command("hold " + path);
  // Both entries lead to the same good files. If Cancel only ended the first attempt, the second
  // would succeed and the count of servers below would be 2.
  Servers(Server("One", Url(), "/" + m_name) + Server("Two", Url(), "/" + m_name));
  CUpdaterDlg dialog(App().c_str());
  // The person presses Cancel while the second file is on its way.
  std::thread person([&] {
    // Once the server holds b.txt the dialog is running, so its window exists. PostMessage may be
    // called from another thread; the dialog's own thread handles the command.
    if (!s_server->WaitLine("held " + path).empty())
      ::PostMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  dialog.DoModal();
  person.join();
  // Released only after DoModal has returned, so the dialog had to end while the server was still
  // holding the file.
  s_server->Command("release");
  std::vector<std::string> lines;
  for (const CString& line : dialog.GetLogLines()) lines.emplace_back(line.GetString());
  EXPECT_EQ(dialog.GetOutcome(), CUpdaterDlg::Outcome::kCancelled);
  EXPECT_TRUE(Contains(lines, "User Cancel : Data/b.txt")) << ::testing::PrintToString(lines);
  int tried = 0;
  for (const std::string& line : lines) tried += line.rfind("download server : ", 0) == 0;
  EXPECT_EQ(tried, 1) << "no further server after Cancel";
  // a.txt had been fetched before Cancel came, yet it is not put in place.
  EXPECT_FALSE(fs::exists(App() / "Data/a.txt"));
  EXPECT_FALSE(fs::exists(App() / "browser-args.txt"));
}

TEST_F(UpdaterDialog, WithNobodyToChooseAnotherServerTheDialogEnds) {
  Servers(Server("Dead", Url(web_test::ClosedPort()), ""));
  // No callback is given, so no answer is queued for the waiting dialog, and it has to end by
  // itself.
  EXPECT_EQ(RunDialog(nullptr, 1), CUpdaterDlg::Outcome::kNoServerWorked);
  fs::remove(App() / "Data/AutoUpdate.xml");
  // Without a list there is no server to try, so no box is expected and the log has a single line.
  EXPECT_EQ(RunDialog(), CUpdaterDlg::Outcome::kNoServerWorked);
  EXPECT_EQ(m_lines, (std::vector<std::string>{"No server address."}));
  EXPECT_FALSE(fs::exists(App() / "browser-args.txt"));
}

TEST_F(UpdaterDialog, TheServerListComesFromDataOrElseTheInstallationFolder) {
  const std::string closed = std::to_string(web_test::ClosedPort());
  // The second entry is written in capitals and follows an unrelated element, yet both entries
  // must appear in the combo box below.
  Write(App() / "AutoUpdate.xml", "<x><server name=\"ftp\" id=\"u\" password=\"p\" port=\"" + closed +
                                      "\" verFile=\"Other.xml\">127.0.0.1</server><comment/><SERVERHTTP NAME=\"web\">" +
                                      Url(web_test::ClosedPort()) + "</SERVERHTTP></x>");
  // The <server> element is not closed, so this file cannot be parsed and the list has to come
  // from the one above.
  Write(App() / "Data/AutoUpdate.xml", "<x><server>broken</x>");
  std::vector<std::string> entries;
  RunDialog(
      [&](CUpdaterDlg& dialog) {
        const HWND combo = ::GetDlgItem(dialog.m_hWnd, CUpdaterDlg::IDC_SERVER);
        for (int i = 0; i < static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0)); ++i) {
          char text[256] = {};
          SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
          entries.emplace_back(text);
        }
      },
      2);
  const std::vector<CString> boxes = orvex::test::TakeMessageBoxTexts();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(std::string(boxes[0].GetString()).find("Data/AutoUpdate.xml"), std::string::npos) << boxes[0].GetString();
  EXPECT_TRUE(Contains(m_lines, "Download server connection fail."));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], "ftp : 127.0.0.1");
  // The closed port differs from run to run, so only the part before it is compared.
  EXPECT_EQ(entries[1].rfind("web : http://127.0.0.1:", 0), 0u) << entries[1];
}

// With the texts an English installation ships, the updater's window, its system menu and its
// about box show nothing of the templates' Korean.
TEST_F(UpdaterDialog, TakesTheInstallationsLanguage) {
  // Set before RunDialog creates the dialog, and put back before the checks, so that a failed
  // check cannot leave it to other tests.
  CMemoryImpl::SetValue("Directory", "I18N", ORVEX_SOURCE_DIR "/dist/I18N");
  Servers(Server("Dead", Url(web_test::ClosedPort()), "") + Server("Also dead", Url(web_test::ClosedPort()), ""));
  std::string item, remote, about;
  RunDialog(
      [&](CUpdaterDlg& dialog) {
        char text[128] = "";
        ::GetMenuString(::GetSystemMenu(dialog.m_hWnd, FALSE), 0x10, text, sizeof text, MF_BYCOMMAND);
        item = text;
        ::GetDlgItemText(dialog.m_hWnd, 1002, text, sizeof text);
        remote = text;
        orvex::display::CapturePng(dialog.m_hWnd, "updater-en.png");
        // Queued before the command that opens the about box, since that box asks for its answer
        // as soon as it is up.
        orvex::test::PushAnswer([&](HWND box) {
          char caption[128] = "";
          ::GetWindowText(box, caption, sizeof caption);
          about = caption;
          orvex::display::CapturePng(box, "updater-about-en.png");
          ::PostMessage(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        // Sent, not posted: the call returns only after the about box has closed, so `about` is
        // filled when the callback ends.
        dialog.SendMessage(WM_SYSCOMMAND, 0x10, 0);
      },
      2);
  CMemoryImpl::SetValue("Directory", "I18N", "");
  EXPECT_EQ(item, "&About BrindlowF...");
  EXPECT_EQ(remote, "Remote Support");
  EXPECT_EQ(about, "About BrindlowF");
}

}  // namespace

// The form download dialog against a channel-manager stand-in of this process: which forms it
// asks for, the request it sends, the server it goes on with after a failure, what it does with
// the copy that comes back, and the input it holds off while it waits.
#include <unistd.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <optional>

#include "FormDownloadDlg.h"
#include "ThessalDialog/UpdateFiles.h"
#include "platform/display.h"
#include "thessal_fixture.h"

using namespace thessal_test;
namespace fs = std::filesystem;

namespace {

const char kId[] = "Thessal.DlgFormDownload.1";
// SetUp stores the same title under Application/Brevant. A title that no window has leaves the
// dialog without a manager, as a later test shows.
const char kManagerTitle[] = "Thessal test channel manager";
// The version table lists the CRC of the new text, so a form file holding the old text counts as
// changed and one holding the new text as current.
const std::string kOld = "<form>old</form>";
const std::string kNew = "<form>new</form>";
// The manager window posts this to itself, so its answer starts only after the request's
// WM_COPYDATA call has returned.
constexpr UINT kAnswerLater = WM_USER + 55;

// Gives the CRC in the text form that the version table holds.
std::string Hex(const std::string& text) { return orvex::update::CrcText(orvex::update::Crc32(text.data(), text.size())).c_str(); }

// A file that cannot be opened reads as an empty string, which differs from both form texts.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Creates missing folders first. The temporary stream closes at the end of the statement, so the
// file is complete when the function returns.
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The channel manager stand-in: keeps each download request and, a moment later (as a channel
// thread would), writes the file it was told to and replies.
class FakeManager {
 public:
  struct Answer {
    // Without a value no file is written, as when a download fails before any data arrives.
    std::optional<std::string> content;  // written to the request's local file
    int result = 0;
    std::string message;
  };
  // Holds copies, because the data of a WM_COPYDATA message is valid only while that message is
  // handled.
  std::vector<FormDownloadRequest> requests;
  // One entry is used up per reply. With the queue empty a request is still recorded and accepted
  // but gets no reply, so the requester waits until its time runs out.
  std::deque<Answer> answers;
  std::function<void(HWND requester)> whileWaiting;  // runs before each answer goes out

  FakeManager() {
    // A window class can be registered only once under a name, while each test builds its own
    // manager; the static makes later constructors skip the registration.
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = &FakeManager::Proc;
      wc.lpszClassName = "ThessalFakeManager";
      return ::RegisterClass(&wc) != 0;
    }();
    (void)registered;
    m_hWnd = ::CreateWindowEx(0, "ThessalFakeManager", kManagerTitle, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
    ::SetWindowLongPtr(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~FakeManager() { ::DestroyWindow(m_hWnd); }

 private:
  // Messages sent during window creation arrive before the object pointer is stored. The pointer
  // is null then, and they fall through to the default handling.
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<FakeManager*>(::GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (self && message == WM_COPYDATA) {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      // Returning 0 tells the sender that the request was not taken. The size check keeps the copy
      // below from reading a block of another layout.
      if (data->dwData != CHANNEL_DOWNLOAD || data->cbData != sizeof(FormDownloadRequest)) return 0;
      self->requests.push_back(*static_cast<const FormDownloadRequest*>(data->lpData));
      // The sender's window handle travels on in wParam, so the later answer knows where to go.
      if (!self->answers.empty()) ::PostMessage(hwnd, kAnswerLater, wParam, 0);
      return 1;
    }
    if (self && message == kAnswerLater) {
      const HWND requester = reinterpret_cast<HWND>(wParam);
      if (self->whileWaiting) self->whileWaiting(requester);
      // Taken off the queue before the reply is sent, so a further request that arrives while the
      // reply is being handled finds only the answers still to come.
      const Answer answer = self->answers.front();
      self->answers.pop_front();
      // The file must exist before the reply goes out, since the dialog may check the copy as soon
      // as it is told the result.
      if (answer.content) Write(self->requests.back().local, *answer.content);
      ChannelPacketHeader header{};
      header.result = answer.result;
      // Copies at most one byte less than the field holds; the header starts zeroed, so the text
      // stays terminated.
      std::strncpy(header.message, answer.message.c_str(), sizeof header.message - 1);
      COPYDATASTRUCT reply{COPYDATA_CHANNEL_REPLY, sizeof header, &header};
      ::SendMessage(requester, WM_COPYDATA, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&reply));
      return 0;
    }
    return ::DefWindowProc(hwnd, message, wParam, lParam);
  }
  HWND m_hWnd = nullptr;
};

// Counts the input that reaches a child of the caller's window.
LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The count lives in the window's user data, which starts at zero for a new window.
  if (message == WM_KEYDOWN || message == WM_LBUTTONDOWN)
    ::SetWindowLongPtr(hwnd, GWLP_USERDATA, ::GetWindowLongPtr(hwnd, GWLP_USERDATA) + 1);
  return ::DefWindowProc(hwnd, message, wParam, lParam);
}

class FormDownloadTest : public DialogTest {
 protected:
  // Builds a small installation: Bin, the version table, the server list and one outdated form,
  // all under one root. The configuration file has to be there before Init opens it, and the
  // caches are reset last so that no table or server list from an earlier test is used.
  void SetUp() override {
    DialogTest::SetUp();
    m_root = fs::absolute("form_download");
    fs::remove_all(m_root);
    Write(m_root / "config.xml", "<?xml version=\"1.0\"?><Configuration/>");
    ASSERT_TRUE(m_memory.Init((m_root / "config.xml").c_str()));
    CMemoryImpl::SetValue("Application", "Brevant", kManagerTitle);
    CMemoryImpl::SetValue("Application", "FTPServer", "");
    CMemoryImpl::SetValue("Application", "OffLine", "");
    CMemoryImpl::SetValue("Directory", "Bin", (m_root / "Bin").c_str());
    fs::create_directories(m_root / "Bin");
    Write(Form(), kOld);
    WriteTable(Hex(kNew));
    WriteServers({"first", "second", "third", "fourth", "fifth"});
    CFormDownloadDlg::ResetCaches();
  }
  // The settings and caches outlive the fixture, so they are cleared here and do not reach the
  // next test.
  void TearDown() override {
    CMemoryImpl::SetValue("Directory", "Bin", "");
    CMemoryImpl::SetValue("Application", "Brevant", "");
    CFormDownloadDlg::ResetCaches();
    fs::remove_all(m_root);
    DialogTest::TearDown();
  }

  fs::path Form() const { return m_root / "Form" / "Sub" / "a.xml"; }
  // Only a.xml in Form/Sub is listed as a form; the second entry is a program in Bin. Any other
  // form name is therefore an unlisted one.
  void WriteTable(const std::string& crc) {
    Write(m_root / "MainVerTbl.xml", "<VERSION><MAINVER NAME=\"a.xml\" PATH=\"Form/Sub\">" + crc +
                                         "</MAINVER><MAINVER NAME=\"x.exe\" PATH=\"Bin\">1</MAINVER></VERSION>");
  }
  // Every field derives from the name, so a request shows which record it came from: "second"
  // gives the user u-second, the root /second and the host second.example.
  void WriteServers(const std::vector<std::string>& names) {
    std::string text = "<servers>";
    for (const std::string& name : names)
      text += "<server name=\"" + name + "\" id=\"u-" + name + "\" password=\"p-" + name + "\" root=\"/" + name +
              "\" port=\"2121\">" + name + ".example</server>";
    Write(m_root / "Data" / "AutoUpdate.xml", text + "</servers>");
  }
  // The designer counts as installed through this executable file in Bin; nothing runs it here.
  void InstallDesigner() {
    Write(m_root / "Bin" / "Tarnwell", "#!/bin/sh\n");
    fs::permissions(m_root / "Bin" / "Tarnwell", fs::perms::owner_all);
  }

  // One opening of the form, as the application does it.
  void Open(const fs::path& path, DWORD waitMs = 5000) {
    IComDialog* dialog = Make(kId, &Env().mainWindow);
    ASSERT_NE(dialog, nullptr);
    static_cast<CFormDownloadDlg*>(dialog->AsCDialog())->SetWaitMs(waitMs);
    HWND parent = Env().mainWindow.m_hWnd;
    dialog->SetValuePtr("Parent", &parent);
    // Setting this value does the whole job: the check, the requests and the wait happen inside
    // the call. Answers and message box replies must therefore be queued before Open, and the
    // results can be checked right after it.
    EXPECT_EQ(dialog->SetValueString("UpdateForm", path.c_str()), TRUE);
    Free(kId, dialog);
  }
  // Lists the hosts in the order they were asked, so a test can check where the dialog started and
  // how it went on.
  std::vector<std::string> AskedServers() const {
    std::vector<std::string> servers;
    for (const auto& r : m_manager.requests) servers.emplace_back(r.server);
    return servers;
  }

  CMemoryImpl m_memory;
  fs::path m_root;
  FakeManager m_manager;
};

}  // namespace

// The folder name matches in any letter case but only as a whole folder, so Forms and the file
// Form.xml do not count. With two such folders the last one wins: /inst/Form/Form/a.xml gives
// Form/a.xml. Backslashes come back as slashes, and a path without the folder gives empty text.
TEST(FormDownloadPath, RelativePathStartsAtTheFormFolder) {
  struct Case {
    const char* full;
    const char* relative;
  } cases[] = {
      {"C:\\App\\Form\\Sub\\abc.xml", "Form/Sub/abc.xml"},
      {"/inst/form/a.xml", "form/a.xml"},
      {"/inst/Form/Form/a.xml", "Form/a.xml"},
      {"/inst/Forms/a.xml", ""},
      {"/inst/Form.xml", ""},
      {"a.xml", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CFormDownloadDlg::RelativeFormPath(c.full), c.relative) << c.full;
}

TEST_F(FormDownloadTest, CurrentFormIsNeitherRequestedNorTouched) {
  Write(Form(), kNew);
  Open(Form());
  EXPECT_TRUE(m_manager.requests.empty());
  EXPECT_EQ(Read(Form()), kNew);
}

TEST_F(FormDownloadTest, ChangedFormIsFetchedWithItsServersRecord) {
  // Picks the second record, so values from the first one in the request would show up as a
  // mismatch.
  CMemoryImpl::SetValue("Application", "FTPServer", "second");
  bool shown = false;
  int darkPixels = 0;
  // Runs while the dialog is inside its wait, the only time its window can be looked at, because
  // Open returns after the dialog is freed.
  m_manager.whileWaiting = [&](HWND requester) {
    shown = ::IsWindowVisible(requester) && TextOf(::GetDlgItem(requester, CFormDownloadDlg::IDC_MESSAGE)) ==
                                                "Checking Version Information...";
    // The text is drawn: dark pixels in the middle band of the window.
    const auto picture = orvex::display::Capture(requester);
    // Without a picture the count stays 0 and the check after Open fails.
    if (!picture) return;
    // Takes the middle half of the height and leaves out two columns at each side, so a frame is
    // not counted as text.
    for (int y = picture->Height() / 4; y < picture->Height() * 3 / 4; ++y)
      for (int x = 2; x < picture->Width() - 2; ++x) darkPixels += GetRValue(picture->GetPixel(x, y)) < 96;
  };
  m_manager.answers.push_back({kNew, 0, ""});
  Open(Form());
  ASSERT_EQ(m_manager.requests.size(), 1u);
  const FormDownloadRequest& r = m_manager.requests[0];
  EXPECT_STREQ(r.server, "second.example");
  EXPECT_STREQ(r.user, "u-second");
  EXPECT_STREQ(r.password, "p-second");
  EXPECT_EQ(r.port, 2121);
  // The server's root /second, a slash and the form's relative path Form/Sub/a.xml.
  EXPECT_STREQ(r.remote, "/second/Form/Sub/a.xml");
  // The copy arrives under a name of its own beside the form, so the old form stays intact until
  // the new one has been accepted.
  EXPECT_EQ(std::string(r.local), (m_root / "Form/Sub/a.xml.download").string());
  EXPECT_EQ(r.mode, 1);
  EXPECT_TRUE(shown) << "the small window shows while the download runs";
  EXPECT_GT(darkPixels, 50);
  EXPECT_EQ(Read(Form()), kNew);
  EXPECT_FALSE(fs::exists(m_root / "Form/Sub/a.xml.download"));
}

TEST_F(FormDownloadTest, MissingFormIsFetchedEvenWithTheDesigner) {
  InstallDesigner();
  // The table still lists the form. The designer only protects a file that exists, so a missing
  // one is fetched anyway.
  fs::remove(Form());
  m_manager.answers.push_back({kNew, 0, ""});
  Open(Form());
  EXPECT_EQ(m_manager.requests.size(), 1u);
  EXPECT_EQ(Read(Form()), kNew);
}

TEST_F(FormDownloadTest, UnlistedFormIsFetchedUnlessTheDesignerIsThere) {
  const fs::path other = m_root / "Form" / "b.xml";
  Write(other, kOld);
  // One answer serves three openings: the two after the designer is installed must not send a
  // request, and the count at the end stays 1.
  m_manager.answers.push_back({kNew, 0, ""});
  Open(other);
  EXPECT_EQ(m_manager.requests.size(), 1u);
  // The table has no CRC for this form, so the copy is accepted without one to compare.
  EXPECT_EQ(Read(other), kNew);
  InstallDesigner();
  Open(other);
  // A changed form counts as current where the designer edits forms.
  Open(Form());
  EXPECT_EQ(m_manager.requests.size(), 1u);
}

TEST_F(FormDownloadTest, NothingIsAskedWithoutATableOffLineOrOutsideTheFormFolder) {
  Write(m_root / "elsewhere" / "c.xml", kOld);
  Open(m_root / "elsewhere" / "c.xml");
  // The form is outdated and listed here, so only the offline setting keeps it from being
  // requested.
  CMemoryImpl::SetValue("Application", "OffLine", "1");
  Open(Form());
  CMemoryImpl::SetValue("Application", "OffLine", "");
  fs::remove(m_root / "MainVerTbl.xml");
  // Makes the dialog look for the table again instead of using one it has already read.
  CFormDownloadDlg::ResetCaches();
  Open(Form());
  EXPECT_TRUE(m_manager.requests.empty());
  EXPECT_EQ(Read(Form()), kOld);
}

TEST_F(FormDownloadTest, FailedDownloadGoesOnWithTheNextServersAndKeepsTheOldForm) {
  CMemoryImpl::SetValue("Application", "FTPServer", "third");
  // Three answers for the third, fourth and fifth servers: the search runs to the end of the list
  // and does not wrap round to the first.
  for (int i = 0; i < 3; ++i) m_manager.answers.push_back({std::nullopt, -404, "Download server error(404) : http 404 Error"});
  orvex::test::PushMessageBoxAnswer(IDOK);
  Open(Form());
  EXPECT_EQ(AskedServers(), (std::vector<std::string>{"third.example", "fourth.example", "fifth.example"}));
  // Three failures lead to a single message box, shown with the text from the manager's reply.
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts(), std::vector<CString>{"Download server error(404) : http 404 Error"});
  EXPECT_EQ(Read(Form()), kOld);
}

TEST_F(FormDownloadTest, UnknownServerNameStartsWithTheFirstAndACopyWithTheWrongCrcIsRefused) {
  CMemoryImpl::SetValue("Application", "FTPServer", "nowhere");
  // The reply reports success, but the CRC of this text is not the listed one, so the dialog
  // treats it like a failure and asks the second server.
  m_manager.answers.push_back({"<form>corrupt</form>", 0, ""});
  m_manager.answers.push_back({kNew, 0, ""});
  Open(Form());
  EXPECT_EQ(AskedServers(), (std::vector<std::string>{"first.example", "second.example"}));
  EXPECT_EQ(Read(Form()), kNew);
  // A failure that a later server makes good is not reported to the user.
  EXPECT_TRUE(orvex::test::TakeMessageBoxTexts().empty());
}

TEST_F(FormDownloadTest, EveryCopyWrongKeepsTheOldFormAndSaysDownloadFail) {
  WriteServers({"only"});
  m_manager.answers.push_back({"<form>corrupt</form>", 0, ""});
  orvex::test::PushMessageBoxAnswer(IDOK);
  Open(Form());
  EXPECT_EQ(m_manager.requests.size(), 1u);
  // The reply carried no message, so the box shows the dialog's own text.
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts(), std::vector<CString>{"Download fail"});
  EXPECT_EQ(Read(Form()), kOld);
  EXPECT_FALSE(fs::exists(m_root / "Form/Sub/a.xml.download"));
}

TEST_F(FormDownloadTest, NoManagerOrNoServerOrTooLongATextSaysDownloadFail) {
  // No window has this title, so there is nobody to send the request to.
  CMemoryImpl::SetValue("Application", "Brevant", "No such manager");
  orvex::test::PushMessageBoxAnswer(IDOK);
  Open(Form());
  CMemoryImpl::SetValue("Application", "Brevant", kManagerTitle);
  fs::remove(m_root / "Data" / "AutoUpdate.xml");
  CFormDownloadDlg::ResetCaches();
  orvex::test::PushMessageBoxAnswer(IDOK);
  Open(Form());
  // A password of 40 characters does not fit the request. Nothing is sent, not even a shortened
  // text, as the empty request list shows.
  Write(m_root / "Data" / "AutoUpdate.xml",
        "<servers><server name=\"long\" password=\"" + std::string(40, 'p') + "\">h</server></servers>");
  CFormDownloadDlg::ResetCaches();
  orvex::test::PushMessageBoxAnswer(IDOK);
  Open(Form());
  EXPECT_TRUE(m_manager.requests.empty());
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts(), (std::vector<CString>{"Download fail", "Download fail", "Download fail"}));
  EXPECT_EQ(Read(Form()), kOld);
}

TEST_F(FormDownloadTest, ClearReadsTheServerListAgainWithoutDoublingIt) {
  // The form is neither on disk nor in the table, so it is requested. Running out of time ends the
  // opening at once: one request, although four more servers are listed.
  Open(m_root / "Form" / "unanswered.xml", 100);  // fills the caches; nobody answers: the wait ends
  EXPECT_EQ(m_manager.requests.size(), 1u);
  IComDialog* dialog = Make(kId, &Env().mainWindow);
  dialog->SetValueString("Clear", "");
  Free(kId, dialog);
  WriteServers({"renamed"});
  m_manager.answers.push_back({std::nullopt, -1, "Download server error(7) : down"});
  orvex::test::PushMessageBoxAnswer(IDOK);
  Open(Form());
  EXPECT_EQ(AskedServers().back(), "renamed.example");
  // One request from the first opening and one from the second. Had the old servers stayed in the
  // list, the failure would have led to a further request.
  EXPECT_EQ(m_manager.requests.size(), 2u) << "one server in the list after Clear";
  orvex::test::TakeMessageBoxTexts();
}

TEST_F(FormDownloadTest, InputToTheCallerIsHeldOffWhileItWaits) {
  WNDCLASS wc{};
  wc.lpfnWndProc = &CountingProc;
  wc.lpszClassName = "ThessalCountingChild";
  ::RegisterClass(&wc);
  // A child of the caller's window, because input goes to the control that has it, not to the top
  // window; holding off the caller must cover its children too.
  const HWND child = ::CreateWindowEx(0, "ThessalCountingChild", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20,
                                      Env().mainWindow.m_hWnd, nullptr, nullptr, nullptr);
  // The input is posted, not sent, so it passes through the message loop that runs during the
  // wait, as real input does.
  m_manager.whileWaiting = [&](HWND requester) {
    ::PostMessage(child, WM_KEYDOWN, VK_ESCAPE, 0);
    ::PostMessage(child, WM_LBUTTONDOWN, 0, 0);
    ::PostMessage(requester, WM_KEYDOWN, VK_ESCAPE, 0);
    ::PostMessage(requester, WM_LBUTTONDOWN, 0, 0);
  };
  // The input is posted before the reply goes out; the second answer makes the wait long
  // enough for it to be handled.
  m_manager.answers.push_back({std::nullopt, -1, "x"});
  // The first answer fails, so this one serves the request to the second server.
  m_manager.answers.push_back({kNew, 0, ""});
  Open(Form());
  EXPECT_EQ(::GetWindowLongPtr(child, GWLP_USERDATA), 0);
  // The Escape and the click posted to the dialog's own window did not break off the download
  // either.
  EXPECT_EQ(Read(Form()), kNew);
  ::DestroyWindow(child);
}

// The web-service and download channels end to end, every part a real process on 127.0.0.1 but
// the form side: the test web and FTP servers (Python), the channel manager with the channel
// library, a requester program, and this process holding an XML data source on a form and the
// form download dialog. Waits are bounded everywhere.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "HalvrinTcp.h"
#include "Memory/MemoryImpl.h"
#include "RecordInfo.h"
#include "ThessalDialog/UpdateFiles.h"
#include "api/ComDialog.h"
#include "ciphers/CryptSeed.h"
#include "platform/display.h"
#include "platform/messagebox.h"
#include "platform/mfc.h"
#include "platform/win.h"
#include "support/FakeApplication.h"
#include "support/FakeFormCtrl.h"
#include "support/NoProcessLeftBehind.h"
#include "test_servers.h"

// Dialogs are made and given back by the same id string, so each CreateComDialog in this document
// is paired with a DestroyComDialog of that id.
extern "C" IComDialog* CreateComDialog(const char* id, CWnd* parent);
extern "C" void DestroyComDialog(const char* id, IComDialog* dialog);

namespace fs = std::filesystem;
using web_test::ClosedPort;
using web_test::ServerProcess;

namespace {

// The suite starts the test servers, the channel manager and the requester.
auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

// Twelve characters that reach both ends of the cipher: as text in the SeedKey entry of
// config.xml, and through KeyHex in the web server's --seed-key. Both must come from this
// constant, or the server cannot read the arguments.
constexpr char kSeedKey[] = "E2eSeedKey12";
const std::string kOld = "<form>old</form>";
const std::string kNew = "<form>new 새 화면</form>";

// A file that cannot be opened gives "", not an error, so a comparison with the expected text is
// what reports a missing file.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream is a temporary: the text is flushed and the file closed when the statement ends,
// before a child process is started or asked to read it.
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Uses the update code's own CRC and text form, so the table entries written by Start have the
// format the download code compares against.
std::string Crc(const std::string& text) { return orvex::update::CrcText(orvex::update::Crc32(text.data(), text.size())).c_str(); }

// The key as the server wants it: two hex digits for a character ('E' is 0x45 and gives "45"), so
// 12 characters make 24 digits, and eight zeros fill up to 32 digits, the 16 bytes of a SEED key.
// The cast to unsigned char keeps a byte above 0x7f from being sign-extended into more than two
// digits.
std::string KeyHex() {
  std::string hex;
  char two[3];
  for (char c : std::string(kSeedKey)) {
    std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(c));
    hex += two;
  }
  return hex + "00000000";
}

// Waits while this process goes on handling its window messages. Replies to the data source arrive
// as such messages, so a plain sleep would hold up the very thing that is awaited.
bool PumpUntil(const std::function<bool()>& done, int ms = 20000) { return orvex::display::PumpUntil(done, ms); }

// Hands out its one SEED cipher for kind 0 and nothing for other kinds. The cipher belongs to the
// application object, which therefore has to outlive the form and data source that use it; the
// test declares it first for that reason.
class SeedApplication : public FakeApplication {
 public:
  ICrypt* GetCrypt(int kind) override { return kind == 0 ? &m_seed : nullptr; }

 private:
  CCryptSeed m_seed;
};

// The processes, the folder and the main window are set up once and shared by the tests through
// `s`. A delay or truncation set in a server, and its transfer counts, carry over to the next
// test, so a test undoes what it sets there.
class WebEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s = new Suite;
    // A failed assertion here only leaves this function: `s` stays set with `ready` false, and
    // SetUp then fails the tests one by one instead of letting them run against half a suite.
    ASSERT_TRUE(s->Start());
  }
  static void TearDownTestSuite() {
    delete s;
    s = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(s && s->ready);
    // Answers and texts left by an earlier test are dropped, so the boxes counted later belong to
    // this test.
    orvex::test::ClearMessageBoxAnswers();
    orvex::test::TakeMessageBoxTexts();
    // A download test may have replaced this form with kNew; each test starts from the old one,
    // whose CRC differs from the table's.
    Write(Inst() / "Form" / "Sub" / "a.xml", kOld);
  }

  static fs::path Inst() { return s->folder / "inst"; }
  static fs::path Served() { return s->folder / "served"; }

  // The servers the form download dialog may use, in order (read again after "Clear").
  void UseServers(const std::vector<std::string>& elements) {
    // The list must be on disk before "Clear" is sent. The dialog that gets "Clear" is destroyed
    // at once, and the one OpenForm makes later works with the new list.
    std::string text = "<servers>";
    for (const std::string& e : elements) text += e;
    Write(Inst() / "Data" / "AutoUpdate.xml", text + "</servers>");
    IComDialog* dialog = CreateComDialog("Thessal.DlgFormDownload.1", nullptr);
    dialog->SetValueString("Clear", "");
    DestroyComDialog("Thessal.DlgFormDownload.1", dialog);
  }
  // The port is an attribute here and the element's text is the host, while WebServer puts the
  // port into the URL. User and password must match those Start gives the FTP server.
  static std::string FtpServer(int port) {
    return "<server name=\"ftp\" id=\"tester\" password=\"secret\" port=\"" + std::to_string(port) + "\">127.0.0.1</server>";
  }
  static std::string WebServer(int port) {
    return "<serverhttp name=\"web\">http://127.0.0.1:" + std::to_string(port) + "</serverhttp>";
  }
  // One opening of the form, as the application does it.
  void OpenForm(const fs::path& path) {
    // The dialog takes the address of a window handle, so `parent` has to live until the dialog is
    // destroyed. The download is over when "UpdateForm" returns: callers read the file straight
    // after this.
    IComDialog* dialog = CreateComDialog("Thessal.DlgFormDownload.1", &s->mainWindow);
    ASSERT_NE(dialog, nullptr);
    HWND parent = s->mainWindow.m_hWnd;
    dialog->SetValuePtr("Parent", &parent);
    dialog->SetValueString("UpdateForm", path.c_str());
    DestroyComDialog("Thessal.DlgFormDownload.1", dialog);
  }
  // Gives "" when no line with `answer` comes in 20 seconds, so the caller's search in the reply
  // fails with an empty text.
  std::string Ask(const std::string& command, const std::string& answer = "reply ") {
    s->requester.WriteLine(command);
    return s->requester.WaitLineWith(answer, 20000);
  }

  struct Suite {
    fs::path folder = fs::absolute("e2e_web");
    // The process id keeps FindWindow from picking the manager of another run of this test on the
    // same display.
    std::string title = "BrevantWeb-" + std::to_string(getpid());
    CWinApp app{"test_e2e_web"};
    CWnd mainWindow;
    CMemoryImpl memory;
    ServerProcess web, tls, ftp;
    e2e::ChildProcess manager, requester;
    bool ready = false;

    bool Start();
    // The requester goes first, as it works through the manager; the manager is then closed by a
    // message to the window with our title. The test servers end after this body, in their own
    // destructors, when the folder is already gone.
    ~Suite() {
      requester.WriteLine("quit");
      requester.WaitExit(5000);
      if (HWND window = FindWindow(nullptr, title.c_str())) PostMessage(window, WM_CLOSE, 0, 0);
      manager.WaitExit(15000);
      mainWindow.DestroyWindow();
      fs::remove_all(folder);
    }
  };
  static Suite* s;
};

WebEndToEnd::Suite* WebEndToEnd::s = nullptr;

// The order is fixed by what each step needs: the certificate before the HTTPS server, the web
// server before config.xml, which holds its port, the configuration before the manager, and the
// manager's window before the requester. A false return leaves `ready` unset.
bool WebEndToEnd::Suite::Start() {
  fs::remove_all(folder);
  const fs::path inst = folder / "inst", served = folder / "served";
  Write(served / "Form" / "Sub" / "a.xml", kNew);
  Write(served / "Form" / "Sub" / "c.xml", "<form>not what the table says</form>");
  // Both entries carry the CRC of kNew. The served a.xml matches it; the served c.xml has other
  // content, so fetching it ends in a CRC mismatch.
  Write(inst / "MainVerTbl.xml", "<VERSION><MAINVER NAME=\"a.xml\" PATH=\"Form/Sub\">" + Crc(kNew) +
                                     "</MAINVER><MAINVER NAME=\"c.xml\" PATH=\"Form/Sub\">" + Crc(kNew) + "</MAINVER></VERSION>");
  // The root name Quote is also the name of the output record in the data source test, which is
  // how the answered arguments find their fields.
  Write(folder / "replies.json", R"({"/echo": {"kind": "echo"}, "/": {"kind": "xmlargs", "encrypted": true, "root": "Quote"}})");
  if (!web_test::MakeCertificate(folder)) return false;
  const std::string script = web_test::WebServerScript();
  if (!web.Start({"/usr/bin/python3", script, "--port", "0", "--root", served.string(), "--replies",
                  (folder / "replies.json").string(), "--seed-key", KeyHex(), "-q"}))
    return false;
  if (!tls.Start({"/usr/bin/python3", script, "--port", "0", "--root", served.string(), "--tls-cert",
                  (folder / "cert.pem").string(), "--tls-key", (folder / "key.pem").string(), "-q"}))
    return false;
  if (!ftp.Start({"/usr/bin/python3", web_test::FtpServerScript(), "--port", "0",
                  "--root", served.string(), "--user", "tester", "--password", "secret", "-q"}))
    return false;

  Write(inst / "plugins.xml",
        "<PlugIns><Web><PlugIn Channel=\"104\" ProgID=\"Channel.HTTP.1\" ModuleDLL=\"Corvath.dll\"/></Web>"
        "<Download><PlugIn Channel=\"102\" ProgID=\"Channel.FTP.1\" ModuleDLL=\"Corvath.dll\"/></Download></PlugIns>");
  Write(inst / "config.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration>\n"
        "  <NameSpace Name=\"Application\">\n    <Value Key=\"Brevant\">" + title + "</Value>\n"
        "    <Value Key=\"ShowError\">No</Value>\n  </NameSpace>\n"
        "  <NameSpace Name=\"Directory\">\n    <Value Key=\"Log\">Log</Value>\n"
        "    <Value Key=\"Bin\">" ORVEX_BIN_DIR "</Value>\n  </NameSpace>\n"
        "  <NameSpace Name=\"File\">\n    <Value Key=\"ChannelPlugIn\">" + (inst / "plugins.xml").string() + "</Value>\n"
        "  </NameSpace>\n"
        "  <NameSpace Name=\"WebService\">\n    <Value Key=\"Host\">127.0.0.1</Value>\n"
        "    <Value Key=\"Port\">" + std::to_string(web.Port()) + "</Value>\n"
        "    <Value Key=\"SeedKey\">" + kSeedKey + "</Value>\n  </NameSpace>\n"
        "</Configuration>\n");
  if (!memory.Init((inst / "config.xml").c_str())) return false;
  if (!manager.Start({std::string(ORVEX_BIN_DIR) + "/Brevant", "-main", "-run"}, inst.string())) return false;
  if (!PumpUntil([&] { return FindWindow(nullptr, title.c_str()) != nullptr; }, 10000)) return false;
  if (!requester.Start({std::string(ORVEX_BIN_DIR) + "/web_requester", title})) return false;
  // An empty line means that "ready" did not come in time.
  if (requester.WaitLineWith("ready").empty()) return false;
  mainWindow.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr);
  app.m_pMainWnd = &mainWindow;
  ready = true;
  return true;
}

}  // namespace

TEST_F(WebEndToEnd, WebServiceRequestAndReplyGoThroughTheManager) {
  // The requester answers twice: "sent" when the request is out, then a "reply" line once the
  // server's answer is back, which is why the second wait is separate.
  EXPECT_EQ(Ask("web /echo <q>삼성전자</q>", "sent"), "sent 1");
  const std::string reply = s->requester.WaitLineWith("reply ", 20000);
  EXPECT_NE(reply.find("result=200"), std::string::npos) << reply;
  EXPECT_NE(reply.find("data=<q>삼성전자</q>"), std::string::npos) << reply;
  const std::string post = s->web.Command("posts");
  EXPECT_NE(post.find("\"path\": \"/echo\""), std::string::npos) << post;
}

// The data source enciphers its arguments; the web server deciphers them with Python's own SEED
// (which checked itself on the RFC 4269 vector at start) and answers them back in the clear.
TEST_F(WebEndToEnd, XmlDataSourceArgumentsAreReadByAnIndependentSeed) {
  SeedApplication app;
  FakeFormCtrl form{400, 300};
  CHalvrinTcp ds;
  form.SetApplication(&app);
  CRecordInfo* in = ds.AddRecord("In", 1, FALSE);
  ds.AddField(in, "Code", FIELD_STRING)->Add("005930");
  // The characters <, > and & would break the XML if they went in unescaped, so this value also
  // checks escaping on the way out and back.
  ds.AddField(in, "Name", FIELD_STRING)->Add("삼성전자 <보통주> & 우선주");
  CRecordInfo* out = ds.AddRecord("Quote", 1, TRUE);
  ds.AddField(out, "Code", FIELD_STRING);
  ds.AddField(out, "Name", FIELD_STRING);
  ds.SetName("XmlDS");
  ds.setURL(u"http://svc/quote");
  ds.setMethod(u"GetQuote");
  ASSERT_TRUE(form.Place(&ds, 1001));
  ASSERT_TRUE(ds.SendAndReceive(0, 0)) << ds.GetLogText();
  // A successful send does not mean the reply is there; the fields are filled only once the data
  // source is no longer busy.
  ASSERT_TRUE(PumpUntil([&] { return !ds.IsBusy(); }));
  EXPECT_EQ(ds.GetErrorText(), "");
  ASSERT_EQ(ds.GetField("Quote.Name")->GetCount(), 1);
  EXPECT_STREQ(ds.GetField("Quote.Code")->GetAtStr(0), "005930");
  EXPECT_STREQ(ds.GetField("Quote.Name")->GetAtStr(0), "삼성전자 <보통주> & 우선주");
  // What went over the wire was not the clear text.
  const std::string post = s->web.Command("posts");
  EXPECT_EQ(post.find("005930"), std::string::npos) << post;

  // While a request is out, a reply forged by another program is dropped; the server's counts.
  s->web.Command("delay / 1.5");
  // The server now holds its answer for 1.5 seconds, which leaves the request open while the
  // forged reply arrives.
  ASSERT_TRUE(ds.SendAndReceive(0, 0));
  const std::string window = CString::Formatted("%lx", static_cast<unsigned long>(HandleToULong(ds.GetHwnd()))).GetString();
  // The forged reply is sent to this process's window: answer it while waiting for the word.
  s->requester.WriteLine("spoof " + window + " 200 <Quote><Name>forged</Name></Quote>");
  std::string forged;
  PumpUntil([&] {
    // Waits in slices of 20 ms, so that PumpUntil gets to handle messages between them; one long
    // wait here would block the window the requester is sending to.
    if (forged.empty()) forged = s->requester.WaitLineWith("spoofed", 20);
    return !forged.empty();
  });
  PumpUntil([&] { return !ds.IsBusy(); });
  s->web.Command("delay / 0");
  EXPECT_EQ(forged, "spoofed 1");
  EXPECT_STREQ(ds.GetField("Quote.Name")->GetAtStr(0), "삼성전자 <보통주> & 우선주");
  // Still one value: the second genuine reply replaced the first, and the forged one added
  // nothing.
  EXPECT_EQ(ds.GetField("Quote.Name")->GetCount(), 1);
}

TEST_F(WebEndToEnd, FormIsDownloadedWhenItsCrcDiffersAndKeptWhenEqual) {
  UseServers({FtpServer(s->ftp.Port())});
  OpenForm(Inst() / "Form" / "Sub" / "a.xml");
  EXPECT_EQ(Read(Inst() / "Form" / "Sub" / "a.xml"), kNew);
  // Reading the status does not reset the count, so the same sent=1 after the second opening shows
  // that nothing more was fetched. An FTP download in a test that runs earlier would change the
  // number.
  EXPECT_NE(s->ftp.Command("status").find("sent=1"), std::string::npos);
  OpenForm(Inst() / "Form" / "Sub" / "a.xml");
  EXPECT_NE(s->ftp.Command("status").find("sent=1"), std::string::npos) << "a current form is not fetched again";
  EXPECT_TRUE(orvex::test::TakeMessageBoxTexts().empty());
}

TEST_F(WebEndToEnd, OldFormStaysWhenTheDownloadFails) {
  struct Case {
    const char* what;
    std::string server;
    const char* form;
    const char* message;
  } cases[] = {
      {"server down", FtpServer(ClosedPort()), "a.xml", "Download server error(7) : "},
      {"404", WebServer(s->web.Port()), "missing.xml", "Download server error(404) : http 404 Error"},
      {"truncated", WebServer(s->web.Port()), "a.xml", "Download server error(18) : "},
      {"wrong CRC", FtpServer(s->ftp.Port()), "c.xml", "Download fail"},
  };
  // Affects a.xml on the web server only, so just the "truncated" case meets it; "clear" below
  // takes it back for later tests.
  s->web.Command("truncate /Form/Sub/a.xml");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseServers({c.server});
    const fs::path form = Inst() / "Form" / "Sub" / c.form;
    Write(form, kOld);
    // Queued beforehand because the box opens and is answered inside OpenForm.
    orvex::test::PushMessageBoxAnswer(IDOK);
    OpenForm(form);
    EXPECT_EQ(Read(form), kOld);
    const std::vector<CString> boxes = orvex::test::TakeMessageBoxTexts();
    ASSERT_EQ(boxes.size(), 1u);
    // rfind from position 0 is a prefix test: whatever the box says after the expected beginning
    // is left open.
    EXPECT_EQ(std::string(boxes[0]).rfind(c.message, 0), 0u) << boxes[0];
    fs::remove(form);
  }
  s->web.Command("clear");
  for (const auto& entry : fs::recursive_directory_iterator(Inst() / "Form"))
    EXPECT_EQ(entry.path().string().find(".download"), std::string::npos) << entry.path();
}

TEST_F(WebEndToEnd, FtpUploadIsRefusedOutsideTheFormFolder) {
  const std::string port = std::to_string(s->ftp.Port());
  // The fields are direction (0 for upload), port, host, user, password, remote path and local
  // path. The local file here lies in the installation folder but not under Form.
  std::string reply = Ask("download 0 " + port + " 127.0.0.1 tester secret /stolen.xml " + (Inst() / "config.xml").string());
  EXPECT_NE(reply.find("result=-1000"), std::string::npos) << reply;
  EXPECT_NE(reply.find("outside the form folder"), std::string::npos) << reply;
  EXPECT_NE(s->ftp.Command("status").find("received=0"), std::string::npos);
  EXPECT_FALSE(fs::exists(Served() / "stolen.xml"));
  // From the form folder it goes.
  reply = Ask("download 0 " + port + " 127.0.0.1 tester secret /Up/a.xml " + (Inst() / "Form" / "Sub" / "a.xml").string());
  EXPECT_NE(reply.find("result=0 "), std::string::npos) << reply;
  EXPECT_EQ(Read(Served() / "Up" / "a.xml"), kOld);
}

TEST_F(WebEndToEnd, HttpsWithACertificateThatFailsVerificationIsRefused) {
  const std::string reply = Ask("download 1 0 https://127.0.0.1:" + std::to_string(s->tls.Port()) + " - - /Form/Sub/a.xml " +
                                (Inst() / "Form" / "Sub" / "a.xml").string());
  // The space after -1 is needed: "result=-1" alone would also match the result=-1000 of a refused
  // upload.
  EXPECT_NE(reply.find("result=-1 "), std::string::npos) << reply;
  EXPECT_NE(reply.find("HTTPS Download Error (WinInet Code: 60): SSL certificate problem"), std::string::npos) << reply;
  EXPECT_NE(reply.find("len=276"), std::string::npos) << reply;
  // The served file holds kNew, so content that got through despite the refusal would show here.
  EXPECT_EQ(Read(Inst() / "Form" / "Sub" / "a.xml"), kOld);
}

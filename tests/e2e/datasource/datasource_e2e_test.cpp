// The data sources end to end, every part but the form a real process on 127.0.0.1: the test
// trading server (Python) reads each request in its format and answers from its reply table, the
// channel manager routes through the socket channel, and this process holds a form with a CAT and
// a JSON data source whose replies fill their output fields. Waits are bounded everywhere.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FeedwellCatImpl.h"
#include "FeedwellJsonImpl.h"
#include "Memory/MemoryImpl.h"
#include "child_process.h"
#include "support/NoProcessLeftBehind.h"
#include "manager_setup.h"
#include "platform/messagebox.h"
#include "platform/win.h"
#include "support/FakeApplication.h"
#include "support/FakeFormCtrl.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The key ends in a NUL byte, appended separately because a string built from a literal stops at
// the first NUL. The server gets it through e2e::Hex, as a command line argument cannot hold a
// NUL, and the manager through e2e::KeyNumbers; both start from this one constant, so the two ends
// agree.
const std::string kKey = std::string("e2e-datasrc-key") + '\0';

// What the server answers, by service: each reply takes the code the request carried.
const char kReplies[] = R"({
  "default": {"kind": "echo"},
  "services": {
    "CATQ": {"kind": "cat", "fields": 1, "records": [[["{0}", "삼성전자", "70000"]], [["1"], ["2"], ["3"]]]},
    "JSONH": {"kind": "json", "form": "horizontal",
              "reply": {"Quote": {"Code": "{In.Code}", "Name": "삼성전자", "Price": 70000}, "Ticks": [{"Price": 1}, {"Price": 2}, {"Price": 3}]}},
    "JSONV": {"kind": "json", "form": "vertical",
              "reply": {"Quote": {"Code": "{In.Code}", "Name": "삼성전자", "Price": 70000}, "Ticks": {"Price": [1, 2, 3]}}},
    "JSONR": {"kind": "json", "form": "raw", "layout": [[1, [6]]],
              "raw": [[1, [[[6, "{0}"], [12, "삼성전자"], [8, "70000"]]]], [0, [[[8, "1"]], [[8, "2"]], [[8, "3"]]]]]},
    "QUOTE": {"kind": "json", "form": "horizontal",
              "reply": {"Quote": {"Code": "{In.Code}", "Name": "삼성전자", "Price": 70000}}},
    "ERROR": {"kind": "error", "text": "server error"}
  }
})";

// Pumps this thread's messages until the test holds or the time is up.
template <class Pred>
bool PumpUntil(Pred done, int ms = 20000) {
  // Each round adds 20 whether or not its wait ran the full time, so ms limits the number of
  // rounds: 20000 allows at most 1000. With ms at 0 the test is evaluated once, without pumping.
  for (int waited = 0; waited < ms && !done(); waited += 20) {
    // A message ends this wait early; the 20 ms limit lets the test be asked again when its
    // condition changes without a message, such as another process opening its window.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    // The queue is emptied before the next wait, which wakes for newly arrived input and may sleep
    // over messages already seen but left behind.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  // Asked once more, so a condition fulfilled by the last round's messages still counts as
  // success.
  return done();
}

// A null field gives an empty list, so a misspelt field name shows up as a failed comparison with
// the expected values and not as a crash.
std::vector<std::string> Values(IField* field) {
  std::vector<std::string> values;
  for (int i = 0; field && i < field->GetCount(); ++i) values.emplace_back(field->GetAtStr(i));
  return values;
}

// Counts the input that reaches a control of the form.
LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The count lives in the window's own user data, which starts at 0, so the test can read it back
  // from the handle alone.
  if (message == WM_KEYDOWN || message == WM_LBUTTONDOWN) SetWindowLongPtr(hwnd, GWLP_USERDATA, GetWindowLongPtr(hwnd, GWLP_USERDATA) + 1);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Gives both sources the same records, so that one set of expectations serves every format. The
// lengths 6, 12 and 8 also stand beside the values in the raw reply of JSONR; change them
// together.
void Define(CFeedwellImpl& ds) {
  CRecordInfo* in = ds.AddRecord("In", 1, FALSE);
  CField* code = ds.AddField(in, "Code", FIELD_STRING);
  code->SetFieldLength(6);
  // The replies echo this code into Quote.Code, which shows that the input really reached the
  // server.
  code->Add("005930");
  CRecordInfo* quote = ds.AddRecord("Quote", 1, TRUE);
  ds.AddField(quote, "Code", FIELD_STRING)->SetFieldLength(6);
  ds.AddField(quote, "Name", FIELD_STRING)->SetFieldLength(12);
  ds.AddField(quote, "Price", FIELD_LONG)->SetFieldLength(8);
  // Ticks starts with no records; the three the expectations ask for can come only from the reply.
  ds.AddField(ds.AddRecord("Ticks", 0, TRUE), "Price", FIELD_LONG)->SetFieldLength(8);
}

// The servers, managers and hosts of these tests all end with them.
auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

// Every test gets its own folder, server and manager, while the form and its two sources live in
// this process. The server must run first because its port goes into the manager's configuration.
class DataSourceEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    m_folder = m_scratch.path();
    fs::create_directories(m_folder / "Log");
    // The process id and test name keep FindWindow from finding the manager of another test or of
    // a parallel run.
    m_title = "BrevantDS-" + std::to_string(getpid()) + "-" + name;
    std::ofstream(m_folder / "replies.json") << kReplies;

    // Port 0 lets the system choose a free port, so parallel runs do not collide; the server then
    // prints the one it got.
    ASSERT_TRUE(m_server.Start({"/usr/bin/python3", std::string(ORVEX_SOURCE_DIR) + "/tools/trading-server/trading_server.py",
                                "--port", "0", "--key", e2e::Hex(kKey), "--replies", (m_folder / "replies.json").string(),
                                "--exit-on-eof", "-q"}));
    // Any line is accepted, so the port has to be the first thing the server prints.
    m_port = m_server.WaitLine([](const std::string&) { return true; });
    ASSERT_FALSE(m_port.empty()) << "the trading server did not start";
    WriteConfiguration();
    ASSERT_TRUE(m_manager.Start({std::string(ORVEX_BIN_DIR) + "/Brevant", "-main", "-run"}, m_folder.string()));
    ASSERT_TRUE(PumpUntil([&] { return FindWindow(nullptr, m_title.c_str()) != nullptr; }, 10000))
        << "the channel manager did not start";

    for (const char* ns : {"Application", "Directory"}) CMemoryImpl::NewNameSpace(ns, FALSE);
    // This process is given the same title that the manager's configuration carries.
    CMemoryImpl::SetValue("Application", "Brevant", m_title.c_str());
    CMemoryImpl::SetValue("Directory", "Log", (m_folder / "Log").string().c_str());
    m_form.SetApplication(&m_app);
    Define(m_cat);
    Define(m_json);
    m_cat.SetName("CatDS");
    m_json.SetName("JsonDS");
    ASSERT_TRUE(m_form.Place(&m_cat, 1001));
    ASSERT_TRUE(m_form.Place(&m_json, 1002));
  }

  void TearDown() override {
    // No window is found when the test has already closed the manager itself; the wait below must
    // then still report the exit status a second time.
    if (HWND manager = FindWindow(nullptr, m_title.c_str())) PostMessage(manager, WM_CLOSE, 0, 0);
    EXPECT_GE(m_manager.WaitExit(15000), 0) << "the channel manager did not end after WM_CLOSE";
    m_server.WriteLine("quit");
    m_server.WaitExit(5000);
  }

  void WriteConfiguration() { e2e::WriteManagerConfiguration(m_folder, m_title, m_port, e2e::KeyNumbers(kKey)); }

  // Sends and pumps until the source is no longer busy.
  bool SendAndWait(CFeedwellSendBase& ds, const char* service) {
    // Widens the name char by char, which is right for ASCII service names only.
    ds.setService(std::u16string(service, service + std::char_traits<char>::length(service)));
    if (!ds.SendAndReceive(0, 0)) return false;
    // True means only that the request has ended: an error reply ends it too, so callers check the
    // error text or the fields. False here means the time ran out.
    return PumpUntil([&] { return !ds.IsBusy(); });
  }

  // Whole lists are compared, so values left over from an earlier reply fail as well: ticks
  // appended to old ones would give six entries, not three.
  void ExpectQuoteFilled(CFeedwellImpl& ds) {
    EXPECT_EQ(Values(ds.GetField("Quote.Code")), std::vector<std::string>{"005930"});
    EXPECT_EQ(Values(ds.GetField("Quote.Name")), std::vector<std::string>{"삼성전자"});
    EXPECT_EQ(Values(ds.GetField("Quote.Price")), std::vector<std::string>{"70000"});
    EXPECT_EQ(Values(ds.GetField("Ticks.Price")), (std::vector<std::string>{"1", "2", "3"}));
  }

  TempFolder m_scratch;  // gone with the test, after the programs that work in it
  fs::path m_folder;
  std::string m_title;
  std::string m_port;
  e2e::ChildProcess m_server;
  e2e::ChildProcess m_manager;
  FakeApplication m_app;
  FakeFormCtrl m_form{400, 300};
  // Declared after the form, the sources are destroyed before the form they are placed on.
  CFeedwellCatImpl m_cat;
  CFeedwellJsonImpl m_json;
};

}  // namespace

TEST_F(DataSourceEndToEnd, CatInputGoesToTheServerAndTheReplyFillsTheOutput) {
  ASSERT_TRUE(SendAndWait(m_cat, "CATQ")) << m_cat.GetLogText();
  EXPECT_EQ(m_cat.GetErrorText(), "");
  ExpectQuoteFilled(m_cat);
}

TEST_F(DataSourceEndToEnd, JsonInEachPacketType) {
  // The same source is used for all three types, one after the other, so each reply must also
  // replace what the last one filled in.
  for (auto [type, service] : {std::pair{u"0", "JSONH"}, std::pair{u"1", "JSONV"}, std::pair{u"2", "JSONR"}}) {
    SCOPED_TRACE(service);
    m_json.setPacketType(type);
    ASSERT_TRUE(SendAndWait(m_json, service)) << m_json.GetLogText();
    EXPECT_EQ(m_json.GetErrorText(), "");
    ExpectQuoteFilled(m_json);
  }
}

TEST_F(DataSourceEndToEnd, ServerErrorReachesTheSourceAsItsErrorText) {
  ASSERT_TRUE(SendAndWait(m_cat, "ERROR"));
  EXPECT_EQ(m_cat.GetErrorText(), "server error");
  EXPECT_EQ(m_cat.GetField("Quote.Code")->GetCount(), 0);
}

TEST_F(DataSourceEndToEnd, SynchronousRequestWaitsAndKeepsInputFromTheForm) {
  WNDCLASS wc{};
  wc.lpfnWndProc = &CountingProc;
  wc.lpszClassName = "E2ECountingChild";
  RegisterClass(&wc);
  HWND child = CreateWindowEx(0, "E2ECountingChild", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, m_form.GetWindow(),
                              nullptr, nullptr, nullptr);
  m_cat.setAsync(u"0");
  m_cat.setService(u"CATQ");
  // Posted before the request, so both messages are already queued when the call starts to wait.
  PostMessage(child, WM_KEYDOWN, 'A', 0);
  PostMessage(child, WM_LBUTTONDOWN, 0, 0);
  // Called directly, since SendAndWait would pump afterwards and hide a reply that came after the
  // return.
  EXPECT_TRUE(m_cat.SendAndReceive(0, 0)) << m_cat.GetLogText();
  // The reply was in before the call returned, and the input aimed at the form was dropped.
  ExpectQuoteFilled(m_cat);
  EXPECT_EQ(GetWindowLongPtr(child, GWLP_USERDATA), 0);
  DestroyWindow(child);
}

TEST_F(DataSourceEndToEnd, WithoutTheChannelManagerTheUserGetsNoChannelManager) {
  PostMessage(FindWindow(nullptr, m_title.c_str()), WM_CLOSE, 0, 0);
  ASSERT_GE(m_manager.WaitExit(15000), 0);
  // The process has ended, but the send must not start until its title can no longer be looked up.
  ASSERT_TRUE(PumpUntil([&] { return FindWindow(nullptr, m_title.c_str()) == nullptr; }, 5000));
  // Queued beforehand because the message box comes up inside the call below.
  orvex::test::PushMessageBoxAnswer(IDOK);
  EXPECT_FALSE(m_json.SendAndReceive(0, 0));
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts(), std::vector<CString>{"No Channel Manager"});
  EXPECT_FALSE(m_json.IsBusy());
}

// The quote screen of the installation in the form host: typing a code and pressing Send asks
// the server through the screen's data source, and the reply names the code.
TEST_F(DataSourceEndToEnd, SampleFormSendsOnTheButtonAndFillsItsEdits) {
  const std::string dist = std::string(ORVEX_SOURCE_DIR) + "/dist";
  std::ofstream config(m_folder / "formhost.xml");
  config << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration>\n"
         << "  <NameSpace Name=\"Application\">\n"
         << "    <Value Key=\"Brevant\">" << m_title << "</Value>\n"
         << "    <Value Key=\"ShowError\">No</Value>\n"
         << "    <Value Key=\"OffLine\">1</Value>\n"
         << "    <Value Key=\"CodePage\">949</Value>\n"
         << "  </NameSpace>\n  <NameSpace Name=\"Directory\">\n";
  for (const char* folder : {"Form", "Data", "Image", "Ini", "I18N"})
    config << "    <Value Key=\"" << folder << "\">" << dist << "/" << folder << "</Value>\n";
  // What the host writes goes to the test's folder, while forms and data are read from the source
  // tree.
  config << "    <Value Key=\"Request\">" << dist << "/Data/Request</Value>\n"
         << "    <Value Key=\"UserData\">" << (m_folder / "UserData").string() << "</Value>\n"
         << "    <Value Key=\"Log\">" << (m_folder / "Log").string() << "</Value>\n"
         << "    <Value Key=\"Bin\">" << ORVEX_BIN_DIR << "</Value>\n"
         << "  </NameSpace>\n  <NameSpace Name=\"File\">\n"
         << "    <Value Key=\"BrushwrightDLL\">Brushwright.dll</Value>\n"
         << "    <Value Key=\"Fennick\">" << dist << "/Bin/Fennick.xml</Value>\n"
         << "  </NameSpace>\n  <NameSpace Name=\"Script_Python\">\n"
         << "    <Value Key=\"ScriptDLL\">Nellwort.dll</Value>\n"
         << "    <Value Key=\"ScriptLanguage\">Python</Value>\n"
         << "    <Value Key=\"ScriptExtension\">py</Value>\n"
         << "  </NameSpace>\n</Configuration>\n";
  // Flushes the configuration to disk before the host is started to read it.
  config.close();
  // The code combo and the Send button are at the places the form's layout gives them.
  std::ofstream(m_folder / "quote.events") << "click 40 19\ntext 005930\nidle\nclick 308 19\n"
                                              "await Status Text \"005930 삼성전자\" 15000\n";
  e2e::ChildProcess host;
  ASSERT_TRUE(host.Start({std::string(ORVEX_BIN_DIR) + "/formhost", dist + "/Form/Quote.xml", "--config",
                          (m_folder / "formhost.xml").string(), "--events", (m_folder / "quote.events").string(),
                          "--png", (m_folder / "Quote.png").string()},
                         m_folder.string()));
  // The limit leaves room for the script's own 15000 ms wait for the status text. Nothing is
  // pumped here, as the host is a process of its own.
  EXPECT_EQ(host.WaitExit(60000), 0) << "the form host did not see the reply on the screen";
  EXPECT_TRUE(fs::exists(m_folder / "Quote.png"));
}

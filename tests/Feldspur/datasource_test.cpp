// The CAT and JSON data sources against a channel-manager stand-in: a window of this process
// with the manager's title that keeps what it is sent and answers when the test says so.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "FeedwellCatImpl.h"
#include "FeedwellJsonImpl.h"
#include "FeldspurPlugIn.h"
#include "Memory/MemoryImpl.h"
#include "child_process.h"
#include "manager_setup.h"
#include "Zellow/CompressImpl.h"
#include "api/BindInfo.h"
#include "api/Bindable.h"
#include "feldspur_test_util.h"
#include "platform/messagebox.h"
#include "platform/session.h"
#include "platform/win.h"
#include "support/NoProcessLeftBehind.h"
#include "support/FakeApplication.h"
#include "support/FakeFormCtrl.h"
#include "support/LogCapture.h"

using namespace feldspur_test;
namespace fs = std::filesystem;

namespace {

// The tests start the test trading server and the channel manager.
auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

constexpr UINT kAnswerLater = WM_USER + 77;

std::vector<BYTE> ReplyBlock(int result, const std::string& body, const char* message = "", int extra = 0) {
  std::vector<BYTE> block(sizeof(ChannelPacketHeader) + body.size() + 1, 0);
  auto* header = reinterpret_cast<ChannelPacketHeader*>(block.data());
  header->result = result;
  header->extra = extra;
  std::strncpy(header->message, message, sizeof header->message - 1);
  std::memcpy(block.data() + sizeof(ChannelPacketHeader), body.data(), body.size());
  return block;
}

LRESULT SendBlock(HWND to, const std::vector<BYTE>& block, ULONG_PTR tag = COPYDATA_CHANNEL_REPLY) {
  COPYDATASTRUCT data{tag, static_cast<DWORD>(block.size()), const_cast<BYTE*>(block.data())};
  return SendMessage(to, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

void Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// The manager stand-in: keeps each request; with an answer set it replies once its own posted
// message comes round (as a channel thread would, later).
class FakeManager {
 public:
  struct Request {
    ULONG_PTR tag;
    HWND from;
    std::string bytes;
  };
  std::vector<Request> requests;
  std::vector<BYTE> answer;  // empty: no answer
  bool refuse = false;       // answers the send with 0, as a manager without the channel does

  explicit FakeManager(const std::string& title) {
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = &FakeManager::Proc;
      wc.lpszClassName = "FeldspurFakeManager";
      return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    m_hWnd = CreateWindowEx(0, "FeldspurFakeManager", title.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr);
    SetWindowLongPtr(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~FakeManager() { DestroyWindow(m_hWnd); }

 private:
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<FakeManager*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (self && message == WM_COPYDATA) {
      const auto* data = reinterpret_cast<COPYDATASTRUCT*>(lParam);
      self->requests.push_back({data->dwData, reinterpret_cast<HWND>(wParam),
                                std::string(static_cast<const char*>(data->lpData), data->cbData)});
      if (self->refuse) return 0;
      if (!self->answer.empty()) PostMessage(hwnd, kAnswerLater, wParam, 0);
      return 1;
    }
    if (self && message == kAnswerLater) {
      SendBlock(reinterpret_cast<HWND>(wParam), self->answer);
      return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  HWND m_hWnd = nullptr;
};

// Counts the input that reaches it.
class InputCounter {
 public:
  int keys = 0;
  int others = 0;
  explicit InputCounter(HWND parent) {
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = &InputCounter::Proc;
      wc.lpszClassName = "FeldspurInputCounter";
      return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    m_hWnd = CreateWindowEx(0, "FeldspurInputCounter", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, nullptr,
                            nullptr, nullptr);
    SetWindowLongPtr(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  HWND hwnd() const { return m_hWnd; }

 private:
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<InputCounter*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (self && (message == WM_KEYDOWN || message == WM_LBUTTONDOWN)) ++self->keys;
    if (self && message == WM_USER + 5) ++self->others;
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  HWND m_hWnd = nullptr;
};

void CountCallback(IFeedwell*, void* data) { ++*static_cast<int*>(data); }

// A form with one data source of each kind: input In (Code), output Out (Code, Price).
class DataSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_title = "FeldspurManager-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    m_logDir = fs::temp_directory_path() / ("feldspur-log-" + std::to_string(getpid()));
    fs::remove_all(m_logDir);
    fs::create_directories(m_logDir);
    for (const char* ns : {"Application", "Directory"}) CMemoryImpl::NewNameSpace(ns, FALSE);
    CMemoryImpl::SetValue("Application", "Brevant", m_title.c_str());
    CMemoryImpl::SetValue("Application", "LogPacket", "No");
    CMemoryImpl::SetValue("Directory", "Log", m_logDir.string().c_str());
    form.SetApplication(&app);
    app.SetCompress(&compress);
    for (CFeedwellSendBase* ds : {static_cast<CFeedwellSendBase*>(&cat), static_cast<CFeedwellSendBase*>(&json)}) {
      CRecordInfo* in = ds->AddRecord("In", 1, FALSE);
      Fill(ds->AddField(in, "Code", FIELD_STRING), {"005930"});
      CRecordInfo* out = ds->AddRecord("Out", 0, TRUE);
      ds->AddField(out, "Code", FIELD_STRING);
      ds->AddField(out, "Price", FIELD_LONG);
    }
    cat.SetName("CatDS");
    json.SetName("JsonDS");
    ASSERT_TRUE(form.Place(&cat, 1001));
    ASSERT_TRUE(form.Place(&json, 1002));
  }
  void TearDown() override {
    orvex::test::ClearMessageBoxAnswers();
    orvex::test::TakeMessageBoxTexts();
    fs::remove_all(m_logDir);
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string m_title;
  fs::path m_logDir;
  FakeApplication app;
  CCompressImpl compress;
  FakeFormCtrl form{400, 300};
  CFeedwellCatImpl cat;
  CFeedwellJsonImpl json;
};

}  // namespace

TEST(FeldspurPlugIn, MakesBothDataSourcesByExactProgId) {
  for (const char* progId : {"Feedwell.Cat.1", "Feedwell.Json.1"}) {
    ITypeImpl* object = CreateFormControl(progId);
    ASSERT_NE(object, nullptr) << progId;
    EXPECT_EQ(object->GetClassName(), progId);
    EXPECT_EQ(object->GetControlType(), TYPE_CONTROL | TYPE_DATASOURCE);
    DestroyFormControl(progId, object);
  }
  EXPECT_EQ(CreateFormControl("feedwell.cat.1"), nullptr);
  EXPECT_EQ(CreateFormControl(nullptr), nullptr);
  DestroyFormControl("Feedwell.Cat.1", nullptr);
}

TEST_F(DataSourceTest, WithoutTheChannelManagerTheUserIsTold) {
  for (CFeedwellSendBase* ds : {static_cast<CFeedwellSendBase*>(&cat), static_cast<CFeedwellSendBase*>(&json)}) {
    int errors = 0;
    ds->AddOnErrorCallBack(&CountCallback, &errors);
    orvex::test::PushMessageBoxAnswer(IDOK);
    EXPECT_FALSE(ds->SendAndReceive(0, 0));
    EXPECT_FALSE(ds->IsBusy());
    EXPECT_EQ(orvex::test::TakeMessageBoxTexts(), std::vector<CString>{"No Channel Manager"});
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(ds->GetErrorText(), "No Channel Manager");
  }
}

TEST_F(DataSourceTest, RequestsThatAreRefusedSendNothing) {
  FakeManager manager(m_title);
  LogCapture log;
  EXPECT_FALSE(cat.SendAndReceive(0, 1));
  EXPECT_EQ(cat.GetLogText(), "No more next data");
  EXPECT_FALSE(json.SendAndReceive(0, -1));
  EXPECT_EQ(json.GetLogText(), "No more next data");

  cat.AddRecord("NoFields", 1, FALSE);
  EXPECT_FALSE(cat.SendAndReceive(0, 0));
  EXPECT_EQ(cat.GetLogText(), "Validation Error");
  EXPECT_TRUE(manager.requests.empty());

  EXPECT_TRUE(json.SendAndReceive(0, 0));
  EXPECT_TRUE(json.IsBusy());
  EXPECT_FALSE(json.SendAndReceive(0, 0));
  EXPECT_EQ(json.GetLogText(), "Busy");
  EXPECT_FALSE(json.SendAndReceive(0, 0));
  EXPECT_EQ(log.Count("Busy"), 1) << "a screen asking again while its request is out is logged once";
  EXPECT_EQ(manager.requests.size(), 1u);

  // While the server is away the requests fail one after the other: still once, until one succeeds.
  const struct {
    std::vector<BYTE> reply;
    int busyLines;
  } rounds[] = {{ReplyBlock(-1, "", "connect fail"), 1}, {ReplyBlock(0, R"({"Out":{"Code":"back"}})"), 2}};
  for (const auto& round : rounds) {
    SendBlock(json.GetHwnd(), round.reply);
    Pump();
    EXPECT_TRUE(json.SendAndReceive(0, 0));
    EXPECT_FALSE(json.SendAndReceive(0, 0));
    EXPECT_EQ(json.GetLogText(), "Busy");
    EXPECT_EQ(log.Count("Busy"), round.busyLines) << log.Text();
  }
}

TEST_F(DataSourceTest, CatRequestGoesOnTheDataChannelAndItsReplyFillsTheOutput) {
  FakeManager manager(m_title);
  int received = 0;
  cat.AddOnReceiveCallBack(&CountCallback, &received);
  cat.setService(u"QUOTE");
  ASSERT_TRUE(cat.SendAndReceive(0, 0));
  ASSERT_EQ(manager.requests.size(), 1u);
  const FakeManager::Request& request = manager.requests[0];
  EXPECT_EQ(request.tag, static_cast<ULONG_PTR>(CHANNEL_DATA));
  EXPECT_EQ(request.from, cat.GetHwnd());
  const BYTE* packet = reinterpret_cast<const BYTE*>(request.bytes.data());
  EXPECT_EQ(BE32(packet + 282), static_cast<std::uint32_t>(HandleToLong(cat.GetHwnd())));
  EXPECT_EQ(Body(packet, static_cast<int>(request.bytes.size())), "000001|005930|");

  EXPECT_EQ(SendBlock(cat.GetHwnd(), ReplyBlock(0, "000002|A|1|B|2|")), TRUE);
  EXPECT_EQ(received, 0) << "the reply is handled once its re-post comes round";
  Pump();
  EXPECT_EQ(received, 1);
  EXPECT_FALSE(cat.IsBusy());
  EXPECT_EQ(Values(cat.GetField("Out.Code")), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Values(cat.GetField("Out.Price")), (std::vector<std::string>{"1", "2"}));
}

TEST_F(DataSourceTest, FailedRepliesAreReportedWithTheirText) {
  FakeManager manager(m_title);
  struct Case {
    CFeedwellSendBase* ds;
    std::vector<BYTE> block;
    const char* text;
  } cases[] = {
      {&cat, ReplyBlock(-1, "", "connect fail"), "connect fail"},
      {&cat, ReplyBlock(0, "000002|A|1|"), "Received data is corrupted"},
      {&cat, ReplyBlock(0, "x", "", 1), "Decompress Error"},
      {&json, ReplyBlock(-1, "", "server error"), "server error"},
      {&json, ReplyBlock(0, "{\"Out\":"), "Received data is corrupted"},
  };
  int errors = 0;
  cat.AddOnErrorCallBack(&CountCallback, &errors);
  json.AddOnErrorCallBack(&CountCallback, &errors);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    errors = 0;
    Fill(c.ds->GetField("Out.Code"), {"stale"});
    c.ds->setAutoClear(u"0");
    ASSERT_TRUE(c.ds->SendAndReceive(0, 0));
    SendBlock(c.ds->GetHwnd(), c.block);
    Pump();
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(c.ds->GetErrorText(), c.text);
    EXPECT_FALSE(c.ds->IsBusy());
    if (c.ds == &cat && CString(c.text) == "Received data is corrupted") {
      EXPECT_EQ(c.ds->GetField("Out.Code")->GetCount(), 0) << "a corrupt reply clears the output";
    }
  }
}

// A screen that asks again from the handler of an answer (a later pick, a push that came while the
// request was out) gets its request out at once: the answered request has ended by then, and the
// close after the handlers leaves the new one out until its own answer.
TEST_F(DataSourceTest, AHandlerOfTheAnswerCanAskAgainAtOnce) {
  FakeManager manager(m_title);
  struct AskAgain {
    CFeedwellSendBase* ds;
    int left = 1;
    bool sent = false;
  };
  const auto askAgain = [](IFeedwell*, void* data) {
    auto* again = static_cast<AskAgain*>(data);
    if (again->left-- > 0) again->sent = again->ds->SendAndReceive(0, 0);
  };
  struct Case {
    CFeedwellSendBase* ds;
    bool error;  // the answer is a failure
    std::vector<BYTE> answer;
  } cases[] = {
      {&cat, false, ReplyBlock(0, "000001|A|1|")},
      {&cat, true, ReplyBlock(-1, "", "connect fail")},
      {&json, false, ReplyBlock(0, R"({"Out":{"Code":["A"],"Price":[1]}})")},
      {&json, true, ReplyBlock(-1, "", "server error")},
  };
  // The callbacks stay with their sources for the whole test.
  std::vector<AskAgain> agains;
  for (const Case& c : cases) agains.push_back({c.ds});
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    AskAgain& again = agains[i];
    SCOPED_TRACE(std::string(c.ds->GetFeedwellName()) + (c.error ? " error" : " reply"));
    LogCapture log;
    manager.requests.clear();
    if (c.error)
      c.ds->AddOnErrorCallBack(askAgain, &again);
    else
      c.ds->AddOnReceiveCallBack(askAgain, &again);
    ASSERT_TRUE(c.ds->SendAndReceive(0, 0));
    SendBlock(c.ds->GetHwnd(), c.answer);
    Pump();
    EXPECT_TRUE(again.sent) << c.ds->GetLogText().GetString();
    EXPECT_EQ(manager.requests.size(), 2u);
    EXPECT_TRUE(c.ds->IsBusy()) << "the request asked from the handler is out";
    EXPECT_EQ(log.Count("Busy"), 0) << log.Text();
    // Its answer ends it; the handler asks no more.
    SendBlock(c.ds->GetHwnd(), c.answer);
    Pump();
    EXPECT_FALSE(c.ds->IsBusy());
    EXPECT_EQ(manager.requests.size(), 2u);
  }
}

TEST_F(DataSourceTest, CompressedCatReplyIsReadDecompressed) {
  FakeManager manager(m_title);
  const std::string plain = "000001|Z|9|";
  char* packed = nullptr;
  int packedLength = 0;
  ASSERT_TRUE(compress.Compress(&packed, &packedLength, plain.data(), static_cast<int>(plain.size())));
  ASSERT_TRUE(cat.SendAndReceive(0, 0));
  SendBlock(cat.GetHwnd(), ReplyBlock(0, std::string(packed, packedLength), "", 1));
  std::free(packed);
  Pump();
  EXPECT_EQ(Values(cat.GetField("Out.Code")), std::vector<std::string>{"Z"});
}

TEST_F(DataSourceTest, JsonReplyIsReadInsideTheCopyDataMessage) {
  FakeManager manager(m_title);
  json.setPacketType(u"1");
  ASSERT_TRUE(json.SendAndReceive(0, 0));
  EXPECT_EQ(Body(reinterpret_cast<const BYTE*>(manager.requests[0].bytes.data()),
                 static_cast<int>(manager.requests[0].bytes.size())),
            R"({"In":{"Code":"005930"}})");
  SendBlock(json.GetHwnd(), ReplyBlock(0, R"({"Out":{"Code":["A"],"Price":[5]}})"));
  EXPECT_FALSE(json.IsBusy());
  EXPECT_EQ(Values(json.GetField("Out.Price")), std::vector<std::string>{"5"});
}

TEST_F(DataSourceTest, AReplyWithNoRequestOutstandingIsDropped) {
  LogCapture log;
  SendBlock(json.GetHwnd(), ReplyBlock(0, R"({"Out":{"Code":"A"}})"));
  EXPECT_EQ(json.GetField("Out.Code")->GetCount(), 0);
  EXPECT_TRUE(log.Contains("reply without a request"));
  SendBlock(json.GetHwnd(), std::vector<BYTE>(10, 0));
  EXPECT_TRUE(log.Contains("reply of 10 bytes dropped"));
}

// Another program of the user answers first, with a well-made reply: only the manager's process
// that the request went to is heard.
TEST_F(DataSourceTest, RepliesAreTakenOnlyFromTheManagersProcess) {
  FakeManager manager(m_title);
  LogCapture log;
  ASSERT_TRUE(cat.SendAndReceive(0, 0));
  ASSERT_TRUE(json.SendAndReceive(0, 0));
  const struct {
    CFeedwellSendBase* ds;
    std::vector<BYTE> block;
  } replies[] = {{&cat, ReplyBlock(0, "000001|X|6|")}, {&json, ReplyBlock(0, R"({"Out":{"Code":"X"}})")}};
  for (const auto& reply : replies) {
    e2e::ChildProcess foreign;
    ASSERT_TRUE(foreign.Start({"/usr/bin/python3", std::string(ORVEX_SOURCE_DIR) + "/tests/platform/win/foreign_client.py",
                               "copydata", orvex::session::Directory().GetString(),
                               std::to_string(HandleToULong(reply.ds->GetHwnd())),
                               std::to_string(COPYDATA_CHANNEL_REPLY), e2e::Hex(std::string(reply.block.begin(), reply.block.end()))}));
    for (int i = 0; i < 1000 && foreign.Running(); ++i) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      Pump();
    }
    EXPECT_EQ(foreign.WaitExit(5000), 0);
    EXPECT_EQ(foreign.WaitLine([](const std::string&) { return true; }), "0 0") << "delivered, and answered 0";
  }
  Pump();
  EXPECT_TRUE(cat.IsBusy());
  EXPECT_TRUE(json.IsBusy());
  EXPECT_EQ(cat.GetField("Out.Code")->GetCount(), 0);
  EXPECT_EQ(json.GetField("Out.Code")->GetCount(), 0);
  EXPECT_TRUE(log.Contains("reply from process"));

  SendBlock(json.GetHwnd(), replies[1].block);
  EXPECT_EQ(Values(json.GetField("Out.Code")), std::vector<std::string>{"X"});
}

TEST_F(DataSourceTest, SynchronousRequestWaitsAndHoldsBackInputToTheForm) {
  FakeManager manager(m_title);
  manager.answer = ReplyBlock(0, "000001|S|7|");
  InputCounter child(form.GetWindow());
  cat.setAsync(u"0");
  // Queued before the wait: the key is input for the form's control, the other message is not.
  PostMessage(child.hwnd(), WM_KEYDOWN, 'A', 0);
  PostMessage(child.hwnd(), WM_USER + 5, 0, 0);
  EXPECT_TRUE(cat.SendAndReceive(0, 0));
  EXPECT_EQ(Values(cat.GetField("Out.Code")), std::vector<std::string>{"S"}) << "filled before the call returned";
  EXPECT_EQ(child.keys, 0);
  EXPECT_EQ(child.others, 1);
  EXPECT_FALSE(cat.IsBusy());
}

// A synchronous request that times out fails through the error event, and its reply, when it
// comes after all, is still handled; a reply nobody waits for is not.
TEST_F(DataSourceTest, SynchronousRequestTimesOutAndItsLateReplyIsStillHandled) {
  FakeManager manager(m_title);
  const struct {
    CFeedwellSendBase* ds;
    std::vector<BYTE> late;
  } cases[] = {{&cat, ReplyBlock(0, "000001|late|1|")}, {&json, ReplyBlock(0, R"({"Out":{"Code":"late"}})")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ds->GetClassName().c_str());
    int errors = 0, received = 0;
    c.ds->AddOnErrorCallBack(&CountCallback, &errors);
    c.ds->AddOnReceiveCallBack(&CountCallback, &received);
    c.ds->setShowLogMessage(u"1");
    c.ds->setAsync(u"0");
    c.ds->SetWaitMs(30);
    form.m_logMessages.clear();
    EXPECT_FALSE(c.ds->SendAndReceive(0, 0));
    EXPECT_EQ(c.ds->GetLogText(), "Wait Time Out");
    EXPECT_FALSE(c.ds->IsBusy());
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(c.ds->GetErrorText(), "Wait Time Out");
    EXPECT_EQ(form.m_logMessages, std::vector<CString>{"Wait Time Out"});

    SendBlock(c.ds->GetHwnd(), c.late);
    Pump();
    EXPECT_EQ(received, 1);
    EXPECT_EQ(Values(c.ds->GetField("Out.Code")), std::vector<std::string>{"late"});

    LogCapture log;
    SendBlock(c.ds->GetHwnd(), c.late);
    Pump();
    EXPECT_EQ(received, 1) << "only the one reply owed is taken";
    EXPECT_TRUE(log.Contains("reply without a request"));
  }
}

// A request the manager does not take (no such channel, or it is closing) will get no reply: it
// fails at once, and the source is free for the next one.
TEST_F(DataSourceTest, ARequestTheManagerDoesNotTakeFailsAtOnce) {
  FakeManager manager(m_title);
  manager.refuse = true;
  json.setAsync(u"0");
  for (CFeedwellSendBase* ds : {static_cast<CFeedwellSendBase*>(&cat), static_cast<CFeedwellSendBase*>(&json)}) {
    int errors = 0;
    ds->AddOnErrorCallBack(&CountCallback, &errors);
    EXPECT_FALSE(ds->SendAndReceive(0, 0));
    EXPECT_EQ(ds->GetLogText(), "The channel manager did not take the request");
    EXPECT_EQ(ds->GetErrorText(), "The channel manager did not take the request");
    EXPECT_EQ(errors, 1) << "the form is told";
    EXPECT_FALSE(ds->IsBusy());
  }
  EXPECT_EQ(manager.requests.size(), 2u);
}

// The screen learns that the reply did not come: the error event and its message line.
TEST_F(DataSourceTest, AnAsynchronousRequestWhoseReplyIsLostFailsAfterTheWait) {
  FakeManager manager(m_title);
  int errors = 0;
  cat.AddOnErrorCallBack(&CountCallback, &errors);
  cat.setShowLogMessage(u"1");
  cat.SetWaitMs(20);
  LogCapture log;
  ASSERT_TRUE(cat.SendAndReceive(0, 0));
  ASSERT_TRUE(cat.IsBusy());
  for (int i = 0; i < 200 && cat.IsBusy(); ++i) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Pump();
  }
  EXPECT_FALSE(cat.IsBusy());
  EXPECT_EQ(cat.GetLogText(), "Wait Time Out");
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(cat.GetErrorText(), "Wait Time Out");
  EXPECT_EQ(form.m_logMessages, std::vector<CString>{"Wait Time Out"});
  EXPECT_TRUE(cat.SendAndReceive(0, 0)) << "the next request goes out";
}

TEST_F(DataSourceTest, PacketLogsFollowLogPacketAndMaskSecrets) {
  FakeManager manager(m_title);
  IField* code = cat.GetField("In.Code");
  code->SetSecret(1);
  CMemoryImpl::SetValue("Application", "LogPacket", "yes");
  ASSERT_TRUE(cat.SendAndReceive(0, 0));
  // The log holds what follows the channel header: the frame head, then the body.
  EXPECT_EQ(Read(m_logDir / "CatDS_inbuf.xml").substr(36), "000001|******|");
  EXPECT_EQ(Values(code), std::vector<std::string>{"005930"}) << "the field keeps its value";
  EXPECT_EQ(Body(reinterpret_cast<const BYTE*>(manager.requests[0].bytes.data()),
                 static_cast<int>(manager.requests[0].bytes.size())),
            "000001|005930|")
      << "the server still gets it";
  SendBlock(cat.GetHwnd(), ReplyBlock(0, "000000|"));
  Pump();
  EXPECT_EQ(Read(m_logDir / "CatDS_outbuf.xml"), "000000|");

  ASSERT_TRUE(json.SendAndReceive(0, 0));
  EXPECT_EQ(Read(m_logDir / "inbuf.xml").substr(36), R"({"In":{"Code":"005930"}})");

  fs::remove_all(m_logDir);
  fs::create_directories(m_logDir);
  CMemoryImpl::SetValue("Application", "LogPacket", "Yess");
  SendBlock(json.GetHwnd(), ReplyBlock(0, "{}"));
  ASSERT_TRUE(cat.SendAndReceive(0, 0));
  EXPECT_TRUE(fs::is_empty(m_logDir));
}

// Data no longer live stays on screen (greyed) while a new request is out, and the reply then
// replaces it rather than adding to it.
TEST_F(DataSourceTest, StaleDataStaysUntilTheReplyReplacesIt) {
  FakeManager manager(m_title);
  json.setPacketType(u"1");
  struct Case {
    CFeedwellSendBase* ds;
    std::vector<BYTE> first;
    std::vector<BYTE> fresh;
  } cases[] = {{&cat, ReplyBlock(0, "000002|A|1|B|2|"), ReplyBlock(0, "000001|C|3|")},
               {&json, ReplyBlock(0, R"({"Out":{"Code":["A","B"],"Price":[1,2]}})"),
                ReplyBlock(0, R"({"Out":{"Code":["C"],"Price":[3]}})")}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.ds->GetClassName().c_str());
    ASSERT_TRUE(c.ds->SendAndReceive(0, 0));
    SendBlock(c.ds->GetHwnd(), c.first);
    Pump();
    c.ds->SetStale(1);
    ASSERT_TRUE(c.ds->SendAndReceive(0, 0));
    EXPECT_EQ(Values(c.ds->GetField("Out.Code")), (std::vector<std::string>{"A", "B"}));
    SendBlock(c.ds->GetHwnd(), c.fresh);
    Pump();
    EXPECT_EQ(Values(c.ds->GetField("Out.Code")), std::vector<std::string>{"C"});
    EXPECT_EQ(Values(c.ds->GetField("Out.Price")), std::vector<std::string>{"3"});
    EXPECT_FALSE(c.ds->IsStale());
  }
}

// The same request asked again (a board refreshed on a timer) leaves its answer on screen for the
// round trip, so that a click on it meanwhile still finds the rows; the reply then replaces the
// rows. A request for another code empties the output at once.
TEST_F(DataSourceTest, AskingAgainForTheSameKeepsTheAnswerUntilTheReplyReplacesIt) {
  FakeManager manager(m_title);
  json.setPacketType(u"1");
  for (CFeedwellSendBase* ds : {static_cast<CFeedwellSendBase*>(&cat), static_cast<CFeedwellSendBase*>(&json)}) {
    SCOPED_TRACE(ds->GetClassName().c_str());
    const bool isCat = ds == &cat;
    const auto reply = [&](const char* cat2, const char* json2) { return ReplyBlock(0, isCat ? cat2 : json2); };
    ASSERT_TRUE(ds->SendAndReceive(0, 0));
    SendBlock(ds->GetHwnd(), reply("000002|A|1|B|2|", R"({"Out":{"Code":["A","B"],"Price":[1,2]}})"));
    Pump();
    ASSERT_TRUE(ds->SendAndReceive(0, 0));
    EXPECT_EQ(Values(ds->GetField("Out.Code")), (std::vector<std::string>{"A", "B"})) << "the refresh blanked it";
    SendBlock(ds->GetHwnd(), reply("000001|C|3|", R"({"Out":{"Code":["C"],"Price":[3]}})"));
    Pump();
    EXPECT_EQ(Values(ds->GetField("Out.Code")), std::vector<std::string>{"C"});
    EXPECT_EQ(Values(ds->GetField("Out.Price")), std::vector<std::string>{"3"});

    Fill(ds->GetField("In.Code"), {"000660"});
    ASSERT_TRUE(ds->SendAndReceive(0, 0));
    EXPECT_TRUE(Values(ds->GetField("Out.Code")).empty()) << "another code's request kept the old answer";
    SendBlock(ds->GetHwnd(), reply("000001|D|4|", R"({"Out":{"Code":["D"],"Price":[4]}})"));
    Pump();
    EXPECT_EQ(Values(ds->GetField("Out.Code")), std::vector<std::string>{"D"});
    Fill(ds->GetField("In.Code"), {"005930"});
  }
}

namespace {

// A control on the form bound to one field of a source (the window it would grey is `shownIn`'s).
class BoundControl : public IBindable {
 public:
  BoundControl(CCtrlBase* shownIn, IField* field) : m_shownIn(shownIn), m_field(field) {}
  virtual ~BoundControl() = default;
  void SetFeedwell(IFeedwell*) override {}
  int GetBindables(CBindInfo& info) override {
    info.m_pCtrl = m_shownIn;
    info.m_arrNames.Add("Text");
    info.m_arrFields.Add(m_field);
    return 1;
  }
  int SetBind(IFeedwell*) override { return 0; }
  int SetBind(const char*, IField*) override { return 0; }
  IField* GetBind(const char*) override { return m_field; }
  int DeleteBind(IFeedwell* source) override {
    source->Subscribe(this, 0);
    return 1;
  }
  int DeleteBind(IField*) override { return 0; }
  int DeleteBind(const char*) override { return 0; }
  int UpdateBinded() override { return 1; }
  int UpdateRealBinded(int) override { return 1; }
  int IsNeedUpdate() override { return 1; }
  void BeforeUpdate() override {}

 private:
  CCtrlBase* m_shownIn;
  IField* m_field;
};

}  // namespace

// When the connection is back, a source asks again only for out-of-date data a control shows:
// never for output nothing shows (an order's reply), nor while its own request is still out, nor
// when it never asked (a balance whose password was never given).
TEST_F(DataSourceTest, OnlyOutOfDateDataOnScreenIsAskedForAgain) {
  FakeManager manager(m_title);
  manager.answer = ReplyBlock(0, R"({"Out":{"Price":[1]}})");
  const struct {
    const char* what;
    const char* bound;  // the field a control shows, or null for none
    bool stale;
    bool asked;  // a request was answered before
    bool busy;
    int asks;
  } cases[] = {
      {"greyed output", "Out.Price", true, true, false, 1},
      {"live output", "Out.Price", false, true, false, 0},
      {"only the input shown", "In.Code", true, true, false, 0},
      {"nothing shown", nullptr, true, true, false, 0},
      {"its request still out", "Out.Price", true, true, true, 0},
      {"never asked", "Out.Price", true, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CFeedwellJsonImpl ds;
    ds.SetName("AskDS");
    Fill(ds.AddField(ds.AddRecord("In", 1, FALSE), "Code", FIELD_STRING), {"005930"});
    ds.AddField(ds.AddRecord("Out", 1, TRUE), "Price", FIELD_LONG);
    ASSERT_TRUE(form.Place(&ds, 1003));
    BoundControl control(&cat, c.bound ? ds.GetField(c.bound) : nullptr);
    if (c.bound) ds.Subscribe(&control, 1);
    if (c.asked) {
      ASSERT_TRUE(ds.SendAndReceive(0, 0));
      Pump();
      ASSERT_FALSE(ds.IsBusy());
    }
    if (c.busy) ASSERT_TRUE(ds.SendAndReceive(0, 0));
    ds.SetStale(c.stale ? 1 : 0);
    const std::size_t before = manager.requests.size();
    EXPECT_EQ(ds.AskAgainIfStale(), c.asks);
    EXPECT_EQ(manager.requests.size() - before, static_cast<std::size_t>(c.asks));
    // What never came from the server is not out of date: its controls are not greyed any more.
    if (!c.asked) EXPECT_FALSE(ds.IsStale());
    Pump();
    if (c.bound) ds.Subscribe(&control, 0);
  }
}

// The request asked again carries the inputs of the last request, not inputs the screen set
// since without asking; those are the screen's again afterwards. A definition loaded since the
// request (a script setting DefFile) replaces the fields: the inputs go to the new ones by name.
TEST_F(DataSourceTest, AskingAgainUsesTheInputsOfTheLastRequest) {
  for (const bool reloaded : {false, true}) {
    SCOPED_TRACE(reloaded ? "definition loaded again" : "same definition");
    FakeManager manager(m_title);
    json.setPacketType(u"0");
    auto control = std::make_unique<BoundControl>(&cat, json.GetField("Out.Price"));
    json.Subscribe(control.get(), 1);
    ASSERT_TRUE(json.SendAndReceive(0, 0));
    SendBlock(json.GetHwnd(), ReplyBlock(0, R"({"Out":{"Code":["005930"],"Price":[1]}})"));
    Pump();
    if (reloaded) {
      json.RemoveAllRecords();
      Fill(json.AddField(json.AddRecord("In", 1, FALSE), "Code", FIELD_STRING), {"005930"});
      CRecordInfo* out = json.AddRecord("Out", 0, TRUE);
      json.AddField(out, "Code", FIELD_STRING);
      Fill(json.AddField(out, "Price", FIELD_LONG), {"1"});
      control = std::make_unique<BoundControl>(&cat, json.GetField("Out.Price"));
      json.Subscribe(control.get(), 1);
    }
    Fill(json.GetField("In.Code"), {""});
    json.SetStale(1);
    ASSERT_EQ(json.AskAgainIfStale(), 1);
    ASSERT_EQ(manager.requests.size(), 2u);
    EXPECT_EQ(manager.requests[0].bytes.substr(sizeof(ChannelPacketHeader)),
              manager.requests[1].bytes.substr(sizeof(ChannelPacketHeader)));
    EXPECT_EQ(Values(json.GetField("In.Code")), std::vector<std::string>{""});
    SendBlock(json.GetHwnd(), ReplyBlock(0, R"({"Out":{"Code":["005930"],"Price":[1]}})"));
    Pump();
    json.Subscribe(control.get(), 0);
    Fill(json.GetField("In.Code"), {"005930"});
  }
}

// The XML data source on a form, against a channel-manager stand-in of this process: what it
// sends, what the replies do to its fields and error, the synchronous wait, the refusals, and
// the packet logs it writes only when asked.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include "HalvrinTcp.h"
#include "Memory/MemoryImpl.h"
#include "RecordInfo.h"
#include "halvrin_test_util.h"
#include "platform/messagebox.h"
#include "platform/win.h"
#include "support/FakeFormCtrl.h"
#include "support/LogCapture.h"

// Runs one CHalvrinTcp, placed on a fake form, through request and reply cycles without a second
// thread. SetUp stores a window title in the configuration; a FakeManager built with that title
// can be found by SendAndReceive, and without one the request is refused. Requests arrive there as
// WM_COPYDATA and are kept for inspection. Replies go back the same way, either sent by the test
// itself with SendBlock or posted by a manager whose answer is set. The received and errors
// counters show which callback ran.
extern "C" ITypeImpl* CreateFormControl(const char* progId);
extern "C" void DestroyFormControl(const char* progId, ITypeImpl* object);

using namespace halvrin_test;

namespace {

// Posted by the manager to itself, so the reply leaves only after the WM_COPYDATA call that
// brought the request has returned to its sender.
constexpr UINT kAnswerLater = WM_USER + 77;

// A reply is the header, the body and one zero byte. The block starts zero-filled, which supplies
// that last byte and leaves the header fields not set here at zero.
std::vector<BYTE> ReplyBlock(int result, const std::string& body, const char* message = "") {
  std::vector<BYTE> block(sizeof(ChannelPacketHeader) + body.size() + 1, 0);
  auto* header = reinterpret_cast<ChannelPacketHeader*>(block.data());
  header->result = result;
  // strncpy adds no terminator when the text fills the space, so the copy stops one byte short and
  // the zero already there ends the message.
  std::strncpy(header->message, message, sizeof header->message - 1);
  std::memcpy(block.data() + sizeof(ChannelPacketHeader), body.data(), body.size());
  return block;
}

// SendMessage returns only when the target's window procedure has finished, so a test can check
// the outcome on the next line and the block need not outlive the call.
LRESULT SendBlock(HWND to, const std::vector<BYTE>& block) {
  COPYDATASTRUCT data{COPYDATA_CHANNEL_REPLY, static_cast<DWORD>(block.size()), const_cast<BYTE*>(block.data())};
  return SendMessage(to, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

// Delivers what is queued and returns as soon as the queue is empty. It does not wait, so a caller
// that expects a timer or a later message has to wait and call it again.
void Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// Keeps each request; with an answer set it replies once its own posted message comes round.
class FakeManager {
 public:
  struct Request {
    ULONG_PTR tag;
    HWND from;
    // A copy, because the memory behind WM_COPYDATA is valid only while that message is being
    // handled.
    std::string bytes;
  };
  std::vector<Request> requests;
  // While this is empty the manager only records requests, and the test sends the reply itself.
  std::vector<BYTE> answer;
  // Runs just before the reply goes out, which during a synchronous request is while the sender is
  // still waiting.
  std::function<void()> beforeAnswer;

  explicit FakeManager(const std::string& title) {
    // Window class names are unique in a process and several tests build a manager, so the static
    // registers the class once.
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = &FakeManager::Proc;
      wc.lpszClassName = "HalvrinFakeManager";
      return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    m_hWnd = CreateWindowEx(0, "HalvrinFakeManager", title.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr);
    // Set only after creation: messages that arrive during CreateWindowEx find a null pointer, and
    // Proc passes them to DefWindowProc.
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
      // The requester's window travels along in wParam, since that is where the later message has
      // to send the answer.
      if (!self->answer.empty()) PostMessage(hwnd, kAnswerLater, wParam, 0);
      return 1;
    }
    if (self && message == kAnswerLater) {
      if (self->beforeAnswer) self->beforeAnswer();
      SendBlock(reinterpret_cast<HWND>(wParam), self->answer);
      return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  HWND m_hWnd = nullptr;
};

void Count(IFeedwell*, void* data) { ++*static_cast<int*>(data); }

// Counts key and left-button presses in the window's own user data, which starts at zero and can
// be read from outside with GetWindowLongPtr.
LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_LBUTTONDOWN)
    SetWindowLongPtr(hwnd, GWLP_USERDATA, GetWindowLongPtr(hwnd, GWLP_USERDATA) + 1);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class DataSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side from finding each other's manager.
    m_title = "HalvrinManager-" + std::to_string(getpid());
    m_logDir = fs::absolute("halvrin-log");
    fs::create_directories(m_logDir);
    CMemoryImpl::SetValue("Application", "Brevant", m_title.c_str());
    CMemoryImpl::SetValue("Application", "LogPacket", "No");
    CMemoryImpl::SetValue("Directory", "Log", m_logDir.c_str());
    CMemoryImpl::SetValue("WebService", "SeedKey", kSeedKeyText);
    form.SetApplication(&app);
    // The record added with FALSE supplies the arguments of the request; the one added with TRUE
    // below is filled from the reply.
    CRecordInfo* in = ds.AddRecord("In", 1, FALSE);
    ds.AddField(in, "Code", FIELD_STRING)->Add("005930");
    CField* password = ds.AddField(in, "Password", FIELD_STRING);
    password->Add("s3cret");
    // Secret values are masked in the packet log but still travel in the request.
    password->SetSecret(1);
    CRecordInfo* out = ds.AddRecord("Quote", 0, TRUE);
    ds.AddField(out, "Price", FIELD_STRING);
    ds.SetName("XmlDS");
    ds.setURL(u"http://svc/quote");
    ds.setMethod(u"GetQuote");
    ds.AddOnReceiveCallBack(&Count, &received);
    ds.AddOnErrorCallBack(&Count, &errors);
    ASSERT_TRUE(form.Place(&ds, 1001));
  }
  void TearDown() override {
    // Queued answers and collected texts live outside the fixture, so they are emptied here to
    // keep one test from seeing another's.
    orvex::test::ClearMessageBoxAnswers();
    orvex::test::TakeMessageBoxTexts();
    fs::remove_all(m_logDir);
  }
  // Cuts the header off the front and the zero byte off the end of the latest request. At least
  // one request must have arrived, because back() on an empty vector is undefined.
  std::string RequestText(const FakeManager& manager) const {
    const std::string& bytes = manager.requests.back().bytes;
    return bytes.substr(sizeof(ChannelPacketHeader), bytes.size() - sizeof(ChannelPacketHeader) - 1);
  }

  std::string m_title;
  fs::path m_logDir;
  SeedApplication app;
  FakeFormCtrl form{400, 300};
  // Declared after app and form, so it is destroyed before them, while the application and form it
  // was attached to still exist.
  CHalvrinTcp ds;
  int received = 0;
  int errors = 0;
};

}  // namespace

// ProgIDs are matched with case: the lower-case spelling of the same name makes nothing and is
// logged. The object goes back through the library's own destroy function under the ProgID that
// made it.
TEST(HalvrinPlugIn, MakesOnlyTheXmlDataSource) {
  ITypeImpl* object = CreateFormControl("Halvrin.ProtocolBuf.1");
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetClassName(), "Halvrin.ProtocolBuf.1");
  EXPECT_EQ(object->GetControlType(), TYPE_CONTROL | TYPE_DATASOURCE);
  DestroyFormControl("Halvrin.ProtocolBuf.1", object);
  LogCapture log;
  EXPECT_EQ(CreateFormControl("halvrin.protocolbuf.1"), nullptr);
  EXPECT_NE(log.Text().find("Unknown Control halvrin.protocolbuf.1"), std::string::npos);
}

TEST_F(DataSourceTest, PropertiesOfTheScriptSurface) {
  struct Case {
    const char* property;
    const char16_t* value;
    const char* text;
  } cases[] = {{"URL", u"http://x/y", "http://x/y"}, {"Method", u"Get", "Get"}, {"NameSpace", u"urn:q", "urn:q"},
               {"QueryType", u"2", "2"},           {"EnCrypt", u"0", "0"},     {"Async", u"0", "0"}};
  for (const Case& c : cases) {
    CTypeInfo* info = ds.GetTypeInfo(c.property);
    ASSERT_NE(info, nullptr) << c.property;
    EXPECT_TRUE(info->setPropAsString(&ds, c.value)) << c.property;
    EXPECT_EQ(info->GetPropText(&ds), c.text) << c.property;
  }
  EXPECT_EQ(ds.GetWindowTextLength(), 5);  // "DSQVP"
}

// The source stays busy from the accepted request until its reply. That state decides whether a
// reply is used: the first one fills Price and calls back, while the second finds the source idle
// and changes nothing.
TEST_F(DataSourceTest, RequestGoesOnTheDataChannelAndA200ReplyFillsTheRecord) {
  FakeManager manager(m_title);
  ds.setEnCrypt(u"0");
  ASSERT_TRUE(ds.SendAndReceive(0, 0)) << ds.GetLogText();
  ASSERT_EQ(manager.requests.size(), 1u);
  EXPECT_EQ(manager.requests[0].tag, static_cast<ULONG_PTR>(CHANNEL_DATA));
  EXPECT_EQ(manager.requests[0].from, ds.GetHwnd());
  EXPECT_NE(RequestText(manager).find("<field name=\"Code\">005930</field>"), std::string::npos);
  EXPECT_TRUE(ds.IsBusy());

  SendBlock(ds.GetHwnd(), ReplyBlock(200, "<Quote><Price>100</Price><Price>200</Price></Quote>"));
  EXPECT_EQ(received, 1) << "handled inside the message";
  EXPECT_FALSE(ds.IsBusy());
  EXPECT_EQ(Values(ds.GetField("Quote.Price")), (std::vector<std::string>{"100", "200"}));
  EXPECT_EQ(ds.GetErrorCode(), 0u);
  // A reply nobody waits for is dropped.
  SendBlock(ds.GetHwnd(), ReplyBlock(200, "<Quote><Price>300</Price></Quote>"));
  EXPECT_EQ(received, 1);
}

// Data no longer live stays on screen (greyed) while a new request is out, and the reply then
// replaces it rather than adding to it.
TEST_F(DataSourceTest, StaleDataStaysUntilTheReplyReplacesIt) {
  FakeManager manager(m_title);
  ds.setEnCrypt(u"0");
  ASSERT_TRUE(ds.SendAndReceive(0, 0));
  SendBlock(ds.GetHwnd(), ReplyBlock(200, "<Quote><Price>1</Price></Quote>"));
  ds.SetStale(1);
  ASSERT_TRUE(ds.SendAndReceive(0, 0));
  EXPECT_EQ(Values(ds.GetField("Quote.Price")), std::vector<std::string>{"1"});
  SendBlock(ds.GetHwnd(), ReplyBlock(200, "<Quote><Price>2</Price></Quote>"));
  // The result is 2 alone, not 1 followed by 2: the old value goes when the new reply is taken in,
  // not when the request is sent.
  EXPECT_EQ(Values(ds.GetField("Quote.Price")), std::vector<std::string>{"2"});
  EXPECT_FALSE(ds.IsStale());
}

// The code comes from the header even when the failure lies in the body, as with the unparsable
// 200. For -1 the text comes from the header's message, for 500 from the fault element in the
// body.
TEST_F(DataSourceTest, RepliesOtherThanAGood200AreErrorsWithTheirText) {
  FakeManager manager(m_title);
  struct Case {
    std::vector<BYTE> block;
    int code;
    const char* text;
  } cases[] = {
      {ReplyBlock(500, "<f><a><b><c><errorMsg>no such code</errorMsg></c></b></a></f>"), 500, "no such code"},
      {ReplyBlock(404, "<html>not found</html>"), 404, ""},
      {ReplyBlock(200, "not xml"), 200, "xml parsing error"},
      {ReplyBlock(-1, "", "Couldn't connect to server"), -1, "Couldn't connect to server"},
  };
  for (const Case& c : cases) {
    // Each round relies on the one before having ended the wait; a source still busy would refuse
    // this request.
    ASSERT_TRUE(ds.SendAndReceive(0, 0));
    SendBlock(ds.GetHwnd(), c.block);
    EXPECT_EQ(static_cast<int>(ds.GetErrorCode()), c.code);
    EXPECT_EQ(ds.GetErrorText(), c.text);
    EXPECT_FALSE(ds.IsBusy());
  }
  EXPECT_EQ(errors, 4);
  EXPECT_EQ(received, 0);
}

TEST_F(DataSourceTest, RefusedRequestsSendNothing) {
  // Queued beforehand so that the message box about the absent manager is answered without a user.
  orvex::test::PushMessageBoxAnswer(IDOK);
  EXPECT_FALSE(ds.SendAndReceive(0, 0));
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts(), std::vector<CString>{"No Channel Manager"});
  EXPECT_FALSE(ds.IsBusy());

  FakeManager manager(m_title);
  // The second argument asks for further data, and no reply has yet announced that there is more.
  EXPECT_FALSE(ds.SendAndReceive(0, 1));
  EXPECT_EQ(ds.GetLogText(), "No more next data");
  // Seed without a key: no request at all rather than one in the clear.
  CMemoryImpl::SetValue("WebService", "SeedKey", "");
  EXPECT_FALSE(ds.SendAndReceive(0, 0));
  EXPECT_EQ(ds.GetLogText(), "Validation Error");
  CMemoryImpl::SetValue("WebService", "SeedKey", kSeedKeyText);
  // With the key restored this request is accepted and stays unanswered, so the next is refused as
  // busy. The manager has therefore seen exactly one.
  ASSERT_TRUE(ds.SendAndReceive(0, 0));
  EXPECT_FALSE(ds.SendAndReceive(0, 0));
  EXPECT_EQ(ds.GetLogText(), "Busy");
  EXPECT_EQ(manager.requests.size(), 1u);
}

TEST_F(DataSourceTest, UnansweredRequestTimesOut) {
  FakeManager manager(m_title);
  ds.SetWaitMs(50);
  ASSERT_TRUE(ds.SendAndReceive(0, 0));
  ASSERT_TRUE(ds.IsBusy());
  // Bounds the test at about two seconds (100 rounds of 20 ms) against a wait of 50 ms. The
  // timeout is noticed only when messages are dispatched, hence the Pump in each round.
  for (int i = 0; i < 100 && ds.IsBusy(); ++i) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    Pump();
  }
  EXPECT_FALSE(ds.IsBusy());
  EXPECT_EQ(ds.GetLogText(), "Wait Time Out");
}

TEST_F(DataSourceTest, SynchronousRequestWaitsAndHoldsOffTheFormsInput) {
  FakeManager manager(m_title);
  WNDCLASS wc{};
  wc.lpfnWndProc = &CountingProc;
  wc.lpszClassName = "HalvrinCountingChild";
  RegisterClass(&wc);
  const HWND child = CreateWindowEx(0, "HalvrinCountingChild", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20,
                                    form.GetWindow(), nullptr, nullptr, nullptr);
  // Puts a key press and a click in the queue while the synchronous request is still waiting,
  // ahead of the reply.
  manager.beforeAnswer = [&] {
    PostMessage(child, WM_KEYDOWN, 'A', 0);
    PostMessage(child, WM_LBUTTONDOWN, 0, 0);
  };
  manager.answer = ReplyBlock(200, "<Quote><Price>7</Price></Quote>");
  // With Async at 0 SendAndReceive returns only after the reply has been handled, so the price can
  // be read straight away.
  ds.setAsync(u"0");
  EXPECT_TRUE(ds.SendAndReceive(0, 0)) << ds.GetLogText();
  EXPECT_EQ(Values(ds.GetField("Quote.Price")), std::vector<std::string>{"7"});
  // Delivers anything still queued. A count of zero after this shows that the input was discarded,
  // not merely postponed until the wait ended.
  Pump();
  EXPECT_EQ(GetWindowLongPtr(child, GWLP_USERDATA), 0);
  DestroyWindow(child);
}

TEST_F(DataSourceTest, PacketLogsOnlyWhenAskedAndWithoutSecrets) {
  FakeManager manager(m_title);
  // Unenciphered, so that the values can be searched for in the request and in the log.
  ds.setEnCrypt(u"0");
  ASSERT_TRUE(ds.SendAndReceive(0, 0));
  SendBlock(ds.GetHwnd(), ReplyBlock(200, "<Quote><Price>1</Price></Quote>"));
  EXPECT_FALSE(fs::exists(m_logDir / "inbuf.xml"));
  EXPECT_FALSE(fs::exists(m_logDir / "outbuf.xml"));

  // Changed on a source already in use: the setting takes effect with the next request.
  CMemoryImpl::SetValue("Application", "LogPacket", "yes");
  ASSERT_TRUE(ds.SendAndReceive(0, 0));
  SendBlock(ds.GetHwnd(), ReplyBlock(200, "<Quote><Price>2</Price></Quote>"));
  std::ifstream in(m_logDir / "inbuf.xml", std::ios::binary);
  const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(logged.find("<field name=\"Password\">******</field>"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("s3cret"), std::string::npos);
  EXPECT_NE(RequestText(manager).find("s3cret"), std::string::npos) << "the request itself carries the value";
  std::ifstream out(m_logDir / "outbuf.xml", std::ios::binary);
  // The reply log holds the body alone, without the channel header or the closing zero byte.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>()),
            "<Quote><Price>2</Price></Quote>");
}

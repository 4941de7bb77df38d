// The manager's dialog in the suite's own process, with the fake channel library loaded from a
// plug-in list: routing by tag, push registration, status texts, the dump list, the plug-in list's
// failures and the unloading of the plug-ins.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BrevantDlg.h"
#include "Memory/MemoryImpl.h"
#include "api/Channel.h"
#include "fake_channel.h"
#include "platform/display.h"
#include "platform/dynlib.h"
#include "platform/menu.h"
#include "platform/messagebox.h"
#include "support/TempFolder.h"

namespace {

// What the requester window of the test got back: the bodies, and the results and messages of
// their headers.
std::vector<std::string> g_replies;
std::vector<std::pair<int, std::string>> g_results;

LRESULT CALLBACK RequesterProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (data->dwData == COPYDATA_CHANNEL_REPLY && data->cbData > sizeof(ChannelPacketHeader)) {
      const char* body = static_cast<const char*>(data->lpData) + sizeof(ChannelPacketHeader);
      g_replies.emplace_back(body, data->cbData - sizeof(ChannelPacketHeader) - 1);
      const auto* header = static_cast<const ChannelPacketHeader*>(data->lpData);
      g_results.emplace_back(header->result, std::string(header->message, strnlen(header->message, 256)));
    }
    return 1;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

FakeChannelRecord& Fake() {
  static FakeChannelRecord* record = [] {
    HMODULE library = LoadLibrary(ORVEX_BIN_DIR "/BrevantFakeChannel.dll");
    auto get = reinterpret_cast<PFN_FakeChannelRecord>(GetProcAddress(library, "FakeChannelRecordOf"));
    return get ? get() : nullptr;
  }();
  return *record;
}

std::string ListText(HWND list, int index) {
  const int length = static_cast<int>(SendMessage(list, LB_GETTEXTLEN, index, 0));
  if (length < 0) return "";
  std::string text(length + 1, '\0');
  SendMessage(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(length);
  return text;
}

std::vector<std::string> ListLines(HWND list) {
  std::vector<std::string> lines;
  const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) lines.push_back(ListText(list, i));
  return lines;
}

std::string WindowText(HWND hwnd) {
  char text[512] = {};
  GetWindowText(hwnd, text, sizeof text);
  return text;
}

// A BrevantDlg whose hidden members the tests reach only through its windows.
class ManagerDialog : public ::testing::Test {
 protected:
  static constexpr const char* kList = R"(<ChannelPlugIn>
  <Data>
    <!-- a comment is no plug-in -->
    <PlugIn Channel="7" ProgID="Fake.Channel.1" ModuleDLL="BrevantFakeChannel.dll"/>
    <PlugIn Channel="199" ProgID="Fake.Channel.1" ModuleDLL="BrevantFakeChannel.dll"/>
    <PlugIn Channel="102" ProgID="Fake.Channel.1" ModuleDLL="BrevantFakeChannel.dll"/>
  </Data>
  <Broken>
    <PlugIn Channel="8" ProgID="Fake.Failing.1" ModuleDLL="BrevantFakeChannel.dll"/>
    <PlugIn Channel="9" ProgID="Fake.Channel.1" ModuleDLL="../bin/BrevantFakeChannel.dll"/>
    <PlugIn Channel="10" ProgID="Fake.Channel.1" ModuleDLL="NoSuchChannel.dll"/>
    <PlugIn Channel="11" ProgID="No.Such.1" ModuleDLL="BrevantFakeChannel.dll"/>
    <PlugIn/>
  </Broken>
</ChannelPlugIn>
)";

  void SetUp() override {
    const std::string list = m_scratch / "plugins.xml";
    std::ofstream(list) << kList;
    CMemoryImpl::SetValue("File", "ChannelPlugIn", list.c_str());
    CMemoryImpl::SetValue("Directory", "Bin", ORVEX_BIN_DIR);
    orvex::res::AddModuleFolder("Brevant");
    orvex::test::ClearAnswers();
    orvex::test::TakeMessageBoxTexts();
    // The two libraries that cannot be loaded each raise a box.
    orvex::test::PushMessageBoxAnswer(IDOK);
    orvex::test::PushMessageBoxAnswer(IDOK);
    Fake() = FakeChannelRecord{};
    g_replies.clear();
    g_results.clear();

    m_dialog = std::make_unique<BrevantDlg>();
    ASSERT_TRUE(m_dialog->Create(BrevantDlg::IDD));
    m_hwnd = m_dialog->GetSafeHwnd();
    m_status = GetDlgItem(m_hwnd, BrevantDlg::IDC_STATUS_LIST);
    m_dump = GetDlgItem(m_hwnd, BrevantDlg::IDC_DUMP_LIST);

    WNDCLASS wc{};
    wc.lpfnWndProc = RequesterProc;
    wc.lpszClassName = "BrevantTestRequester";
    RegisterClass(&wc);
    m_requester = CreateWindowEx(0, "BrevantTestRequester", "requester", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
  }

  void TearDown() override {
    orvex::display::PumpUntilIdle();  // requests still queued go to their channel, which frees them
    DestroyWindow(m_requester);
    if (m_dialog && IsWindow(m_hwnd)) m_dialog->DestroyWindow();
    m_dialog.reset();
    orvex::test::ClearAnswers();
  }

  LRESULT Send(ULONG_PTR tag, const void* bytes, DWORD size, HWND requester) {
    COPYDATASTRUCT data{tag, size, const_cast<void*>(bytes)};
    return SendMessage(m_hwnd, WM_COPYDATA, reinterpret_cast<WPARAM>(requester), reinterpret_cast<LPARAM>(&data));
  }
  LRESULT Send(ULONG_PTR tag, const std::string& bytes) {
    return Send(tag, bytes.data(), static_cast<DWORD>(bytes.size()), m_requester);
  }

  // Runs the posted 1025 messages through to the fake channel.
  bool RequestsReach(size_t count) {
    return orvex::display::PumpUntil([&] { return Fake().requests.size() >= count; }, 5000);
  }

  TempFolder m_scratch;  // the plug-in list
  std::unique_ptr<BrevantDlg> m_dialog;
  HWND m_hwnd = nullptr;
  HWND m_status = nullptr;
  HWND m_dump = nullptr;
  HWND m_requester = nullptr;
};

TEST_F(ManagerDialog, KnownChannelGetsTheRequestPostedToItsWindow) {
  EXPECT_EQ(Send(7, "hello"), 1);
  // Posted, not sent: nothing has reached the channel before the loop runs.
  EXPECT_TRUE(Fake().requests.empty());
  ASSERT_TRUE(RequestsReach(1));
  const FakeRequest& seen = Fake().requests[0];
  EXPECT_EQ(seen.length, 5);
  EXPECT_EQ(seen.data, "hello");
  EXPECT_EQ(seen.requester, m_requester);
  char line[64];
  std::snprintf(line, sizeof line, "Channel=7,HWND %x, Len 5", static_cast<unsigned>(HandleToULong(m_requester)));
  EXPECT_EQ(ListText(m_status, 0), line);
  ASSERT_TRUE(orvex::display::PumpUntil([] { return !g_replies.empty(); }, 5000));
  EXPECT_EQ(g_replies[0], "hello");
}

// A requester on another thread (or process) goes on once the manager holds its own copy of the
// request: the channel is offered the request after the requester's send has returned, not while
// the requester waits for the channel's and the lists' work.
TEST_F(ManagerDialog, TheRequesterGoesOnBeforeTheChannelIsOfferedItsRequest) {
  std::mutex m;
  std::condition_variable changed;
  bool returned = false;
  bool offeredAfterReturn = false;
  Fake().offered = [&] {
    std::unique_lock<std::mutex> lock(m);
    offeredAfterReturn = changed.wait_for(lock, std::chrono::seconds(30), [&] { return returned; });
  };
  LRESULT result = 0;
  std::thread requester([&] {
    result = Send(7, "early");
    std::lock_guard<std::mutex> lock(m);
    returned = true;
    changed.notify_all();
  });
  const bool reached = RequestsReach(1);
  requester.join();
  Fake().offered = nullptr;
  ASSERT_TRUE(reached);
  EXPECT_TRUE(offeredAfterReturn) << "the requester's send returned only after the channel was offered the request";
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Fake().requests[0].data, "early");
  EXPECT_EQ(ListLines(m_dump)[1].substr(0, 15), "65 61 72 6C 79 ");
}

TEST_F(ManagerDialog, UnknownChannelIsInvalidAndNothingIsPosted) {
  EXPECT_EQ(Send(104, "lost"), 0);
  EXPECT_EQ(ListText(m_status, 0), "Invalid Channel");
  orvex::display::PumpUntilIdle();
  EXPECT_TRUE(Fake().requests.empty());
}

TEST_F(ManagerDialog, RequestWithoutDataReachesTheChannelWithNullData) {
  EXPECT_EQ(Send(7, nullptr, 0, m_requester), 1);
  ASSERT_TRUE(RequestsReach(1));
  EXPECT_EQ(Fake().requests[0].length, 0);
  EXPECT_TRUE(Fake().requests[0].dataNull);
}

TEST_F(ManagerDialog, TagsBelow200AreChannelsAndTheRestRegisterPushWindows) {
  EXPECT_EQ(Send(199, "last channel"), 1);
  ASSERT_TRUE(RequestsReach(1));
  EXPECT_EQ(Fake().requests[0].data, "last channel");
  EXPECT_TRUE(Fake().realHandles.empty());

  // Every loaded channel (7, 102 and 199) gets the window, once per registration.
  for (ULONG_PTR tag : {ULONG_PTR{200}, ULONG_PTR{8765}}) {
    Fake().realHandles.clear();
    EXPECT_EQ(Send(tag, nullptr, 0, m_requester), 1) << tag;
    ASSERT_EQ(Fake().realHandles.size(), 3u) << tag;
    for (const auto& [progId, window] : Fake().realHandles) EXPECT_EQ(window, m_requester) << tag;
  }
  orvex::display::PumpUntilIdle();
  EXPECT_EQ(Fake().requests.size(), 1u);
}

TEST_F(ManagerDialog, PlugInListLoadsTheGoodEntriesAndSkipsTheRest) {
  // The three good entries' ProgIDs, each inserted at the top.
  const std::vector<std::string> status = ListLines(m_status);
  EXPECT_EQ(std::count(status.begin(), status.end(), "Fake.Channel.1"), 3);
  EXPECT_EQ(std::count(status.begin(), status.end(), "Fake.Failing.1"), 0);
  const std::vector<CString> boxes = orvex::test::TakeMessageBoxTexts();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "Can not load Channel PlugIn : ../bin/BrevantFakeChannel.dll");
  EXPECT_EQ(boxes[1], "Can not load Channel PlugIn : NoSuchChannel.dll");
  // A channel whose Init failed, or whose library was refused, has no number.
  for (ULONG_PTR tag : {8, 9, 10, 11}) EXPECT_EQ(Send(tag, "x"), 0) << tag;
  // Objects made: the three good ones and the one whose Init failed.
  EXPECT_EQ(Fake().created, 4);
}

TEST_F(ManagerDialog, ClosingDestroysEveryChannelObject) {
  ASSERT_EQ(Fake().created, 4);
  m_dialog->DestroyWindow();
  EXPECT_EQ(Fake().destroyed, 4);
}

// The manager ends with a request posted to a channel that has not taken it yet: no channel will
// answer it, so the manager does, with an error.
TEST_F(ManagerDialog, ARequestNoChannelTookBeforeTheEndIsAnsweredWithAnError) {
  ASSERT_EQ(Send(7, "too late"), 1);
  m_dialog->DestroyWindow();
  EXPECT_TRUE(Fake().requests.empty());
  ASSERT_EQ(g_results.size(), 1u);
  EXPECT_EQ(g_results[0].first, -1);
  EXPECT_EQ(g_results[0].second, "The channel manager is closing");
  EXPECT_EQ(g_replies[0], "");
}

TEST_F(ManagerDialog, StatusTextsGoToTheListAndTrayTextsToTheTip) {
  const std::string title = WindowText(m_hwnd);
  EXPECT_EQ(title, "Brevant");
  EXPECT_TRUE(m_dialog->GetTray().IsAdded());
  EXPECT_EQ(m_dialog->GetTray().GetTip(), "Brevant");

  const std::string tray = "TRAY:Connected>127.0.0.1:9000";
  for (const std::string& text : {std::string("SetRealHandle"), tray}) {
    EXPECT_EQ(SendMessage(m_hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())), 1);
    const int last = static_cast<int>(SendMessage(m_status, LB_GETCOUNT, 0, 0)) - 1;
    EXPECT_EQ(ListText(m_status, last), text);
    EXPECT_EQ(SendMessage(m_status, LB_GETCURSEL, 0, 0), last);
  }
  EXPECT_EQ(WindowText(m_hwnd), title);
  EXPECT_EQ(m_dialog->GetTray().GetTip(), "Connected>127.0.0.1:9000");

  const std::string longTip = "TRAY:" + std::string(200, 'x');
  SendMessage(m_hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(longTip.c_str()));
  EXPECT_EQ(m_dialog->GetTray().GetTip(), std::string(127, 'x'));
}

TEST_F(ManagerDialog, DumpListShowsEachRequestAndKeepsTheNewest499Lines) {
  const std::string sixteen = "0123456789ABCDEF";
  ASSERT_EQ(Send(7, sixteen), 1);
  std::vector<std::string> lines = ListLines(m_dump);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 19u);  // "YYYY-MM-DD HH:MM:SS"
  EXPECT_EQ(lines[1], "30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46     0123456789ABCDEF");
  EXPECT_EQ(lines[2], std::string(52, ' '));
  EXPECT_EQ(SendMessage(m_dump, LB_GETCURSEL, 0, 0), 2);

  // Each five-byte request adds two lines: the time and one short line.
  for (int i = 0; i < 260; ++i) Send(7, "bytes");
  lines = ListLines(m_dump);
  EXPECT_EQ(lines.size(), 499u);
  EXPECT_EQ(lines.back().substr(0, 15), "62 79 74 65 73 ");
}

// Requests add their lines at the top, the channels' texts at the end; a manager running all
// day keeps the newest 500 of them, whichever end they are at.
TEST_F(ManagerDialog, StatusListKeepsTheNewest500Lines) {
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(Send(7, "r" + std::to_string(i)), 1);
    const std::string text = "status " + std::to_string(i);
    SendMessage(m_hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  const std::vector<std::string> lines = ListLines(m_status);
  ASSERT_EQ(lines.size(), 500u);
  // The oldest went: the plug-ins' lines, then the lines of requests and texts 0 to 49.
  const auto count = [&](const std::string& start) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  };
  EXPECT_EQ(count("Channel=7,"), 250);
  EXPECT_EQ(count("status "), 250);
  EXPECT_EQ(count("status 49"), 0);
  EXPECT_EQ(count("status 50"), 1);
  EXPECT_EQ(lines.back(), "status 299");
  EXPECT_EQ(SendMessage(m_status, LB_GETCURSEL, 0, 0), 499);
  EXPECT_NE(lines.front().find("Len 4"), std::string::npos);  // "r299", the newest request
  EXPECT_NE(lines[249].find("Len 3"), std::string::npos);     // "r50", the oldest kept
}

TEST_F(ManagerDialog, DownloadPasswordsNeverReachTheDumpList) {
  FormDownloadRequest request{};
  std::strcpy(request.server, "ftp.example.org");
  std::strcpy(request.user, "orvex");
  std::strcpy(request.password, "Secret!42");
  request.mode = 1;
  ASSERT_EQ(Send(CHANNEL_DOWNLOAD, &request, sizeof request, m_requester), 1);
  std::string dump;
  for (const std::string& line : ListLines(m_dump)) dump += line + "\n";
  EXPECT_EQ(dump.find("Secret"), std::string::npos);
  EXPECT_EQ(dump.find("53 65 63 72 65 74"), std::string::npos);
  EXPECT_NE(dump.find("ftp.example.org"), std::string::npos);
  // The channel itself gets the request as it was sent.
  ASSERT_TRUE(RequestsReach(1));
  EXPECT_EQ(std::string(Fake().requests[0].data.c_str() + offsetof(FormDownloadRequest, password)), "Secret!42");
}

TEST_F(ManagerDialog, StaysHiddenUntilTheTrayIconIsDoubleClicked) {
  m_dialog->ShowWindow(SW_SHOWNORMAL);
  EXPECT_FALSE(IsWindowVisible(m_hwnd));
  SendMessage(m_hwnd, TrayIcon::kCallbackMessage, TrayIcon::kId, WM_LBUTTONUP);
  EXPECT_FALSE(IsWindowVisible(m_hwnd));
  SendMessage(m_hwnd, TrayIcon::kCallbackMessage, TrayIcon::kId, WM_LBUTTONDBLCLK);
  EXPECT_TRUE(IsWindowVisible(m_hwnd));
  // OK hides it again; the manager keeps running.
  SendMessage(m_hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_FALSE(IsWindowVisible(m_hwnd));
  EXPECT_TRUE(IsWindow(m_hwnd));
  EXPECT_EQ(Send(7, "still routing"), 1);
}

// With the texts an English installation ships, the system menu and the about box show
// nothing of the templates' Korean.
TEST_F(ManagerDialog, TakesTheInstallationsLanguage) {
  CMemoryImpl::SetValue("Directory", "I18N", ORVEX_SOURCE_DIR "/dist/I18N");
  char item[128] = "";
  GetMenuString(GetSystemMenu(m_hwnd, FALSE), BrevantDlg::kAboutCommand, item, sizeof item, MF_BYCOMMAND);
  std::string about;
  orvex::test::PushAnswer([&](HWND box) {
    about = WindowText(box);
    orvex::display::CapturePng(box, "brevant-about-en.png");
    PostMessage(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  SendMessage(m_hwnd, WM_SYSCOMMAND, BrevantDlg::kAboutCommand, 0);
  CMemoryImpl::SetValue("Directory", "I18N", "");
  EXPECT_STREQ(item, "&About Brevant...");
  EXPECT_EQ(about, "About Brevant");
}

TEST_F(ManagerDialog, RemoteSupportRunsOnlyForCommandsSentByOurPrograms) {
  orvex::test::ClearAnswers();
  orvex::test::TakeMessageBoxTexts();
  PostMessage(m_hwnd, WM_COMMAND, BrevantDlg::kRemoteSupportStart, 0);
  orvex::display::PumpUntilIdle();
  EXPECT_TRUE(orvex::test::TakeMessageBoxTexts().empty());

  // Sent from another thread of ours: the address box, then the missing program's box.
  orvex::test::PushMessageBoxAnswer(IDOK);
  orvex::test::PushMessageBoxAnswer(IDOK);
  std::atomic<bool> done{false};
  std::thread sender([&] {
    SendMessage(m_hwnd, WM_COMMAND, BrevantDlg::kRemoteSupportStart, 0);
    done = true;
  });
  const bool finished = orvex::display::PumpUntil([&] { return done.load(); }, 10000);
  sender.join();
  ASSERT_TRUE(finished);
  const std::vector<CString> boxes = orvex::test::TakeMessageBoxTexts();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].Left(21), "Your Ip Address is : ");
  EXPECT_EQ(boxes[1], "The specified file can not run.");
}

}  // namespace

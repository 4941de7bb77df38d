// The plug-in's manager window: made by the first CreateFormControl, registered with the channel
// manager as the push window, and taking pushes from it through its own posted copy.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

#include "Field.h"
#include "FieldType.h"
#include "LivetickImpl.h"
#include "LivetickPlugIn.h"
#include "Memory/MemoryImpl.h"
#include "Parser.h"
#include "RecordInfo.h"
#include "api/Channel.h"
#include "platform/display.h"
#include "support/FakeFormCtrl.h"
#include "support/NullScript.h"
#include "platform/winapp.h"
#include "platform/wnd.h"

namespace {

// The channel manager's window as the plug-in finds it by title.
class ChannelsWnd : public CWnd {
 public:
  std::vector<std::pair<ULONG_PTR, HWND>> registrations;
  BOOL OnCopyData(CWnd* from, COPYDATASTRUCT* data) override {
    registrations.emplace_back(data->dwData, from ? from->GetSafeHwnd() : nullptr);
    return TRUE;
  }
};

class BodyParser : public IParser {
 public:
  int RegisterReal(HWND, CStringArray&, CStringArray&, int) override { return 1; }
  BYTE* BuildRequest(IFeedwell*) override { return nullptr; }
  int ParseReply(IFeedwell* source, const char* body, int length) override {
    CRecordInfo* record = source->GetParseInfo()->GetOutput()[0];
    record->GetField(0)->Add(std::string(body, length).c_str());
    return 1;
  }
  int GetPacketLength() override { return 0; }
};

// The process's manager keeps the first parser offered, so every test offers this one.
BodyParser& TheParser() {
  static BodyParser parser;
  return parser;
}

struct Receiver final : CLivetickReceiver {
  std::vector<std::string> keys;
  int flushes = 0;
  int HandleRealData(const char*, const char* key, const char*, CArray<CRecordInfo*, CRecordInfo*>&) override {
    keys.push_back(key);
    return 1;
  }
  void TimerFlush() override {
    ++flushes;
    pushesAtFlush.push_back(keys.size());
  }
  std::vector<std::size_t> pushesAtFlush;  // pushes handled before each flush
};

std::vector<BYTE> PushFor(const char* pushKey, char key) {
  ChannelPacketHeader header{};
  std::memcpy(header.pushKey, pushKey, std::strlen(pushKey));
  header.kind = CHANNEL_KIND_PUSH;
  std::vector<BYTE> packet(sizeof header + 1);
  std::memcpy(packet.data(), &header, sizeof header);
  packet.back() = static_cast<BYTE>(key);
  return packet;
}

}  // namespace

TEST(LivetickWindow, RegistersAsPushWindowAndDispatchesPushesFromTheChannelManager) {
  CMemoryImpl::SetValue("Application::Brevant", "Livetick test channels");
  CMemoryImpl::SetValue("Application", "RealTimeInterval", "0");
  ChannelsWnd channels;
  ASSERT_TRUE(channels.CreateEx(0, AfxRegisterWndClass(0), "Livetick test channels", WS_POPUP, 0, 0, 1, 1, nullptr,
                                nullptr));

  EXPECT_EQ(CreateFormControl("Livetick.Nope.1"), nullptr);
  ITypeImpl* control = CreateFormControl("Livetick.Update.1");
  ASSERT_NE(control, nullptr);
  const HWND window = livetick::EnsureManagerWindow();
  ASSERT_NE(window, nullptr);
  char title[32] = {};
  ::GetWindowText(window, title, sizeof title);
  EXPECT_STREQ(title, "RTUpdate");
  ASSERT_EQ(channels.registrations.size(), 1u);
  EXPECT_EQ(channels.registrations[0].first, static_cast<ULONG_PTR>(COPYDATA_REGISTER_PUSH));
  EXPECT_EQ(channels.registrations[0].second, window);

  CLivetickManager& manager = TheLivetickManager();
  auto source = std::make_unique<CLivetickSource>();
  CRecordInfo* record = source->AddRecord("Tick", 1, TRUE);
  source->AddField(record, "Code", FIELD_STRING)->SetBindingName("KeyField");
  manager.AddSource("S1", std::move(source));
  manager.SetParser(&TheParser());
  Receiver receiver;
  manager.Register("S1", "A", &receiver, 1);

  std::vector<BYTE> packet = PushFor("S1", 'A');
  COPYDATASTRUCT data{COPYDATA_CHANNEL_REPLY, static_cast<DWORD>(packet.size()), packet.data()};
  EXPECT_TRUE(::SendMessage(window, WM_COPYDATA, reinterpret_cast<WPARAM>(channels.GetSafeHwnd()),
                            reinterpret_cast<LPARAM>(&data)));
  packet.back() = 'X';  // the block was copied before the call returned
  EXPECT_TRUE(receiver.keys.empty());  // handled from the posted copy, not inside the send
  MSG msg;
  for (int pass = 0; pass < 100 && receiver.keys.empty() && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++pass)
    ::DispatchMessage(&msg);
  EXPECT_EQ(receiver.keys, std::vector<std::string>{"A"});

  manager.UnregisterControl(&receiver);
  DestroyFormControl("Livetick.Update.1", control);
  channels.DestroyWindow();
}

// A channel manager window, the push window made again with a 10 ms timer, and one receiver
// registered for `key` of a one-field source `sourceName`: what the batching tests share.
struct TenMsPushRig {
  ChannelsWnd channels;
  HWND window = nullptr;
  Receiver receiver;
  std::vector<BYTE> packet;
  COPYDATASTRUCT data{};

  TenMsPushRig(const char* channelsTitle, const char* sourceName, char key) {
    CMemoryImpl::SetValue("Application::Brevant", channelsTitle);
    CMemoryImpl::SetValue("Application", "RealTimeInterval", "10");
    EXPECT_TRUE(channels.CreateEx(0, AfxRegisterWndClass(0), channelsTitle, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
    // Made again: the timer takes the 10 ms period, and a new window's last tick is long past.
    if (HWND old = livetick::EnsureManagerWindow()) ::DestroyWindow(old);
    window = livetick::EnsureManagerWindow();
    auto source = std::make_unique<CLivetickSource>();
    source->AddField(source->AddRecord("Tick", 1, TRUE), "Code", FIELD_STRING)->SetBindingName("KeyField");
    TheLivetickManager().AddSource(sourceName, std::move(source));
    TheLivetickManager().SetParser(&TheParser());
    const char keyText[2] = {key, 0};
    TheLivetickManager().Register(sourceName, keyText, &receiver, 1);
    packet = PushFor(sourceName, key);
    data = COPYDATASTRUCT{COPYDATA_CHANNEL_REPLY, static_cast<DWORD>(packet.size()), packet.data()};
  }
  ~TenMsPushRig() {
    TheLivetickManager().UnregisterControl(&receiver);
    channels.DestroyWindow();
  }
  void Push() {
    ::SendMessage(window, WM_COPYDATA, reinterpret_cast<WPARAM>(channels.GetSafeHwnd()), reinterpret_cast<LPARAM>(&data));
  }
  void DispatchPosted() {
    MSG msg;
    while (::PeekMessage(&msg, window, 2024, 2024, PM_REMOVE)) ::DispatchMessage(&msg);
  }
};

// A stream of pushes that never lets the queue run empty keeps WM_TIMER away (posted messages
// come first); the batched updates are still flushed, once a period.
TEST(LivetickWindow, AStreamOfPushesStillFlushesTheBatchedUpdatesOncePerPeriod) {
  TenMsPushRig rig("Livetick stream channels", "S2", 'B');
  ASSERT_NE(rig.window, nullptr);
  const auto start = std::chrono::steady_clock::now();
  for (int n = 0; n < 200000 && rig.receiver.flushes < 3; ++n) {
    rig.Push();
    rig.DispatchPosted();
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(rig.receiver.flushes, 3);
  EXPECT_GE(elapsed, std::chrono::milliseconds(20)) << "flushed more often than once in 10 ms";
}

// Pushes handed over together (one batch of the channel) are applied together and flushed
// once, after the last of them: none waits a period behind a flush that came between them.
TEST(LivetickWindow, PushesThatArriveTogetherAreFlushedTogether) {
  TenMsPushRig rig("Livetick batch channels", "S3", 'C');
  ASSERT_NE(rig.window, nullptr);
  for (int n = 0; n < 3; ++n) rig.Push();
  rig.DispatchPosted();
  EXPECT_EQ(rig.receiver.keys.size(), 3u);
  EXPECT_EQ(rig.receiver.pushesAtFlush, std::vector<std::size_t>{3});
}

namespace {
class DesignScript : public NullScript {
 public:
  int IsInitialized() override { return 0; }
};
}  // namespace

TEST(LivetickWindow, DesignerShowsTheControlNameCentredAndRunTimeHidesIt) {
  FakeFormCtrl form(200, 100);
  DesignScript design;
  form.SetScriptEngine(&design);
  CLivetickImpl control;
  control.SetName("Quotes");
  control.SetScript(&design);
  RECT r{20, 20, 180, 60};
  control.SetRect(&r);
  ASSERT_TRUE(form.Place(&control));
  EXPECT_TRUE(control.IsWindowVisible());
  control.Invalidate();
  control.UpdateWindow();
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "livetick-design.png";
  ASSERT_TRUE(orvex::display::CapturePng(form.GetWindow(), path.string().c_str(), true));
  // Dark pixels of the name lie in the middle band of the control only.
  HDC dc = ::GetDC(control.GetSafeHwnd());
  CRect client;
  control.GetClientRect(&client);
  int dark = 0, darkOutside = 0;
  for (int y = 0; y < client.Height(); ++y)
    for (int x = 0; x < client.Width(); ++x) {
      const COLORREF c = ::GetPixel(dc, x, y);
      if (GetRValue(c) > 128) continue;
      ++dark;
      if (x < client.Width() / 4 || x > client.Width() * 3 / 4) ++darkOutside;
    }
  ::ReleaseDC(control.GetSafeHwnd(), dc);
  EXPECT_GT(dark, 20);
  EXPECT_EQ(darkOutside, 0);
  std::filesystem::remove(path);

  NullScript run;  // initialized: the form runs
  CLivetickImpl hidden;
  hidden.SetScript(&run);
  form.SetScriptEngine(&run);
  ASSERT_TRUE(form.Place(&hidden));
  EXPECT_FALSE(hidden.IsWindowVisible());
}

// A channel plug-in for the manager's tests. It records every request and push window it is
// given, and answers each request to its requester with a reply that carries the request's bytes
// behind the header, as a channel does.
#include <cstring>
#include <vector>

#include "api/Channel.h"
#include "fake_channel.h"
#include "platform/mfc.h"

namespace {

// CreatePlugIn makes a channel for either known ProgID, and Init gives it a child window through
// which its requests arrive as messages. Proc finds the channel from the window's user data and
// hands the request to OnRequest, which records, answers and frees it. All channels write to the
// one record that FakeChannelRecordOf exposes, so a test can read or reset it from outside the
// library.
constexpr const char kWindowClass[] = "BrevantFakeChannel";

FakeChannelRecord& Record() {
  static FakeChannelRecord record;
  return record;
}

class FakeChannel : public IChannelPlugIn {
 public:
  explicit FakeChannel(const char* progId) : m_progId(progId) { ++Record().created; }
  ~FakeChannel() override {
    // As a child, the window may already have gone with its owner.
    if (m_hwnd && ::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    ++Record().destroyed;
  }

  BOOL Init(CWnd* owner) override {
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = kWindowClass;
    ::RegisterClass(&wc);
    m_hwnd = ::CreateWindowEx(0, kWindowClass, "fake", WS_CHILD, 0, 0, 0, 0, owner ? owner->GetSafeHwnd() : nullptr,
                              nullptr, nullptr, this);
    ::SetWindowLongPtr(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The failing ProgID is refused only after its window exists, so the object still has to be
    // destroyed and counts in both totals.
    return m_hwnd && m_progId != kFailingProgId;
  }
  HWND GetHwnd() override { return m_hwnd; }
  const char* GetProgID() override { return m_progId.c_str(); }
  void SetRealHandle(HWND window) override { Record().realHandles.emplace_back(m_progId, window); }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<FakeChannel*>(::GetWindowLongPtr(hwnd, GWLP_USERDATA));
    // The user data is null until Init stores it, so messages sent during window creation take the
    // default path.
    if (message == WM_CHANNEL_REQUEST && self) {
      self->OnRequest(reinterpret_cast<ChannelRequest*>(wParam));
      return 0;
    }
    if (message == WM_CHANNEL_REQUEST_NOW && Record().offered) {
      Record().offered();
      // Zero leaves the request untaken, and nothing is recorded here.
      return 0;
    }
    return ::DefWindowProc(hwnd, message, wParam, lParam);
  }

  void OnRequest(ChannelRequest* request) {
    FakeRequest seen;
    seen.progId = m_progId;
    seen.length = request->length;
    seen.requester = request->requester;
    seen.dataNull = request->data == nullptr;
    // The bytes are copied because the request is freed at the end of this method.
    if (request->data) seen.data.assign(reinterpret_cast<const char*>(request->data), request->length);
    Record().requests.push_back(seen);
    if (request->requester) Reply(request->requester, seen.data);
    FreeChannelRequest(request);
  }

  void Reply(HWND requester, const std::string& data) {
    // The extra byte is a closing zero: "hello" makes a block of the header plus 6, and the
    // requester takes off the header and 1 to get 5 back.
    std::vector<BYTE> block(sizeof(ChannelPacketHeader) + data.size() + 1, 0);
    auto* header = reinterpret_cast<ChannelPacketHeader*>(block.data());
    std::snprintf(header->message, sizeof header->message, "echo %s", m_progId.c_str());
    std::memcpy(block.data() + sizeof(ChannelPacketHeader), data.data(), data.size());
    COPYDATASTRUCT copy{COPYDATA_CHANNEL_REPLY, static_cast<DWORD>(block.size()), block.data()};
    ::SendMessage(requester, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hwnd), reinterpret_cast<LPARAM>(&copy));
  }

  std::string m_progId;
  HWND m_hwnd = nullptr;
};

}  // namespace

extern "C" IChannelPlugIn* CreatePlugIn(const char* progId) {
  if (!progId) return nullptr;
  if (std::strcmp(progId, kFakeProgId) != 0 && std::strcmp(progId, kFailingProgId) != 0) return nullptr;
  return new FakeChannel(progId);
}

extern "C" void DestroyPlugIn(IChannelPlugIn* plugIn) {
  if (!plugIn) return;
  const char* progId = plugIn->GetProgID();
  if (std::strcmp(progId, kFakeProgId) == 0 || std::strcmp(progId, kFailingProgId) == 0) delete plugIn;
}

extern "C" FakeChannelRecord* FakeChannelRecordOf() { return &Record(); }

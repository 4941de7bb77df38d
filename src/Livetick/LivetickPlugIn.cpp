#include "LivetickPlugIn.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "FeedwellChannelSource.h"
#include "api/Channel.h"
#include "LivetickImpl.h"
#include "Memory/MemoryImpl.h"
#include "platform/crossprocess.h"
#include "platform/winapp.h"
#include "platform/wnd.h"
#include "PlugInControls.h"
#include "Quillon/Log.h"
#include "ScriptBudget.h"

namespace {

constexpr UINT kPushMessage = 2024;  // copied pushes wait; posted to the manager's own window
constexpr UINT_PTR kTimerId = 1000;
constexpr UINT kWindowId = 1000;

// The manager's hidden window: pushes arrive here from the channel manager.
class CLivetickWnd : public CWnd {
 public:
  explicit CLivetickWnd(CLivetickManager& manager) : m_manager(manager) {}

  // The timer's period; 0 runs no timer.
  void StartTimer(int interval) {
    m_interval = std::chrono::milliseconds(interval > 0 ? interval : 0);
    if (interval > 0) SetTimer(kTimerId, static_cast<UINT>(interval));
  }

 protected:
  BOOL OnCopyData(CWnd*, COPYDATASTRUCT* data) override {
    // Only the channel manager of this user speaks for the server; any other program's
    // block would put made-up prices on the screens.
    const orvex::MessageSender sender = orvex::GetMessageSender();
    if (!FromChannelManager(sender.processId)) {
      ORVEX_LOG(CLog::Warning, "push from process %lu dropped: not the channel manager",
                static_cast<unsigned long>(sender.processId));
      return FALSE;
    }
    if (!data || !data->lpData || data->cbData < sizeof(ChannelPacketHeader)) return FALSE;
    // The block lives only during this call: copied behind its length into the waiting pushes,
    // and one message posted for all that wait, so that pushes arriving together are applied
    // together and none costs an allocation or a message of its own.
    const std::uint32_t length = data->cbData;
    const auto* bytes = static_cast<const BYTE*>(data->lpData);
    const auto* lengthBytes = reinterpret_cast<const BYTE*>(&length);
    m_waiting.insert(m_waiting.end(), lengthBytes, lengthBytes + sizeof length);
    m_waiting.insert(m_waiting.end(), bytes, bytes + length);
    if (!m_posted) m_posted = PostMessage(kPushMessage, 0, 0);
    return TRUE;
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kPushMessage) {
      ApplyWaitingPushes();
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

  void OnTimer(UINT_PTR id) override {
    if (id == kTimerId) TickWhenDue();
    else CWnd::OnTimer(id);
  }

 private:
  // Our own post of OnCopyData; other processes cannot post this number here. A script run by a
  // push may pump messages, so the pushes taken are moved out first and what arrives meanwhile
  // waits for the next post.
  void ApplyWaitingPushes() {
    m_posted = false;
    // Whatever the pushes run, on every screen, takes one update's time.
    const CScriptBudget::CPass pass(CScriptBudget::Update);
    std::vector<BYTE> batch;
    batch.swap(m_waiting);
    for (std::size_t at = 0; at + sizeof(std::uint32_t) <= batch.size();) {
      std::uint32_t length = 0;
      std::memcpy(&length, batch.data() + at, sizeof length);
      at += sizeof length;
      m_manager.OnPush(batch.data() + at, length);
      at += length;
    }
    // After the whole batch, so that pushes that came together are painted together. Posted
    // messages go before timers: under a stream of pushes that never lets the queue run empty
    // the timer would never come, and batched updates would never be shown.
    TickWhenDue();
    batch.clear();
    if (m_waiting.empty()) m_waiting.swap(batch);  // keeps the grown buffer for the next pushes
  }

  // Ticks come from the timer and from pushes, a period apart at least, so the batched updates
  // repaint the screens at most once a period. Pushes that find the last tick a period old are
  // painted at once; others wait for the end of the period that tick began, never longer: the
  // timer starts again with every tick, so its phase follows the ticks, not its first start.
  void TickWhenDue() {
    if (m_interval.count() <= 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastTick < m_interval) return;
    m_lastTick = now;
    SetTimer(kTimerId, static_cast<UINT>(m_interval.count()));
    const CScriptBudget::CPass pass(CScriptBudget::Update);
    m_manager.OnTimer();
  }

  // Finding the manager's window asks other processes, too slow for every push of thousands a
  // second: its process is looked up again at most once a second, and at once for a push from
  // any other process (a manager started anew).
  bool FromChannelManager(DWORD process) {
    const auto now = std::chrono::steady_clock::now();
    if (process && process == m_managerProcess && now < m_managerCheckedUntil) return true;
    m_managerProcess = 0;
    if (HWND manager = feedwell::FindChannelManager()) GetWindowThreadProcessId(manager, &m_managerProcess);
    m_managerCheckedUntil = now + std::chrono::seconds(1);
    return m_managerProcess && process == m_managerProcess;
  }

  CLivetickManager& m_manager;
  std::vector<BYTE> m_waiting;  // pushes copied and not applied yet, each behind its length
  bool m_posted = false;        // a message for them is on its way
  std::chrono::milliseconds m_interval{0};
  std::chrono::steady_clock::time_point m_lastTick;
  DWORD m_managerProcess = 0;
  std::chrono::steady_clock::time_point m_managerCheckedUntil;
};

CLivetickWnd* g_window = nullptr;

constexpr plugin::ControlRow kRows[] = {
    plugin::Row<CLivetickImpl>("Livetick.Update.1"),
    plugin::Row<CLivetickInsertCtrl>("Livetick.Insert.1"),
    plugin::Row<CLivetickRollingCtrl>("Livetick.Rolling.1"),
    plugin::Row<CLivetickChartCtrl>("Livetick.Vantrel.1"),
};

}  // namespace

namespace livetick {

HWND EnsureManagerWindow() {
  CLivetickManager& manager = TheLivetickManager();
  if (g_window && ::IsWindow(g_window->GetSafeHwnd())) return g_window->GetSafeHwnd();
  delete g_window;
  g_window = new CLivetickWnd(manager);
  LPCSTR className = "Orvex.Livetick.1";
  WNDCLASS existing{};
  if (!GetClassInfo(nullptr, className, &existing)) {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = className;
    RegisterClass(&wc);
  }
  CWnd* parent = AfxGetMainWnd();
  const DWORD style = parent ? WS_CHILD : WS_POPUP;
  if (!g_window->CreateEx(0, className, "RTUpdate", style, 0, 0, 0, 0, parent ? parent->GetSafeHwnd() : nullptr,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(parent ? kWindowId : 0)))) {
    delete g_window;
    g_window = nullptr;
    return nullptr;
  }
  const HWND window = g_window->GetSafeHwnd();
  manager.SetWindow(window);
  manager.LoadConfiguration(CMemoryImpl::GetValue("Livetick", "Keys"), CMemoryImpl::GetValue("Livetick", "Values"),
                            CMemoryImpl::GetValue("Livetick", "Files"));
  g_window->StartTimer(std::atoi(CMemoryImpl::GetValue("Application", "RealTimeInterval")));
  if (HWND channels = feedwell::FindChannelManager()) {
    COPYDATASTRUCT data{};
    data.dwData = COPYDATA_REGISTER_PUSH;
    ::SendMessage(channels, WM_COPYDATA, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&data));
  }
  return window;
}

}  // namespace livetick

extern "C" ITypeImpl* CreateFormControl(const char* progId) {
  livetick::EnsureManagerWindow();
  return plugin::Create(kRows, progId);
}

extern "C" void DestroyFormControl(const char* progId, ITypeImpl* object) {
  plugin::Destroy(kRows, progId, object);
}

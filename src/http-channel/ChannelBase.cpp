/*
 * Gives a channel its window, its worker pool and its way of answering. A request message arrives
 * on the window's thread, is copied and handed to the pool, and a worker then runs the derived
 * class's Serve, which answers through Reply. Status texts go to the owner window, directly from
 * the window's thread or through a locked queue from the workers. Init must have created the
 * window before status texts can be passed on.
 */
#include "Corvath/ChannelBase.h"

#include <cstring>
#include <ctime>

#include "Quillon/Log.h"
#include "platform/static.h"
#include "platform/thread.h"

namespace corvath {

namespace {

constexpr UINT kChannelWindowId = 100;
// A requester that takes longer than this over a reply is given up on; the worker goes on.
constexpr UINT kReplyTimeoutMs = 30000;

}  // namespace

CString StampedText(const char* what) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  return CString(stamp) + " " + what;
}

// Lays out header, body and, if asked for, one closing zero byte: a 10-byte body with terminate
// takes the header size plus 11. The block starts zero-filled, which ends both the body and a
// message cut to its field.
std::vector<BYTE> ReplyBlock(int result, const char* message, const void* body, std::size_t bodyLength, bool terminate) {
  std::vector<BYTE> block(sizeof(ChannelPacketHeader) + bodyLength + (terminate ? 1 : 0), 0);
  auto* header = reinterpret_cast<ChannelPacketHeader*>(block.data());
  header->result = result;
  if (message) std::strncpy(header->message, message, sizeof header->message - 1);
  if (bodyLength) std::memcpy(block.data() + sizeof(ChannelPacketHeader), body, bodyLength);
  return block;
}

CorvathChannel::CorvathChannel(const char* windowText, std::size_t threads, std::size_t queued)
    : m_windowText(windowText), m_pool(std::make_unique<WorkerPool>(threads, queued)) {}

CorvathChannel::~CorvathChannel() {
  Stop();
  if (m_hWnd) DestroyWindow();
}

// Derived destructors call this too, while their overrides still exist; once the base destructor
// runs, a virtual call no longer reaches them.
void CorvathChannel::Stop() { m_pool->Stop(); }

BOOL CorvathChannel::Init(CWnd* owner) {
  if (!owner || !owner->m_hWnd) return FALSE;
  m_owner = owner->m_hWnd;
  if (!CreateEx(0, "STATIC", m_windowText, WS_CHILD | WS_VISIBLE | SS_CENTER | SS_SUNKEN, 0, 0, 0, 0, m_owner,
                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kChannelWindowId))))
    return FALSE;
  // Status compares against this thread to choose between sending and queueing.
  m_windowThread = GetWindowThreadProcessId(m_hWnd, nullptr);
  return TRUE;
}

LRESULT CorvathChannel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CHANNEL_REQUEST: OnChannelRequest(reinterpret_cast<ChannelRequest*>(wParam)); return 0;
    case WM_CHANNEL_STATUS: PassStatusOn(); return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// The manager's record is copied and freed at once, so no path can leak or free it twice.
void CorvathChannel::OnChannelRequest(ChannelRequest* raw) {
  if (!raw) return;
  const HWND requester = raw->requester;
  std::vector<BYTE> data;
  if (raw->length > 0 && raw->data) data.assign(raw->data, raw->data + raw->length);
  FreeChannelRequest(raw);
  OnAccepted(data.size());
  // Shared ownership lets the job be copied and keeps the bytes alive until it is done, and the
  // size can still be logged here when the pool refuses it.
  auto shared = std::make_shared<std::vector<BYTE>>(std::move(data));
  const bool queued = m_pool->Submit(
      [this, shared, requester](const std::atomic<bool>& stopping) { Serve(*shared, requester, stopping); });
  if (queued) return;
  ORVEX_LOG(CLog::Error, "%s : request of %d bytes from window %08x refused: too many requests at once",
            GetProgID(), static_cast<int>(shared->size()), HandleToULong(requester));
  // A refused request is answered as well, so the requester need not wait for a reply that never
  // comes.
  Refuse(requester);
}

void CorvathChannel::Status(const char* text) {
  if (!m_owner || !m_hWnd) return;
  // A worker that sent the text itself would be held up until the owner's thread had handled it,
  // so workers only queue and post.
  if (GetCurrentThreadId() == m_windowThread) {
    ::SendMessage(m_owner, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_statusMutex);
    m_statusQueue.emplace_back(text);
  }
  ::PostMessage(m_hWnd, WM_CHANNEL_STATUS, 0, 0);
}

// The texts travel in the queue, not in the message, so a stray message of this number carries
// nothing that could be misread.
void CorvathChannel::PassStatusOn() {
  // One message empties the queue: if three texts are waiting, the first message passes on all
  // three and the other two find nothing. The lock is released before sending, so workers can add
  // texts meanwhile.
  for (;;) {
    CString text;
    {
      std::lock_guard<std::mutex> lock(m_statusMutex);
      if (m_statusQueue.empty()) return;
      text = m_statusQueue.front();
      m_statusQueue.pop_front();
    }
    ::SendMessage(m_owner, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
}

bool CorvathChannel::Reply(HWND requester, const std::vector<BYTE>& block) {
  if (!requester) return false;
  COPYDATASTRUCT data{COPYDATA_CHANNEL_REPLY, static_cast<DWORD>(block.size()), const_cast<BYTE*>(block.data())};
  DWORD_PTR answer = 0;
  // The result tells whether the requester handled the message in time; the value it answered with
  // is not looked at.
  if (SendMessageTimeout(requester, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hWnd), reinterpret_cast<LPARAM>(&data),
                         SMTO_NORMAL, kReplyTimeoutMs, &answer))
    return true;
  ORVEX_LOG(CLog::Warning, "%s : reply of %d bytes for window %08x dropped: %s", GetProgID(),
            static_cast<int>(block.size()), HandleToULong(requester),
            IsWindow(requester) ? "no answer in time" : "the window is gone");
  return false;
}

}  // namespace corvath

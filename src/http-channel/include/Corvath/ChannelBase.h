// CorvathChannel: what the web-service and download channels share. The channel is a window (a
// zero-size child of the manager's window) that takes the manager's requests (message 1025),
// copies and frees each one at once and hands it to a worker of its own pool. Workers answer
// the requester with a tag-100 block and report to the manager through the channel window, so
// that a worker never waits for the manager's thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "Corvath/WorkerPool.h"
#include "api/Channel.h"
#include "platform/mfc.h"

namespace corvath {

// Posted by the channel to itself: pass the status texts of its workers on.
constexpr UINT WM_CHANNEL_STATUS = 1153;

class CorvathChannel : public CWnd, public IChannelPlugIn {
 public:
  CorvathChannel(const char* windowText, std::size_t threads, std::size_t queued);
  ~CorvathChannel() override;

  BOOL Init(CWnd* owner) override;
  HWND GetHwnd() override { return m_hWnd; }
  void SetRealHandle(HWND) override {}

  // Ends the workers (a running transfer aborts); the object can then go.
  void Stop();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // On the window's thread, as the request arrives; nothing by default.
  virtual void OnAccepted(std::size_t length) {}
  // On a worker: the request's data (a copy; may be empty) and the window to answer.
  virtual void Serve(const std::vector<BYTE>& data, HWND requester, const std::atomic<bool>& stopping) = 0;
  // When the pool has no room: the requester is told at once.
  virtual void Refuse(HWND requester) = 0;

  // For the manager's status list; from any thread.
  void Status(const char* text);
  // Sends a block to the requester as a tag-100 reply; false when it did not arrive.
  bool Reply(HWND requester, const std::vector<BYTE>& block);
  HWND Owner() const { return m_owner; }

 private:
  void OnChannelRequest(ChannelRequest* request);
  void PassStatusOn();

  CString m_windowText;
  HWND m_owner = nullptr;
  DWORD m_windowThread = 0;
  std::unique_ptr<WorkerPool> m_pool;
  std::mutex m_statusMutex;
  std::deque<CString> m_statusQueue;
};

// "%Y-%m-%d %H:%M:%S" of the local time now, followed by `what`.
CString StampedText(const char* what);
// A block of the 276-byte header with `result` and `message` (cut to 255 characters), then
// `body` and, with `terminate`, one zero byte.
std::vector<BYTE> ReplyBlock(int result, const char* message, const void* body, std::size_t bodyLength, bool terminate);

}  // namespace corvath

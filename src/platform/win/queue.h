// Per-thread message queues: sent messages from other threads, posted messages, input, the quit
// flag, timers and the set of windows waiting for WM_PAINT.
#pragma once

#include <atomic>
#include <string>
#include <utility>

#include "core.h"

namespace orvex {
struct MessageSender;
}

namespace orvex::win {

// A message sent from another process: answered over that process's connection.
struct RemoteOrigin {
  virtual ~RemoteOrigin() = default;
  // Answers once; later calls are ignored. `delivered` is false when no window procedure ran.
  virtual void Reply(LRESULT result, bool delivered) = 0;
  virtual const MessageSender& Sender() const = 0;
};

struct SentMessage {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wp = 0;
  LPARAM lp = 0;
  LRESULT result = 0;
  bool done = false;
  bool notify = false;  // SendNotifyMessage: nobody waits
  std::shared_ptr<ThreadQueue> sender;
  std::shared_ptr<RemoteOrigin> remote;  // set for messages from other processes
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  Clock::time_point due;
};

struct ThreadQueue {
  DWORD threadId = 0;
  std::mutex m;
  std::condition_variable cv;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::deque<MSG> posted;
  std::deque<MSG> input;
  // Text the display typed with a key, kept with that key's WM_KEYDOWN until TranslateMessage
  // turns it into WM_CHAR: a key the program swallows must not type its character.
  std::deque<std::pair<MSG, std::u32string>> keyText;
  bool quit = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  std::set<HWND> paintPending;
  bool alive = true;
  bool display = false;  // this thread pumps the display's events

  // Posted messages that came from other processes, in queue order, with their senders: a
  // handler asks who posted the message it handles as it asks for a sent one.
  std::deque<std::pair<MSG, std::shared_ptr<const MessageSender>>> foreignPosts;

  // Owner-thread only
  std::vector<SentMessage*> receiving;
  // Who caused each window procedure call now running on this thread, innermost last: the
  // sender of a message from another process, or null for this process.
  std::vector<const MessageSender*> origins;
  // Per entry of `origins`: whether that call handles a message sent from another thread or
  // process (not one this thread sent to its own window, not a posted one).
  std::vector<bool> sentFromElsewhere;
  // The last posted message taken out of the queue, when another process posted it.
  std::pair<MSG, std::shared_ptr<const MessageSender>> takenForeign;
  DWORD msgTime = 0;
  POINT msgPos{};
  UINT_PTR nextThreadTimer = 0x7FFF;

  // While the owner thread sleeps in poll() (waiting for an answer from another process, or a
  // display thread waiting for events) wakers also signal this eventfd (made on the first such wait).
  std::atomic<int> wakeFd{-1};
  std::atomic<bool> fdWaiting{false};

  // Wakes the owner thread out of its wait (the cv or the eventfd).
  void Wake();
  // Owner thread: the eventfd, made on first use.
  int WakeFd();
  ~ThreadQueue();
};

// While one lives, this thread reads messages of other processes inside its own wait for
// events, which returns right after: what it queues for itself needs no wake-up.
struct ReadingInOwnWait {
  ReadingInOwnWait();
  ~ReadingInOwnWait();
  ReadingInOwnWait(const ReadingInOwnWait&) = delete;
  ReadingInOwnWait& operator=(const ReadingInOwnWait&) = delete;
};

std::shared_ptr<ThreadQueue> CurrentQueue();
std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId);
DWORD CurrentThreadId();
DWORD NowMs();

// Adds an input message for the window's thread (routing already done).
void PostInput(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, POINT screenPt);
// Binds typed text to the key-down for hwnd that is still waiting last in its input queue;
// false when there is none (the caller then posts the characters itself).
bool AttachTextToKeyDown(HWND hwnd, const std::u32string& text);
// Marks the window procedure calls made while it lives as caused by `sender` (null: this process).
class OriginScope {
 public:
  OriginScope(ThreadQueue& q, const MessageSender* sender, bool sentFromElsewhere = false);
  ~OriginScope();
  OriginScope(const OriginScope&) = delete;
  OriginScope& operator=(const OriginScope&) = delete;

 private:
  ThreadQueue& m_queue;
};

// Serves the oldest message sent to this thread; false when none waits.
bool ServeOneSentMessage(ThreadQueue& q);
// Serves sent messages that are waiting for this thread; true when one was served.
bool ServeSentMessages(ThreadQueue& q);
void MarkPaintPending(Window* w, bool pending);
void KillWindowTimers(HWND hwnd);

}  // namespace orvex::win

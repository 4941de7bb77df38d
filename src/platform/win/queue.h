// Per-thread message queues: sent messages from other threads, posted messages, input, the quit
// flag, timers and the set of windows waiting for WM_PAINT.
#pragma once

#include "core.h"

namespace orvex::win {

struct SentMessage {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wp = 0;
  LPARAM lp = 0;
  LRESULT result = 0;
  bool done = false;
  bool notify = false;  // SendNotifyMessage: nobody waits
  std::shared_ptr<ThreadQueue> sender;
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
  bool quit = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  std::set<HWND> paintPending;
  bool alive = true;
  bool display = false;  // this thread pumps the display's events

  // Owner-thread only
  std::vector<SentMessage*> receiving;
  DWORD msgTime = 0;
  POINT msgPos{};
  UINT_PTR nextThreadTimer = 0x7FFF;

  // Wakes the owner thread out of its wait (cv, or the display's event wait).
  void Wake();
  ~ThreadQueue();
};

std::shared_ptr<ThreadQueue> CurrentQueue();
std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId);
DWORD CurrentThreadId();
DWORD NowMs();

// Adds an input message for the window's thread (routing already done).
void PostInput(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, POINT screenPt);
// Serves sent messages that are waiting for this thread; true when one was served.
bool ServeSentMessages(ThreadQueue& q);
void MarkPaintPending(Window* w, bool pending);
void KillWindowTimers(HWND hwnd);

}  // namespace orvex::win

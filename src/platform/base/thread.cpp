#include "platform/thread.h"

#include <limits.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "kernel.h"
#include "platform/error.h"

namespace {

using orvex::kernel::Kind;

class ThreadObject : public orvex::kernel::Object {
 public:
  Kind GetKind() const override { return Kind::Thread; }
  bool IsWaitable() const override { return true; }
  bool IsSignaledFor(DWORD) const override { return m_finished; }

  bool m_finished = false;  // dispatcher lock
  DWORD m_exitCode = STILL_ACTIVE;
};

struct StartBlock {
  std::function<DWORD()> body;
  std::shared_ptr<ThreadObject> object;
  std::promise<DWORD> started;
};

void* ThreadMain(void* raw) {
  std::unique_ptr<StartBlock> start(static_cast<StartBlock*>(raw));
  start->started.set_value(orvex::kernel::CurrentThreadId());
  const DWORD exitCode = start->body();
  {
    std::lock_guard<std::mutex> lock(orvex::kernel::DispatcherLock());
    start->object->m_exitCode = exitCode;
    start->object->m_finished = true;
  }
  orvex::kernel::NotifyAll();
  return nullptr;
}

HANDLE StartThread(std::size_t stackSize, std::function<DWORD()> body, DWORD* threadId) {
  auto object = std::make_shared<ThreadObject>();
  auto* start = new StartBlock{std::move(body), object, {}};
  std::future<DWORD> started = start->started.get_future();

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  if (stackSize > 0) pthread_attr_setstacksize(&attributes, std::max<std::size_t>(stackSize, PTHREAD_STACK_MIN));
  pthread_t thread;
  const int rc = pthread_create(&thread, &attributes, ThreadMain, start);
  pthread_attr_destroy(&attributes);
  if (rc != 0) {
    delete start;
    SetLastError(orvex::ErrnoToWin32Error(rc));
    return nullptr;
  }
  const DWORD id = started.get();
  if (threadId) *threadId = id;
  return orvex::kernel::Insert(object);
}

}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, std::size_t stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD, LPDWORD threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return StartThread(stackSize, [start, parameter] { return start(parameter); }, threadId);
}

std::uintptr_t _beginthreadex(void*, unsigned stackSize, unsigned (*start)(void*), void* argument, unsigned,
                              unsigned* threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DWORD id = 0;
  HANDLE handle = StartThread(stackSize, [start, argument] { return static_cast<DWORD>(start(argument)); }, &id);
  if (threadId) *threadId = id;
  return reinterpret_cast<std::uintptr_t>(handle);
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
  auto thread = orvex::kernel::LookupAs<ThreadObject>(handle, Kind::Thread);
  if (!thread || !exitCode) {
    SetLastError(thread ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(orvex::kernel::DispatcherLock());
  *exitCode = thread->m_exitCode;
  return TRUE;
}

DWORD GetCurrentThreadId() { return orvex::kernel::CurrentThreadId(); }

DWORD GetCurrentProcessId() { return orvex::kernel::CurrentProcessId(); }

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  if (milliseconds == INFINITE) {
    for (;;) pause();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

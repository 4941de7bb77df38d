// The handle table behind HANDLE values, shared by every kind of kernel object of this layer
// (events, mutexes, threads, files, find walks, processes, semaphores).
// Waitable objects keep their state under one dispatcher lock, so a wait on several objects
// of different kinds checks them all at once; any change of state wakes every waiter.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/types.h"

namespace orvex::kernel {

enum class Kind { Event, Mutex, Thread, File, Find, Process, Semaphore };

struct WaitBlock;

class Object {
 public:
  virtual ~Object() = default;
  virtual Kind GetKind() const = 0;
  virtual bool IsWaitable() const { return false; }
  // The next four are called with the dispatcher lock held.
  virtual bool IsSignaledFor(DWORD threadId) const { return false; }
  // Takes the signal for a satisfied wait (auto-reset events reset, mutexes get an owner).
  virtual void Acquire(DWORD threadId) {}
  // Objects whose state another process changes (named semaphores) ask waits to look again
  // every few milliseconds; TakeAll also treats them as the ones that may refuse.
  virtual bool NeedsPolling() const { return false; }
  // Checks and takes in one step. Objects shared with other processes override it, because
  // between IsSignaledFor and Acquire another process may take the signal.
  virtual bool TryAcquire(DWORD threadId) {
    if (!IsSignaledFor(threadId)) return false;
    Acquire(threadId);
    return true;
  }
  // Gives back what a successful TryAcquire took (a wait for all that could not take the rest).
  virtual void Restore() {}

  std::vector<WaitBlock*> m_waiters;  // waits now blocked on this object (dispatcher lock)
};

// One blocked WaitFor... call: `pulsed[i]` marks objects[i] as pulsed while it waited.
struct WaitBlock {
  std::vector<const Object*> objects;
  std::vector<bool> pulsed;
};

std::mutex& DispatcherLock();
// Wakes every waiter to look at the objects again; call after changing state under the lock.
void NotifyAll();
std::condition_variable& DispatcherCondition();

HANDLE Insert(std::shared_ptr<Object> object);
std::shared_ptr<Object> Lookup(HANDLE handle);
template <typename T>
std::shared_ptr<T> LookupAs(HANDLE handle, Kind kind) {
  std::shared_ptr<Object> object = Lookup(handle);
  if (!object || object->GetKind() != kind) return nullptr;
  return std::static_pointer_cast<T>(object);
}
bool Remove(HANDLE handle);

DWORD CurrentThreadId();
DWORD CurrentProcessId();

}  // namespace orvex::kernel

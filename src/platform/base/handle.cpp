#include "platform/handle.h"

#include <chrono>

#include "kernel.h"
#include "platform/error.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollInterval = std::chrono::milliseconds(5);

using orvex::kernel::Object;
using orvex::kernel::WaitBlock;

bool Signaled(const Object& object, const WaitBlock& block, std::size_t index, DWORD threadId) {
  return block.pulsed[index] || object.IsSignaledFor(threadId);
}

bool Take(Object& object, const WaitBlock& block, std::size_t index, DWORD threadId) {
  if (block.pulsed[index]) {
    object.Acquire(threadId);
    return true;
  }
  return object.TryAcquire(threadId);
}

// Takes every object at once, or none. Objects shared with other processes are taken first,
// since only they can refuse after the check; what they took is given back when one refuses.
bool TakeAll(std::vector<std::shared_ptr<Object>>& objects, const WaitBlock& block, DWORD threadId) {
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (!Signaled(*objects[i], block, i, threadId)) return false;
  }
  std::vector<Object*> shared;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (!objects[i]->NeedsPolling() || block.pulsed[i]) continue;
    if (!objects[i]->TryAcquire(threadId)) {
      for (Object* taken : shared) taken->Restore();
      return false;
    }
    shared.push_back(objects[i].get());
  }
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (objects[i]->NeedsPolling() && !block.pulsed[i]) continue;
    objects[i]->Acquire(threadId);
  }
  return true;
}

// Looks at the objects once (dispatcher lock held); takes them and returns the result when satisfied.
bool TrySatisfy(std::vector<std::shared_ptr<Object>>& objects, WaitBlock& block, bool waitAll, DWORD threadId,
                DWORD& result) {
  if (waitAll) {
    if (!TakeAll(objects, block, threadId)) return false;
    result = WAIT_OBJECT_0;
    return true;
  }
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (Take(*objects[i], block, i, threadId)) {
      result = WAIT_OBJECT_0 + static_cast<DWORD>(i);
      return true;
    }
  }
  return false;
}

void Register(std::vector<std::shared_ptr<Object>>& objects, WaitBlock* block) {
  for (auto& object : objects) object->m_waiters.push_back(block);
}

void Unregister(std::vector<std::shared_ptr<Object>>& objects, WaitBlock* block) {
  for (auto& object : objects) {
    auto& waiters = object->m_waiters;
    for (auto it = waiters.begin(); it != waiters.end(); ++it) {
      if (*it == block) {
        waiters.erase(it);
        break;
      }
    }
  }
}

DWORD WaitFailed(DWORD error) {
  SetLastError(error);
  return WAIT_FAILED;
}

}  // namespace

BOOL CloseHandle(HANDLE object) {
  if (orvex::kernel::Remove(object)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &object, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) return WaitFailed(ERROR_INVALID_PARAMETER);
  std::vector<std::shared_ptr<Object>> objects;
  bool needsPolling = false;
  for (DWORD i = 0; i < count; ++i) {
    std::shared_ptr<Object> object = orvex::kernel::Lookup(handles[i]);
    if (!object || !object->IsWaitable()) return WaitFailed(ERROR_INVALID_HANDLE);
    // Waiting for all of one auto-reset object twice could never be satisfied.
    for (const auto& earlier : objects) {
      if (waitAll && earlier == object) return WaitFailed(ERROR_INVALID_PARAMETER);
    }
    needsPolling = needsPolling || object->NeedsPolling();
    objects.push_back(std::move(object));
  }

  const DWORD threadId = orvex::kernel::CurrentThreadId();
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  WaitBlock block;
  block.pulsed.assign(objects.size(), false);
  for (const auto& object : objects) block.objects.push_back(object.get());
  std::unique_lock<std::mutex> lock(orvex::kernel::DispatcherLock());
  Register(objects, &block);
  DWORD result = WAIT_TIMEOUT;
  auto& condition = orvex::kernel::DispatcherCondition();
  while (!TrySatisfy(objects, block, waitAll, threadId, result)) {
    if (milliseconds != INFINITE && Clock::now() >= deadline) break;
    if (needsPolling) {
      const auto wake = Clock::now() + kPollInterval;
      condition.wait_until(lock, milliseconds == INFINITE ? wake : std::min(wake, deadline));
    } else if (milliseconds == INFINITE) {
      condition.wait(lock);
    } else {
      condition.wait_until(lock, deadline);
    }
  }
  Unregister(objects, &block);
  return result;
}

#include "platform/sync.h"

#include <map>
#include <new>
#include <string>

#include "kernel.h"
#include "platform/error.h"

namespace {

using orvex::kernel::Kind;

class EventObject : public orvex::kernel::Object {
 public:
  EventObject(bool manual, bool signaled) : m_manual(manual), m_signaled(signaled) {}
  Kind GetKind() const override { return Kind::Event; }
  bool IsWaitable() const override { return true; }
  bool IsSignaledFor(DWORD) const override { return m_signaled; }
  void Acquire(DWORD) override {
    if (!m_manual) m_signaled = false;
  }

  bool m_manual;
  bool m_signaled;
};

class MutexObject : public orvex::kernel::Object {
 public:
  Kind GetKind() const override { return Kind::Mutex; }
  bool IsWaitable() const override { return true; }
  bool IsSignaledFor(DWORD threadId) const override { return m_owner == 0 || m_owner == threadId; }
  void Acquire(DWORD threadId) override {
    m_owner = threadId;
    ++m_count;
  }

  DWORD m_owner = 0;
  int m_count = 0;
};

// Named objects of this process: a second Create with the same name opens the first.
std::map<std::string, std::weak_ptr<orvex::kernel::Object>>& Names() {
  static auto* names = new std::map<std::string, std::weak_ptr<orvex::kernel::Object>>;
  return *names;
}

template <typename T, typename Make>
HANDLE CreateNamed(LPCSTR name, Kind kind, Make make) {
  std::lock_guard<std::mutex> lock(orvex::kernel::DispatcherLock());
  if (name && *name) {
    auto& slot = Names()[name];
    if (std::shared_ptr<orvex::kernel::Object> existing = slot.lock()) {
      if (existing->GetKind() != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      SetLastError(ERROR_ALREADY_EXISTS);
      return orvex::kernel::Insert(existing);
    }
    std::shared_ptr<T> object = make();
    slot = object;
    SetLastError(ERROR_SUCCESS);
    return orvex::kernel::Insert(object);
  }
  SetLastError(ERROR_SUCCESS);
  return orvex::kernel::Insert(make());
}

// Runs `change` on the event under the dispatcher lock and wakes the waiters.
template <typename Change>
BOOL ChangeEvent(HANDLE handle, Change change) {
  auto event = orvex::kernel::LookupAs<EventObject>(handle, Kind::Event);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> lock(orvex::kernel::DispatcherLock());
    change(*event);
  }
  orvex::kernel::NotifyAll();
  return TRUE;
}

std::recursive_mutex& Lock(LPCRITICAL_SECTION section) {
  return *std::launder(reinterpret_cast<std::recursive_mutex*>(section->m_storage));
}

}  // namespace

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
  return CreateNamed<EventObject>(name, Kind::Event,
                                  [&] { return std::make_shared<EventObject>(manualReset, initialState); });
}

BOOL SetEvent(HANDLE event) {
  return ChangeEvent(event, [](EventObject& e) { e.m_signaled = true; });
}

BOOL ResetEvent(HANDLE event) {
  return ChangeEvent(event, [](EventObject& e) { e.m_signaled = false; });
}

BOOL PulseEvent(HANDLE event) {
  return ChangeEvent(event, [](EventObject& e) {
    for (orvex::kernel::WaitBlock* waiter : e.m_waiters) {
      for (std::size_t i = 0; i < waiter->objects.size(); ++i) {
        if (waiter->objects[i] == &e) waiter->pulsed[i] = true;
      }
      if (!e.m_manual) break;
    }
    e.m_signaled = false;
  });
}

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
  const DWORD self = orvex::kernel::CurrentThreadId();
  return CreateNamed<MutexObject>(name, Kind::Mutex, [&] {
    auto mutex = std::make_shared<MutexObject>();
    if (initialOwner) mutex->Acquire(self);
    return mutex;
  });
}

BOOL ReleaseMutex(HANDLE handle) {
  auto mutex = orvex::kernel::LookupAs<MutexObject>(handle, Kind::Mutex);
  if (!mutex) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> lock(orvex::kernel::DispatcherLock());
    if (mutex->m_owner != orvex::kernel::CurrentThreadId()) {
      SetLastError(ERROR_NOT_OWNER);
      return FALSE;
    }
    if (--mutex->m_count == 0) mutex->m_owner = 0;
  }
  orvex::kernel::NotifyAll();
  return TRUE;
}

void InitializeCriticalSection(LPCRITICAL_SECTION section) { new (section->m_storage) std::recursive_mutex; }

void DeleteCriticalSection(LPCRITICAL_SECTION section) { Lock(section).~recursive_mutex(); }

void EnterCriticalSection(LPCRITICAL_SECTION section) { Lock(section).lock(); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) { return Lock(section).try_lock() ? TRUE : FALSE; }

void LeaveCriticalSection(LPCRITICAL_SECTION section) { Lock(section).unlock(); }

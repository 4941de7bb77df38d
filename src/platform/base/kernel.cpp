#include "kernel.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace orvex::kernel {

namespace {

struct Dispatcher {
  std::mutex lock;
  std::condition_variable changed;
};

Dispatcher& TheDispatcher() {
  static Dispatcher* dispatcher = new Dispatcher;  // outlives threads still running at exit
  return *dispatcher;
}

struct HandleTable {
  std::mutex lock;
  std::unordered_map<std::uintptr_t, std::shared_ptr<Object>> objects;
  std::uintptr_t next = 0x100;
};

HandleTable& TheTable() {
  static HandleTable* table = new HandleTable;
  return *table;
}

}  // namespace

std::mutex& DispatcherLock() { return TheDispatcher().lock; }

void NotifyAll() { TheDispatcher().changed.notify_all(); }

std::condition_variable& DispatcherCondition() { return TheDispatcher().changed; }

HANDLE Insert(std::shared_ptr<Object> object) {
  HandleTable& table = TheTable();
  std::lock_guard<std::mutex> guard(table.lock);
  // Multiples of four, never 0 or INVALID_HANDLE_VALUE, never reused within a run.
  const std::uintptr_t value = table.next;
  table.next += 4;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<Object> Lookup(HANDLE handle) {
  HandleTable& table = TheTable();
  std::lock_guard<std::mutex> guard(table.lock);
  const auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return found == table.objects.end() ? nullptr : found->second;
}

bool Remove(HANDLE handle) {
  std::shared_ptr<Object> object;  // released after the table lock, so destructors may use the table
  HandleTable& table = TheTable();
  std::lock_guard<std::mutex> guard(table.lock);
  const auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  if (found == table.objects.end()) return false;
  object = std::move(found->second);
  table.objects.erase(found);
  return true;
}

namespace {
// Asked for on every message a window gets; each system call costs a microsecond or more on a
// virtual machine. A forked child's thread is a new thread: it looks again.
thread_local DWORD t_threadId = 0;
std::atomic<DWORD> g_processId{0};
std::once_flag g_forkWatch;

void ForgetIdsInChild() {
  t_threadId = 0;
  g_processId = 0;
}

void WatchForks() { std::call_once(g_forkWatch, [] { pthread_atfork(nullptr, nullptr, ForgetIdsInChild); }); }
}  // namespace

DWORD CurrentThreadId() {
  if (!t_threadId) {
    WatchForks();
    t_threadId = static_cast<DWORD>(gettid());
  }
  return t_threadId;
}

DWORD CurrentProcessId() {
  DWORD id = g_processId.load(std::memory_order_relaxed);
  if (!id) {
    WatchForks();
    id = static_cast<DWORD>(getpid());
    g_processId.store(id, std::memory_order_relaxed);
  }
  return id;
}

}  // namespace orvex::kernel

// Synchronisation calls: events (manual and auto reset), mutexes, semaphores, critical sections
// and the interlocked operations. Names given to events and mutexes are shared inside this
// process only; a named semaphore is shared by the processes of the user session (a file in the
// session folder, see session.h) and exists while any process holds a handle to it, so a
// single-instance check built on it is released when its holder dies.
#pragma once

#include <mutex>

#include "platform/handle.h"
#include "platform/types.h"

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Releases the threads waiting now (all of them for a manual-reset event, one for auto reset)
// and leaves the event non-signalled.
BOOL PulseEvent(HANDLE event);

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
BOOL ReleaseMutex(HANDLE mutex);
inline HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name) {
  return CreateEvent(attributes, manualReset, initialState, name);
}
inline HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name) {
  return CreateMutex(attributes, initialOwner, name);
}

#define SYNCHRONIZE 0x00100000L
#define SEMAPHORE_MODIFY_STATE 0x0002
#define SEMAPHORE_ALL_ACCESS 0x001F0003

// A second Create with a name that exists opens it (its counts stay) and sets ERROR_ALREADY_EXISTS.
HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name);
// NULL with ERROR_FILE_NOT_FOUND when no process holds the named semaphore.
HANDLE OpenSemaphore(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
// Raises the count; FALSE with ERROR_TOO_MANY_POSTS when it would pass the maximum.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount);
inline HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name) {
  return CreateSemaphore(attributes, initialCount, maximumCount, name);
}
inline HANDLE OpenSemaphoreA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name) {
  return OpenSemaphore(desiredAccess, inheritHandle, name);
}

// Recursive lock the caller owns; initialise before use and delete after.
struct CRITICAL_SECTION {
  alignas(std::recursive_mutex) unsigned char m_storage[sizeof(std::recursive_mutex)];
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

// Each returns what Windows returns: Increment/Decrement the new value, Exchange and
// CompareExchange the value before the call.
inline LONG InterlockedIncrement(volatile LONG* target) { return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(volatile LONG* target) { return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchange(volatile LONG* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchangeAdd(volatile LONG* target, LONG value) {
  return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}

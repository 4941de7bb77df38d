// Kernel handles: one table for every kind of object a HANDLE names (events, mutexes, semaphores,
// threads, processes, files, find walks), closed with CloseHandle and waited on with
// WaitForSingleObject and WaitForMultipleObjects.
#pragma once

#include "platform/types.h"

#define WAIT_OBJECT_0 0x00000000L
#define WAIT_ABANDONED 0x00000080L
#define WAIT_ABANDONED_0 0x00000080L
#define WAIT_TIMEOUT 258L
#define WAIT_FAILED 0xFFFFFFFF
#define MAXIMUM_WAIT_OBJECTS 64
#define STILL_ACTIVE 259L

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

BOOL CloseHandle(HANDLE object);
// WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED (GetLastError tells why).
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
// waitAll: WAIT_OBJECT_0 once all are signalled together; otherwise WAIT_OBJECT_0 + the lowest
// index of a signalled object. Auto-reset events and mutexes are taken only by the wait they satisfy.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds);

#include "platform/syncobjects.h"

CSyncObject::~CSyncObject() {
  if (m_hObject) CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD timeout) { return WaitForSingleObject(m_hObject, timeout) == WAIT_OBJECT_0; }

CEvent::CEvent(BOOL initiallyOwn, BOOL manualReset, LPCSTR name, LPSECURITY_ATTRIBUTES attributes) {
  m_hObject = CreateEvent(attributes, manualReset, initiallyOwn, name);
}

CMutex::CMutex(BOOL initiallyOwn, LPCSTR name, LPSECURITY_ATTRIBUTES attributes) {
  m_hObject = CreateMutex(attributes, initiallyOwn, name);
}

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock) : m_pObject(object) {
  if (initialLock) Lock();
}

BOOL CSingleLock::Lock(DWORD timeout) {
  if (!m_pObject) return FALSE;
  if (!m_acquired) m_acquired = m_pObject->Lock(timeout);
  return m_acquired;
}

BOOL CSingleLock::Unlock() {
  if (m_acquired && m_pObject) m_acquired = !m_pObject->Unlock();
  return !m_acquired;
}

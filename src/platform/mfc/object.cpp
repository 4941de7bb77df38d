#include "platform/object.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {
std::mutex g_mutex;
std::map<std::string, CRuntimeClass*>& Classes() {
  static auto* classes = new std::map<std::string, CRuntimeClass*>;
  return *classes;
}
}  // namespace

CRuntimeClass* CObject::GetThisClass() {
  static CRuntimeClass cls{"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};
  return &cls;
}

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* c = this; c; c = c->GetBaseClass())
    if (c == base) return TRUE;
  return FALSE;
}

void CRuntimeClass::Register(CRuntimeClass* cls) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Classes()[cls->m_lpszClassName] = cls;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR className) {
  if (!className) return nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = Classes().find(className);
  return it == Classes().end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(LPCSTR className) {
  CRuntimeClass* cls = FromName(className);
  return cls ? cls->CreateObject() : nullptr;
}

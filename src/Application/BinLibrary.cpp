/*
 * Keeps at most one module, loaded from the path PathOf builds. Load goes through that check, and
 * pointers obtained from Find are good only until Free, the next Load or the object's end.
 */
#include "BinLibrary.h"

#include "Memory/MemoryImpl.h"
#include "platform/dynlib.h"
#include "platform/path.h"

CBinLibrary::~CBinLibrary() { Free(); }

CString CBinLibrary::PathOf(const char* name) {
  if (!name || !orvex::path::IsConfinedName(name, orvex::path::NameRule::BareFileName)) return CString();
  CString path;
  const CString file = orvex::MapLibraryName(name);
  if (!orvex::path::ConfinedJoin(CMemoryImpl::GetBinDir(), file, orvex::path::NameRule::BareFileName, path))
    return CString();
  return path;
}

BOOL CBinLibrary::Load(const char* name) {
  // Comes before the name check, so a refused name also leaves nothing loaded.
  Free();
  const CString path = PathOf(name);
  if (path.IsEmpty()) return FALSE;
  m_hModule = LoadLibrary(path);
  return m_hModule != nullptr;
}

void CBinLibrary::Free() {
  if (m_hModule) FreeLibrary(m_hModule);
  // Cleared so that a later Free, such as the destructor's, does nothing.
  m_hModule = nullptr;
}

FARPROC CBinLibrary::Find(const char* entry) const { return m_hModule ? GetProcAddress(m_hModule, entry) : nullptr; }

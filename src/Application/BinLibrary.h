// CBinLibrary: a library that configuration or a dialog ID names ("Nellwort.dll",
// "ThessalDialog.dll"), loaded only from the installation's bin folder: a name that carries a
// folder of its own is refused, so such names can never reach a library elsewhere.
// The library is freed with the object.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CBinLibrary {
 public:
  CBinLibrary() = default;
  ~CBinLibrary();
  CBinLibrary(const CBinLibrary&) = delete;
  CBinLibrary& operator=(const CBinLibrary&) = delete;

  // FALSE when the name is not a bare file name or the library does not load; a library loaded
  // before is freed first.
  BOOL Load(const char* name);
  void Free();
  BOOL IsLoaded() const { return m_hModule != nullptr; }
  // Null when nothing is loaded or the library has no such entry.
  FARPROC Find(const char* entry) const;

  // The file of the bin folder the name stands for; "" for a name with a folder in it.
  static CString PathOf(const char* name);

 private:
  HMODULE m_hModule = nullptr;
};

// CMemoryType: the script object "memory" ("Global.Memory.1") of every engine the application
// hands out: scripts read and write values of the configuration store and make namespaces.
// One object per language, shared by every engine of that language; its conversions go through
// the application script's engine.
#pragma once

#include "TypeImpl.h"

class CMemoryType : public CTypeImpl {
 public:
  CMemoryType();
  ~CMemoryType() override;

  void InitTypeLibrary() override;

  // "(strKey)": the value of the key path "NameSpace::Key"; 0 and no result when unset.
  virtual int GetValue(void* args, const char* format, void*& result);
  // "(strKey, strValue)".
  virtual int SetValue(void* args, const char* format, void*& result);
  // "(strNameSpace, bSave)": a namespace that is saved with the configuration when bSave is true.
  virtual int NewMemory(void* args, const char* format, void*& result);
};

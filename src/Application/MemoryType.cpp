/*
 * Gives scripts the configuration store as an object that keeps no values itself: its methods
 * parse their arguments through the engine in m_pScript, return 0 while none is set, and then call
 * CMemoryImpl's static functions.
 */
#include "MemoryType.h"

#include "IScript.h"
#include "Memory/MemoryImpl.h"

CMemoryType::CMemoryType() {
  DefineClass("5B781715-CB67-4e93-A19A-7B6AB6FEE006", "Global.Memory.1");
  SetName("Memory");
}

CMemoryType::~CMemoryType() = default;

void CMemoryType::InitTypeLibrary() {
  CTypeImpl::InitTypeLibrary();
  AddMethod("GetValue", "(strKey)", "s", &CMemoryType::GetValue, "");
  AddMethod("SetValue", "(strKey, strValue)", "ss", &CMemoryType::SetValue, "");
  AddMethod("NewMemory", "(strNameSpace, bSave)", "sb", &CMemoryType::NewMemory, "");
}

// Values are never logged here: the store also holds the login's values.
int CMemoryType::GetValue(void* args, const char* format, void*& result) {
  CString key;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &key)) return 0;
  const CString value = CMemoryImpl::GetValue(key);
  // An empty value leaves result untouched and returns 0, the same answer as arguments that did
  // not parse.
  if (value.IsEmpty()) return 0;
  m_pScript->StringToValue(value, &result);
  return 1;
}

int CMemoryType::SetValue(void* args, const char* format, void*&) {
  CString key;
  CString value;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &key, &value)) return 0;
  // The store's own return code is passed on, and no script value is produced.
  return CMemoryImpl::SetValue(key, value);
}

int CMemoryType::NewMemory(void* args, const char* format, void*&) {
  CString name;
  int save = 0;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &name, &save)) return 0;
  // The 1 returned below means only that the arguments parsed.
  CMemoryImpl::NewNameSpace(name, save);
  return 1;
}

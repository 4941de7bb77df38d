// The script object "Feedwell.Field.1": one field shown to scripts. Scripts read the number of
// values, read and assign values by index, append, insert, remove and sum them, and dump them
// to the log. The data source makes one when a script asks for a field; the object borrows the
// field and the engine, which outlive it.
#pragma once

#include <string>

#include "TypeImpl.h"

class IField;
class IScript;

class CFieldType : public CTypeImpl {
 public:
  CFieldType(IField* field, IScript* script);
  ~CFieldType() override;

  int ArrSetItem(int index, CString& text) override;
  int ArrGetItem(int index, CString& out) override;
  void InitTypeLibrary() override;
  int fnDump(void* args, const char* format, void*& result) override;

  virtual int getCount(std::u16string& out);
  virtual int fnAdd(void* args, const char* format, void*& result);
  virtual int fnInsertAt(void* args, const char* format, void*& result);
  virtual int fnRemoveAt(void* args, const char* format, void*& result);
  virtual int fnRemoveAll(void* args, const char* format, void*& result);
  virtual int fnSum(void* args, const char* format, void*& result);

 private:
  IField* m_pField;
};

// IField: a field as data sources, bound controls, scripts and the chart see it: one named,
// typed column of a data-source record, an ordered array of text values. The field library
// implements it (CField) and makes the script object that shows a field to scripts.
#pragma once

#include "platform/cstring.h"

class IFeedwell;
class IScript;
class ITypeImpl;
class CRecordInfo;

// Field type codes; 10 and above are constant types.
enum : int {
  FIELD_NONE = 0,
  FIELD_STRING = 1,
  FIELD_LONG = 2,
  FIELD_ULONG = 3,
  FIELD_SHORT = 4,
  FIELD_USHORT = 5,
  FIELD_FLOAT = 6,
  FIELD_DOUBLE = 7,
  FIELD_CHAR = 8,
  FIELD_UCHAR = 9,
  FIELD_CONST_STRING = 10,
  FIELD_CONST_LONG = 11,
  FIELD_CONST_SHORT = 12,
  FIELD_CONST_FLOAT = 13,
  FIELD_CONST_DOUBLE = 14,
};

// The field interface, in slot order. There is no destructor slot: the owner deletes the CField.
// Readers refuse an index outside 0 .. GetCount() - 1 (0, or an empty text) instead of touching
// memory that is not there; growing setters take any index from 0 up.
class IField {
 public:
  virtual void SetFeedwell(IFeedwell* feedwell) = 0;
  virtual IFeedwell* GetFeedwell() = 0;
  virtual void SetRecordInfo(CRecordInfo* record) = 0;
  virtual CRecordInfo* GetRecordInfo() = 0;
  virtual void SetType(int type) = 0;
  virtual int GetType() = 0;
  virtual void SetFieldName(const char* name) = 0;
  virtual const char* GetFieldName() = 0;
  // "source.record.field"; a missing data source or record leaves its part empty.
  virtual CString GetFieldFullName() = 0;
  virtual int IsRealTimeChanged(int index) = 0;
  virtual void SetFieldDescription(const char* description) = 0;
  virtual const char* GetFieldDescription() = 0;
  virtual void SetFieldFormat(const char* format) = 0;
  virtual const char* GetFieldFormat() = 0;
  virtual void SetBindingName(const char* name) = 0;
  virtual const char* GetBindingName() = 0;
  virtual void SetConstValue(const char* value) = 0;
  virtual const char* GetConstValue() = 0;
  virtual void SetValidRE(const char* pattern) = 0;
  virtual const char* GetValidRE() = 0;
  virtual int IsModified() = 0;
  virtual void SetModified(int modified) = 0;
  virtual long GetCount() = 0;
  virtual void SetCount(long count) = 0;
  virtual long GetFieldLength() = 0;
  virtual void SetFieldLength(int length) = 0;
  // 1 when the text matches the validation pattern anywhere (or there is no pattern).
  virtual int IsValidData(const char* text) = 0;
  virtual int SetAtValid(int index, const char* value) = 0;
  virtual int InsertAtValid(int index, const char* value) = 0;
  virtual int AddAtValid(const char* value) = 0;
  virtual void InsertAt(int index, const char* value) = 0;
  virtual void InsertAtConstValue(int index) = 0;
  virtual void SetAt(int index, const char* value) = 0;
  virtual void SetAtReal(int index, long value) = 0;
  // The entry for real-time pushes: a changed value is marked as a real-time change.
  virtual void SetAtReal(int index, const char* value) = 0;
  virtual void ClearRealChangeFlag(int index) = 0;
  virtual void Add(const char* value) = 0;
  virtual void AddConstValue() = 0;
  virtual long GetAtLong(int index) = 0;
  virtual long GetAtULong(int index) = 0;
  virtual float GetAtFloat(int index) = 0;
  virtual double GetAtDouble(int index) = 0;
  virtual const char* GetAtStr(int index) = 0;
  // The value through the display format, cached until the value or the format changes.
  virtual const char* GetFmtAt(int index) = 0;
  virtual int IsConst() = 0;
  virtual void SetConst(int isConst) = 0;
  virtual void RemoveAt(int index, int count) = 0;
  virtual void RemoveAll() = 0;
  virtual void Swap(int a, int b) = 0;
  // After the field's own operations: a field that carries a secret (the text of a password
  // edit) never shows its values in logs or dumps. The password edit marks the field it binds.
  virtual void SetSecret(int secret) = 0;
  virtual int IsSecret() = 0;
  // After that: which values real-time writes changed, so that a control shown over many values
  // asks only those. `*mark` is the reader's own: 0 the first time, then what the call before left
  // there. Copies the indexes SetAtReal changed since that call into `indexes` (oldest first, an
  // index may come more than once), up to `capacity`, moves `*mark` on and answers how many; -1
  // when the field cannot list them (a first call, more changes than it keeps or than `capacity`,
  // values inserted, removed or swapped since): the reader then asks every index it shows.
  virtual int GetRealChanges(unsigned long long* mark, int* indexes, int capacity) = 0;

 protected:
  ~IField() = default;
};

// The script object "Feedwell.Field.1" for the field, for the engine to own; the field stays
// its source's.
ITypeImpl* CreateFieldScriptObject(IField* field, IScript* script);

// Fields: one named, typed column of a data-source record, held as an ordered array of text
// values with a display format, a validation pattern, a constant value and change flags.
// Data sources create and own their fields (CField); bound controls, scripts and the chart
// reach them through IField. Texts are UTF-8; results that are texts point into the field and
// stay valid until that value or the field changes.
#pragma once

#include <memory>

#include "FieldItem.h"
#include "platform/array.h"
#include "platform/cstring.h"

class IFeedwell;
class CRecordInfo;
class CFieldFormat;
class CFieldPattern;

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

 protected:
  ~IField() = default;
};

// The field: itself the array of its values (the array's own element operations stay public)
// and the IField the bound controls use. Created and deleted by its data source.
class CField : public CArray<CFieldItem, const char*>, public IField {
 public:
  CField();
  virtual ~CField();
  CField(const CField&) = delete;
  CField& operator=(const CField&) = delete;

  void SetFeedwell(IFeedwell* feedwell) override;
  IFeedwell* GetFeedwell() override;
  void SetRecordInfo(CRecordInfo* record) override;
  CRecordInfo* GetRecordInfo() override;
  void SetType(int type) override;
  int GetType() override;
  void SetFieldName(const char* name) override;
  const char* GetFieldName() override;
  CString GetFieldFullName() override;
  int IsRealTimeChanged(int index) override;
  void SetFieldDescription(const char* description) override;
  const char* GetFieldDescription() override;
  void SetFieldFormat(const char* format) override;
  const char* GetFieldFormat() override;
  void SetBindingName(const char* name) override;
  const char* GetBindingName() override;
  void SetConstValue(const char* value) override;
  const char* GetConstValue() override;
  void SetValidRE(const char* pattern) override;
  const char* GetValidRE() override;
  int IsModified() override;
  void SetModified(int modified) override;
  long GetCount() override;
  void SetCount(long count) override;
  long GetFieldLength() override;
  void SetFieldLength(int length) override;
  int IsValidData(const char* text) override;
  int SetAtValid(int index, const char* value) override;
  int InsertAtValid(int index, const char* value) override;
  int AddAtValid(const char* value) override;
  void InsertAt(int index, const char* value) override;
  void InsertAtConstValue(int index) override;
  void SetAt(int index, const char* value) override;
  void SetAtReal(int index, long value) override;
  void SetAtReal(int index, const char* value) override;
  void ClearRealChangeFlag(int index) override;
  void Add(const char* value) override;
  void AddConstValue() override;
  long GetAtLong(int index) override;
  long GetAtULong(int index) override;
  float GetAtFloat(int index) override;
  double GetAtDouble(int index) override;
  const char* GetAtStr(int index) override;
  const char* GetFmtAt(int index) override;
  int IsConst() override;
  void SetConst(int isConst) override;
  void RemoveAt(int index, int count) override;
  void RemoveAll() override;
  void Swap(int a, int b) override;
  void SetSecret(int secret) override;
  int IsSecret() override;

  // Numbers are stored as their text (see CFieldItem); modified flag set.
  void Add(long value);
  void Add(unsigned long value);
  void Add(float value);
  void Add(double value);
  void InsertAt(int index, long value);
  void InsertAt(int index, unsigned long value);
  void InsertAt(int index, float value);
  void InsertAt(int index, double value);

 private:
  using CItemArray = CArray<CFieldItem, const char*>;

  // Index checks: a refused index is logged and the operation does nothing.
  bool IsReadable(int index, const char* operation);
  bool IsWritable(int index, const char* operation);
  // Runs a growing array operation; false (logged) when memory runs out.
  template <class Grow>
  bool Guarded(const char* operation, Grow grow);

  int m_nType = FIELD_NONE;
  int m_nSpare = -1;
  int m_nFieldLength = 0;
  int m_bConst = 0;
  std::unique_ptr<CFieldFormat> m_pFormat;
  CString m_strFieldName;
  CString m_strBindingName;
  CString m_strDescription;
  CString m_strFormat;
  CString m_strConstValue;
  CString m_strValidRE;
  int m_bModified = 0;
  IFeedwell* m_pFeedwell = nullptr;
  CRecordInfo* m_pRecordInfo = nullptr;
  int m_bSecret = 0;
  // compiled from m_strValidRE on first use
  std::unique_ptr<CFieldPattern> m_pPattern;
};

// Fields: one named, typed column of a data-source record, held as an ordered array of text
// values with a display format, a validation pattern, a constant value and change flags.
// Data sources create and own their fields (CField); bound controls, scripts and the chart
// reach them through IField. Texts are UTF-8; results that are texts point into the field and
// stay valid until that value or the field changes.
#pragma once

#include <memory>
#include <vector>

#include "FieldItems.h"
#include "api/Field.h"
#include "platform/cstring.h"

class CFieldFormat;
class CFieldPattern;

// The field: itself the array of its values (the array's own element operations stay public)
// and the IField the bound controls use. Created and deleted by its data source.
class CField : public CFieldItems, public IField {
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
  int GetRealChanges(unsigned long long* mark, int* indexes, int capacity) override;

  // The most real-time changes a field lists for its readers; older ones are only flags.
  static constexpr int kRealChangesKept = 4096;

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
  using CItemArray = CFieldItems;

  // Index checks: a refused index is logged and the operation does nothing.
  bool IsReadable(int index, const char* operation);
  bool IsWritable(int index, const char* operation);
  // Runs a growing array operation; false (logged) when memory runs out.
  template <class Grow>
  bool Guarded(const char* operation, Grow grow);
  // Lists a real-time change for GetRealChanges; values that moved make every list before void.
  void LogRealChange(int index);
  void ValuesMoved();

  int m_nType = FIELD_NONE;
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
  // The latest real-time changes as (number, index), a ring once full, numbered from one count
  // shared by every field, so that a reader's mark of a field deleted and another made at its
  // address is older than anything the new one lists. Marks below m_realListedFrom cannot be
  // answered.
  struct RealChange {
    unsigned long long number;
    int index;
  };
  std::vector<RealChange> m_realChanges;
  std::size_t m_realNext = 0;
  unsigned long long m_realListedFrom;
};

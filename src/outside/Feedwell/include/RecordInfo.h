// CRecordInfo: one record definition of a data source: a name, whether it holds one row or
// many, its fields in order, and how the number of its rows is found (its length rule). The data source owns the record and its fields; everything
// else (bound controls, fields, designer dialogs) only borrows them.
#pragma once

#include "platform/array.h"
#include "platform/cstring.h"
#include "platform/types.h"

class IField;
class IFeedwell;

class CRecordInfo {
 public:
  CRecordInfo() = default;
  CRecordInfo(const char* name, int single, IFeedwell* feedwell)
      : m_strName(name ? name : ""), m_nArray(single), m_pFeedwell(feedwell) {}
  virtual ~CRecordInfo() = default;
  CRecordInfo(const CRecordInfo&) = delete;
  CRecordInfo& operator=(const CRecordInfo&) = delete;

  const CString& GetName() const { return m_strName; }
  void SetName(const char* name) { m_strName = name ? name : ""; }
  // 0: the record repeats (many rows), non-zero: one row.
  int GetArray() const { return m_nArray; }
  void SetArray(int single) { m_nArray = single; }
  IFeedwell* GetFeedwell() const { return m_pFeedwell; }
  void SetFeedwell(IFeedwell* feedwell) { m_pFeedwell = feedwell; }

  // Length types: how the number of rows of a repeating record is found.
  enum : int { LENGTH_DONTCARE = 0, LENGTH_FIELD = 1, LENGTH_FIXED = 2, LENGTH_UNTILEND = 3 };
  int GetLengthType() const { return m_nLengthType; }
  void SetLengthType(int type) { m_nLengthType = type; }
  // The row count of LENGTH_FIXED.
  int GetFixedCount() const { return m_nFixedCount; }
  void SetFixedCount(int count) { m_nFixedCount = count; }
  // The field holding the row count for LENGTH_FIELD (borrowed; may be null) and its name,
  // "record.field".
  IField* GetLengthField() const { return m_pLengthField; }
  void SetLengthField(IField* field) { m_pLengthField = field; }
  const CString& GetLengthFieldName() const { return m_strLengthFieldName; }
  void SetLengthFieldName(const char* name) { m_strLengthFieldName = name ? name : ""; }

  int GetFieldCount() const { return static_cast<int>(m_arrFields.GetSize()); }
  // Null for an index outside the record.
  IField* GetField(int index) const {
    return index >= 0 && index < GetFieldCount() ? m_arrFields[index] : nullptr;
  }
  void AddField(IField* field) { m_arrFields.Add(field); }
  CArray<IField*, IField*>& GetFields() { return m_arrFields; }
  const CArray<IField*, IField*>& GetFields() const { return m_arrFields; }

 private:
  CString m_strName;
  int m_nArray = 0;
  IFeedwell* m_pFeedwell = nullptr;
  int m_nLengthType = LENGTH_DONTCARE;
  int m_nFixedCount = 0;
  IField* m_pLengthField = nullptr;
  CString m_strLengthFieldName;
  CArray<IField*, IField*> m_arrFields;
};

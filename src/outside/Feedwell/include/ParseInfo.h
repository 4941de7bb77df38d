// CParseInfo: the record definitions of a data source: the records of its requests (input)
// and of its replies (output), each list in definition order. Owned by the data source.
#pragma once

#include "platform/array.h"

class CRecordInfo;

class CParseInfo {
 public:
  CParseInfo() = default;
  virtual ~CParseInfo() = default;
  CParseInfo(const CParseInfo&) = delete;
  CParseInfo& operator=(const CParseInfo&) = delete;

  CArray<CRecordInfo*, CRecordInfo*>& GetInput() { return m_arrInput; }
  CArray<CRecordInfo*, CRecordInfo*>& GetOutput() { return m_arrOutput; }
  const CArray<CRecordInfo*, CRecordInfo*>& GetInput() const { return m_arrInput; }
  const CArray<CRecordInfo*, CRecordInfo*>& GetOutput() const { return m_arrOutput; }

 private:
  CArray<CRecordInfo*, CRecordInfo*> m_arrInput;
  CArray<CRecordInfo*, CRecordInfo*> m_arrOutput;
};

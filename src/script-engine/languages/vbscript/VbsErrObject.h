// The Err object of a VBScript engine: the last run-time error caught by "On Error Resume
// Next" (Number, Description, Source), with Clear and Raise. Number is its default member, so
// "If Err Then" tests it.
#pragma once

#include <string>

#include "VbsValue.h"

namespace vbs {

class ErrObject final : public IDispatch {
 public:
  ErrObject() = default;

  void Set(const Error& error);
  void Clear();
  long Number() const { return m_number; }

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override;
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argError) override;

 private:
  ~ErrObject() = default;
  ULONG m_refs = 1;
  long m_number = 0;
  std::u16string m_description;
  std::u16string m_source;
  std::u16string m_helpFile;
  long m_helpContext = 0;
};

}  // namespace vbs

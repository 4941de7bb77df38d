// The Err object of a VBScript engine: the last run-time error caught by "On Error Resume
// Next" (Number, Description, Source), with Clear and Raise. Number is its default member, so
// "If Err Then" tests it.
#pragma once

#include <string>

#include "VbsObject.h"

namespace vbs {

class ErrObject final : public AutomationObject {
 public:
  ErrObject();

  void Set(const Error& error);
  void Clear();
  long Number() const { return m_number; }

 protected:
  void Call(DISPID id, WORD flags, const CallArgs& args, Var& result) override;

 private:
  ~ErrObject() override = default;
  long m_number = 0;
  std::u16string m_description;
  std::u16string m_source;
  std::u16string m_helpFile;
  long m_helpContext = 0;
};

}  // namespace vbs

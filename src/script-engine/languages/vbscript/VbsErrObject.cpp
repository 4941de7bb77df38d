/*
 * Keeps the details of one run-time error and lets scripts read, change, clear or raise it by
 * member name. The table ties each name to the id that Call switches on, and the put flag tells an
 * assignment from a read. The interpreter fills the fields through Set; Raise goes the other way,
 * throwing a new Error and leaving the fields as they are until a handler stores it.
 */
#include "VbsErrObject.h"

namespace vbs {

namespace {

// Number must keep id 0, which is DISPID_VALUE: that makes it the default member.
enum : DISPID { kNumber = 0, kDescription = 1, kSource = 2, kHelpFile = 3, kHelpContext = 4, kClear = 5, kRaise = 6 };

constexpr AutomationObject::Member kMembers[] = {
    {u"number", kNumber},           {u"description", kDescription}, {u"source", kSource}, {u"helpfile", kHelpFile},
    {u"helpcontext", kHelpContext}, {u"clear", kClear},             {u"raise", kRaise}};

// What a script assigns to the Err object is taken as text or number, or as nothing when it is
// neither: the object never fails an assignment.
std::u16string TextOf(const VARIANT& v) {
  Var text;
  if (FAILED(VariantChangeType(&text, &v, 0, VT_BSTR))) return {};
  return std::u16string(text.Text());
}

long NumberOf(const VARIANT& v) {
  Var number;
  if (FAILED(VariantChangeType(&number, &v, 0, VT_I4))) return 0;
  return number.lVal;
}

}  // namespace

ErrObject::ErrObject() : AutomationObject(kMembers) {}

// No help file or context is taken from the Error, so both are reset lest those of the previous
// error remain.
void ErrObject::Set(const Error& error) {
  m_number = error.number;
  m_description = error.description;
  m_source = error.source;
  m_helpFile.clear();
  m_helpContext = 0;
}

void ErrObject::Clear() {
  m_number = 0;
  m_description.clear();
  m_source.clear();
  m_helpFile.clear();
  m_helpContext = 0;
}

void ErrObject::Call(DISPID id, WORD flags, const CallArgs& args, Var& result) {
  const bool put = IsPut(flags);
  switch (id) {
    case kNumber:
      if (put) m_number = NumberOf(args.PutValue());
      else result = Var::Long(static_cast<LONG>(m_number));
      return;
    case kDescription:
      if (put) m_description = TextOf(args.PutValue());
      else result = Var::Str(m_description);
      return;
    case kSource:
      if (put) m_source = TextOf(args.PutValue());
      else result = Var::Str(m_source);
      return;
    case kHelpFile:
      if (put) m_helpFile = TextOf(args.PutValue());
      else result = Var::Str(m_helpFile);
      return;
    case kHelpContext:
      if (put) m_helpContext = NumberOf(args.PutValue());
      else result = Var::Long(static_cast<LONG>(m_helpContext));
      return;
    case kClear: Clear(); return;
    case kRaise: {
      // Raise(number[, source[, description]]): the error leaves through the caller.
      Error error;
      error.number = NumberOf(args[0]);
      error.source = args.Given(1) ? TextOf(args[1]) : std::u16string();
      // Without a description the text that ErrorText has for the number is used, so Raise 13
      // carries the text for 13.
      error.description = args.Given(2) ? TextOf(args[2]) : ErrorText(error.number);
      if (error.description.empty()) error.description = Widen("Unknown runtime error");
      throw error;
    }
    default: Raise(438);
  }
}

}  // namespace vbs

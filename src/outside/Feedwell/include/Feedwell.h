// IFeedwell: a data source as bound controls, fields and forms see it. A data source is a form
// control (CFeedwellImpl) holding records of named fields; bindable controls subscribe to it and
// are called back through IBindable when its fields change. Fields name it in their full name
// ("source.record.field").
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class IField;
class IBindable;
class CParseInfo;

class IFeedwell {
 public:
  // A field by its full name ("source.record.field"), or by "record.field" or its bare name
  // within this source; null when the source has no such field.
  virtual IField* GetField(const char* name) = 0;
  // on non-zero: the control is told of every update of this source until it unsubscribes
  // (on zero). Subscribing twice keeps one entry.
  virtual void Subscribe(IBindable* bindable, int on) = 0;
  virtual CString GetFeedwellName() = 0;
  // The source's input and output records; owned by the source.
  virtual CParseInfo* GetParseInfo() = 0;
  // Non-zero for a source fed by real-time pushes: values written through it count as pushes.
  virtual int IsLivetick() = 0;

 protected:
  // A data source is a control: its library destroys it through the control's destructor.
  ~IFeedwell() = default;
};

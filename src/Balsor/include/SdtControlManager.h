// The standard control library's entry points: CreateFormControl makes a control by its ProgID
// ("Standard.ButtonCtrl.1" ...) and hands out its script type; DestroyFormControl deletes an
// object made that way. The control factory binds both by name after loading the library.
// SdtControlManager holds the ProgID table behind them.
#pragma once

#include "TypeImpl.h"

class SdtControlManager {
 public:
  // Null, with a log line, for a ProgID the library does not make (ProgIDs match exactly);
  // null without one when memory runs out.
  static ITypeImpl* Create(const char* progId);
  // Nothing for a null object or an unknown ProgID.
  static void Destroy(const char* progId, ITypeImpl* object);
  // Whether the library makes controls of this ProgID now.
  static BOOL IsKnown(const char* progId);
};

extern "C" {
ITypeImpl* CreateFormControl(const char* progId);
void DestroyFormControl(const char* progId, ITypeImpl* object);
}

using PFN_CreateFormControl = ITypeImpl* (*)(const char* progId);
using PFN_DestroyFormControl = void (*)(const char* progId, ITypeImpl* object);

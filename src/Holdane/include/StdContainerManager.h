// The forms library's entry points: CreateFormControl/DestroyFormControl make and delete its
// container controls by ProgID ("Standard.Panel.1" ...) for the control factory, and
// CreateMainForm/DestroyMainForm make and destroy a form for the application. All four are
// bound by name. StdContainerManager holds the ProgID table behind the first two.
#pragma once

#include "TypeImpl.h"

class IFormCtrl;

class StdContainerManager {
 public:
  // Null, with a log line, for a ProgID the library does not make (ProgIDs match exactly).
  static ITypeImpl* Create(const char* progId);
  // Nothing for a null object or an unknown ProgID.
  static void Destroy(const char* progId, ITypeImpl* object);
};

extern "C" {
ITypeImpl* CreateFormControl(const char* progId);
void DestroyFormControl(const char* progId, ITypeImpl* object);
IFormCtrl* CreateMainForm();
// Destroys the form's window (the form says "OnClose") and then the form; nothing for null.
void DestroyMainForm(IFormCtrl* form);
}

using PFN_CreateMainForm = IFormCtrl* (*)();
using PFN_DestroyMainForm = void (*)(IFormCtrl* form);

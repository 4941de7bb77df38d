// The real-time plug-in's entry points: CreateFormControl first makes sure the update manager has
// its hidden push window, then makes "Livetick.Update.1", "Livetick.Insert.1",
// "Livetick.Rolling.1" or "Livetick.Vantrel.1"; DestroyFormControl deletes an object made that way.
#pragma once

#include "TypeImpl.h"
#include "platform/types.h"

namespace livetick {
// Makes the manager's window "RTUpdate" when it has none, loads the push sources from the
// configuration, starts the timer and registers the window with the channel manager. The
// window when there is one.
HWND EnsureManagerWindow();
}  // namespace livetick

extern "C" {
ITypeImpl* CreateFormControl(const char* progId);
void DestroyFormControl(const char* progId, ITypeImpl* object);
}

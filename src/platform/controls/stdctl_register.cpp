#include "platform/stdcontrols.h"
#include "stdctl_classes.h"

namespace orvex::controls {

void RegisterStandardControls() {
  RegisterEditClass();
  RegisterButtonClass();
  RegisterStaticClass();
  RegisterListBoxClass();
  RegisterComboBoxClass();
  RegisterScrollBarClass();
}

namespace {
// The classes exist as soon as the library is loaded, as the system's own classes do.
const bool g_registered = (RegisterStandardControls(), true);
}  // namespace

}  // namespace orvex::controls

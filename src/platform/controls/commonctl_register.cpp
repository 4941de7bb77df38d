#include "commonctl_classes.h"
#include "platform/commonctrl.h"

namespace orvex::controls {

void RegisterCommonControls() {
  RegisterTreeViewClass();
  RegisterListViewClass();
  RegisterHeaderClass();
  RegisterTabClass();
  RegisterTrackBarClass();
  RegisterProgressClass();
  RegisterUpDownClass();
  RegisterStatusBarClass();
  RegisterToolBarClass();
}

namespace {
// The classes exist as soon as the library is loaded, as the system's own classes do.
const bool g_registered = (RegisterCommonControls(), true);
}  // namespace

}  // namespace orvex::controls

void InitCommonControls() { orvex::controls::RegisterCommonControls(); }

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  if (!init) return FALSE;
  orvex::controls::RegisterCommonControls();
  return TRUE;
}

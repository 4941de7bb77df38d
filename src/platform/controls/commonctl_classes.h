// The registration of each common control class (one per control's source).
#pragma once

namespace orvex::controls {
void RegisterTreeViewClass();
void RegisterListViewClass();
void RegisterHeaderClass();
void RegisterTabClass();
void RegisterTrackBarClass();
void RegisterProgressClass();
void RegisterUpDownClass();
void RegisterStatusBarClass();
void RegisterToolBarClass();
void RegisterCommonControls();
}  // namespace orvex::controls

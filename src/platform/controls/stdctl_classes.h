// The registration of each standard control class (one per control's source).
#pragma once

namespace orvex::controls {
void RegisterEditClass();
void RegisterButtonClass();
void RegisterStaticClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();
void RegisterScrollBarClass();
}  // namespace orvex::controls

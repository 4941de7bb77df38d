// The standard control classes in one include: "Edit", "Button", "Static", "ListBox",
// "ComboBox" and "ScrollBar" with their MFC-shaped wrappers. The classes are registered when the
// library loads; RegisterStandardControls registers them again (harmlessly) for code that needs
// them before static initialisation has run.
#pragma once

#include "platform/button.h"
#include "platform/combobox.h"
#include "platform/edit.h"
#include "platform/listbox.h"
#include "platform/scrollbar.h"
#include "platform/static.h"

namespace orvex::controls {
void RegisterStandardControls();
}  // namespace orvex::controls

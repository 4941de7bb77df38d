// The edit's own entries (Undo, Cut, Copy, Paste, Delete, Select All) at the head of a form's
// right-button menu, for the controls a user types into: the form shows one menu for a right
// click, and these entries make it the edit's menu as well.
#pragma once

#include "platform/types.h"

class CContextMenu;
class CTypeImpl;

// Adds the run-time entries of the edit window `edit` (nothing for a missing or disabled one),
// which takes the focus first as it does for its own menu; each entry acts on that window.
void AddEditMenuEntries(CContextMenu* menu, HWND edit, CTypeImpl* owner);

#include "EditMenu.h"

#include "ContextMenu.h"
#include "platform/edit.h"
#include "platform/win.h"

void AddEditMenuEntries(CContextMenu* menu, HWND edit, CTypeImpl* owner) {
  if (!menu || !::IsWindow(edit) || !::IsWindowEnabled(edit)) return;
  if (::GetFocus() != edit) ::SetFocus(edit);
  // The focus may have gone on (an edit that refuses to be left takes it back to itself).
  if (!::IsWindow(edit)) return;
  for (const orvex::EditMenuEntry& entry : orvex::GetEditMenuEntries(edit)) {
    if (!entry.message) {
      menu->AddRMenu("", -1, CContextMenu::kRun, owner);
      continue;
    }
    const UINT message = entry.message;
    menu->Add(entry.text, static_cast<INT_PTR>(message), CContextMenu::kRun, owner,
              [edit, message](INT_PTR, const char*, CPoint&) {
                if (::IsWindow(edit)) orvex::RunEditMenuEntry(edit, message);
                return 1;
              },
              entry.enabled ? 0 : CContextMenu::kGrayed);
  }
}

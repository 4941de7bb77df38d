/*
 * Exports the C functions that create and destroy form controls and main forms. Controls go
 * through StdContainerManager to the kRows table, where the ProgID selects the class, so an object
 * must be destroyed with the ProgID it was created with. Main forms bypass the table and have
 * their own pair of functions.
 */
#include "StdContainerManager.h"

#include <new>

#include "ProgIdTable.h"
#include "RptContainerControl.h"
#include "StdFormContainer.h"
#include "StdHBox.h"
#include "StdPanel.h"
#include "StdScrollPanel.h"
#include "StdTabCtrl.h"
#include "StdVBox.h"

namespace {

// In the order the ProgIDs are matched.
constexpr ProgIdRow kRows[] = {
    progid::Row<CStdPanel>("Standard.Panel.1"),
    progid::Row<CStdScrollPanel>("Standard.ScrollPanel.1"),
    progid::Row<CStdTabCtrl>("Standard.TabCtrl.1"),
    progid::Row<CStdHBox>("Standard.HBox.1"),
    progid::Row<CStdVBox>("Standard.VBox.1"),
    progid::Row<CRptContainerControl>("Report.Container.1"),
};

}  // namespace

ITypeImpl* StdContainerManager::Create(const char* progId) { return progid::Create(kRows, progId); }

void StdContainerManager::Destroy(const char* progId, ITypeImpl* object) { progid::Destroy(kRows, progId, object); }

extern "C" ITypeImpl* CreateFormControl(const char* progId) { return StdContainerManager::Create(progId); }

extern "C" void DestroyFormControl(const char* progId, ITypeImpl* object) {
  StdContainerManager::Destroy(progId, object);
}

extern "C" IFormCtrl* CreateMainForm() {
  // When memory for the form runs out this gives null instead of throwing, so callers must check
  // the result.
  auto* form = new (std::nothrow) CStdFormContainer();
  return form ? static_cast<IFormCtrl*>(form) : nullptr;
}

extern "C" void DestroyMainForm(IFormCtrl* form) {
  if (!form) return;
  auto* object = static_cast<CStdFormContainer*>(form);
  // The window goes first, so that OnDestroy can still raise the script's OnClose event on a whole
  // form.
  if (const HWND window = form->GetFormHwnd()) ::DestroyWindow(window);
  delete object;
}

#include "StdContainerManager.h"

#include <cstring>
#include <new>

#include "Quillon/Log.h"
#include "RptContainerControl.h"
#include "StdFormContainer.h"
#include "StdHBox.h"
#include "StdPanel.h"
#include "StdScrollPanel.h"
#include "StdTabCtrl.h"
#include "StdVBox.h"

namespace {

using CreateFn = ITypeImpl* (*)();
using DestroyFn = void (*)(ITypeImpl*);

// Window containers hand out the script-type part of their object; it is turned back into the
// whole container before it is deleted.
template <class T>
ITypeImpl* Make() {
  T* control = new (std::nothrow) T();
  return control ? static_cast<CTypeImpl*>(control) : nullptr;
}

template <class T>
void Delete(ITypeImpl* object) {
  delete static_cast<T*>(static_cast<CTypeImpl*>(object));
}

struct Row {
  const char* progId;
  CreateFn create;  // null while the container is not built: its ProgID counts as unknown
  DestroyFn destroy;
};

// In the order the ProgIDs are matched.
constexpr Row kRows[] = {
    {"Standard.Panel.1", &Make<CStdPanel>, &Delete<CStdPanel>},
    {"Standard.ScrollPanel.1", &Make<CStdScrollPanel>, &Delete<CStdScrollPanel>},
    {"Standard.TabCtrl.1", &Make<CStdTabCtrl>, &Delete<CStdTabCtrl>},
    {"Standard.HBox.1", &Make<CStdHBox>, &Delete<CStdHBox>},
    {"Standard.VBox.1", &Make<CStdVBox>, &Delete<CStdVBox>},
    {"Report.Container.1", &Make<CRptContainerControl>, &Delete<CRptContainerControl>},
};

const Row* FindBuilt(const char* progId) {
  if (!progId) return nullptr;
  for (const Row& row : kRows)
    if (std::strcmp(row.progId, progId) == 0) return row.create ? &row : nullptr;
  return nullptr;
}

}  // namespace

ITypeImpl* StdContainerManager::Create(const char* progId) {
  const Row* row = FindBuilt(progId);
  if (!row) {
    ORVEX_LOG(CLog::Error, "%s Control Create Error", progId ? progId : "");
    return nullptr;
  }
  return row->create();
}

void StdContainerManager::Destroy(const char* progId, ITypeImpl* object) {
  const Row* row = FindBuilt(progId);
  if (row && object) row->destroy(object);
}

extern "C" ITypeImpl* CreateFormControl(const char* progId) { return StdContainerManager::Create(progId); }

extern "C" void DestroyFormControl(const char* progId, ITypeImpl* object) {
  StdContainerManager::Destroy(progId, object);
}

extern "C" IFormCtrl* CreateMainForm() {
  auto* form = new (std::nothrow) CStdFormContainer();
  return form ? static_cast<IFormCtrl*>(form) : nullptr;
}

extern "C" void DestroyMainForm(IFormCtrl* form) {
  if (!form) return;
  auto* object = static_cast<CStdFormContainer*>(form);
  if (const HWND window = form->GetFormHwnd()) ::DestroyWindow(window);
  delete object;
}

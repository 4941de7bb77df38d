// What the real-time update control does in the form designer: binding its items through the
// designer's binding dialog, from the context menu or when a field is dropped on it.
#include "LivetickImpl.h"

#include "ContextMenu.h"
#include "DragPayload.h"
#include "Field.h"
#include "Quillon/Log.h"
#include "UtilFunc.h"
#include "api/Application.h"
#include "api/ComDialog.h"
#include "api/FormCtrl.h"

namespace {

const char kBindingDialog[] = "Pemberth.Binding.1";
constexpr INT_PTR kLivetickSettingCommand = 120;

}  // namespace

void CLivetickImpl::OnContextMenu(CContextMenu* menu, CPoint& point) {
  CCtrlBindableBase::OnContextMenu(menu, point);
  if (!menu) return;
  menu->AddRMenu("Livetick Setting...", kLivetickSettingCommand, CContextMenu::kDesign, this,
                 &CLivetickImpl::fnLivetickSetting);
}

int CLivetickImpl::fnLivetickSetting(int, const char*, CPoint& point) {
  CPoint client = point;
  if (m_hCtrlWnd) ::ScreenToClient(m_hCtrlWnd, &client);
  CStringArray items;
  CUtilFunc::GetArgs(FindBindablesByPoint(client), items, ',');
  if (items.IsEmpty()) {
    ORVEX_LOG(CLog::Warning, "Nothing to bind");
    return 1;
  }
  // What OK bound is part of the form: the designer asks before a changed form closes.
  if (RunBindingDialog(items, nullptr) == 1) SetDirty(1);
  ReDraw();
  return 1;
}

int CLivetickImpl::RunBindingDialog(CStringArray& items, IFeedwell* source) {
  IApplication* application = m_pFormCtrl ? m_pFormCtrl->GetApplication() : nullptr;
  IComDialog* dialog = application ? application->CreateComDialog(kBindingDialog, 1, CWnd::FromHandle(m_hCtrlWnd)) : nullptr;
  if (!dialog) {
    ORVEX_LOG(CLog::Error, "Can not make the dialog %s", kBindingDialog);
    return 0;
  }
  dialog->SetValuePtr("BINDABLE", static_cast<IBindable*>(this));
  dialog->SetValuePtr("STRINGS", &items);
  if (source) dialog->SetValuePtr("FEEDWELL", source);
  else dialog->SetValuePtr("FORMCTRL", m_pFormCtrl);
  const int result = dialog->DoModalDlg();
  application->DestroyComDialog(kBindingDialog, dialog, 1);
  return result;
}

BOOL CLivetickImpl::OnDrop(CWnd*, COleDataObject* data, DWORD, CPoint point) {
  if (!IsDesignMode()) return FALSE;
  CString text;
  if (!data || !data->GetText(CF_DRAGTEXT, text)) return TRUE;
  const int equals = text.Find('=');
  if (equals < 0) return TRUE;
  if (text.Left(equals) != "FIELD") {
    ReDraw();
    return TRUE;
  }
  IField* field = CDragPayload::ResolveField(text.Mid(equals + 1));
  if (!field) return FALSE;
  CStringArray items;
  CUtilFunc::GetArgs(FindBindablesByPoint(point), items, ',');
  if (items.IsEmpty()) {
    ORVEX_LOG(CLog::Warning, "Nothing to bind");
    return FALSE;
  }
  if (items.GetSize() > 1) {
    if (RunBindingDialog(items, field->GetFeedwell()) != 1) return TRUE;
    SetDirty(1);
  } else if (SetBind(items[0], field)) {
    // The one item the field can go to takes it, as a drop on any bound control binds.
    ORVEX_LOG(CLog::Info, "Field %s is Bind with %s", field->GetFieldFullName().c_str(), items[0].c_str());
    SetDirty(1);
  }
  ReDraw();
  return TRUE;
}

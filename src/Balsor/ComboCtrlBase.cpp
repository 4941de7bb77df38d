#include "ComboCtrlBase.h"

#include <algorithm>

#include "IScript.h"
#include "Quillon/Log.h"
#include "api/FormCtrl.h"

namespace {
constexpr UINT kCtlColorEdit = WM_CTLCOLOREDIT - WM_CTLCOLORMSGBOX;
}

CComboCtrlBase::CComboCtrlBase() { RemakeEditBrush(); }

void CComboCtrlBase::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  const bool field = static_cast<int>(mis->itemID) == -1;
  mis->itemHeight = static_cast<UINT>(std::max(1, field ? m_nItemHeight - 2 : m_nItemHeight));
}

void CComboCtrlBase::OnParentZoom(double factor) {
  CCtrlBindableBase::OnParentZoom(factor);
  if (!m_hWnd) return;
  const UINT height = static_cast<UINT>(ZoomedItemHeight());
  SetItemHeight(-1, height);
  SetItemHeight(0, height);
}

int CComboCtrlBase::NeedUpDownKey() { return m_hWnd && GetDroppedState(); }

void CComboCtrlBase::GetRectForHitTest(RECT* rect) {
  CCtrlBindableBase::GetRectForHitTest(rect);
  rect->bottom = rect->top + FieldHeight() + 6;
}

void CComboCtrlBase::GetGrapRectForHitTest(RECT* rect) {
  CCtrlBindableBase::GetGrapRectForHitTest(rect);
  rect->bottom = rect->top + FieldHeight() + 6;
}

int CComboCtrlBase::setBackColor(const std::u16string& text) {
  CCtrlBindableBase::setBackColor(text);
  RemakeEditBrush();
  return 1;
}

int CComboCtrlBase::ZoomedItemHeight() const {
  int height = m_nItemHeight;
  if (m_pFormCtrl) m_pFormCtrl->AdjustZoom(height);
  return height & 0xFFFF;
}

int CComboCtrlBase::FieldHeight() const { return m_hWnd ? GetItemHeight(-1) : m_nItemHeight; }

BOOL CComboCtrlBase::ParseFailed() {
  ORVEX_LOG(CLog::Error, "Argument Parsing Error");
  return FALSE;
}

BOOL CComboCtrlBase::ReturnItemText(void* args, const char* format, void*& result, const ItemLookup& lookup) {
  int index = -1;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &index)) return ParseFailed();
  if (lookup.given) ORVEX_LOG(CLog::Info, "%s %d", lookup.given, index);
  if (index < 0) index = m_hWnd ? GetCurSel() : -1;
  if (index < 0) {
    ORVEX_LOG(CLog::Error, "combobox %s index error [low limit]", lookup.name);
    return FALSE;
  }
  if (lookup.checked) ORVEX_LOG(CLog::Info, "%s %d", lookup.checked, index);
  if (index >= lookup.count) {
    ORVEX_LOG(CLog::Error, "combobox %s index error [up limit]", lookup.name);
    return FALSE;
  }
  m_pScript->StringToValue(lookup.text(index), &result);
  return TRUE;
}

BOOL CComboCtrlBase::OnEraseBkgnd(CDC*) { return TRUE; }

HBRUSH CComboCtrlBase::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (ctlColor == kCtlColorEdit) return OnCtrlColorEdit(dc);
  return CComboBox::OnCtlColor(dc, wnd, ctlColor);
}

HBRUSH CComboCtrlBase::OnCtrlColorEdit(CDC* dc) {
  if (IsWindowEnabled()) {
    dc->SetTextColor(m_ForeColor);
    dc->SetBkColor(m_BackColor);
    return static_cast<HBRUSH>(m_brEdit.GetSafeHandle());
  }
  dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  dc->SetBkColor(::GetSysColor(COLOR_BTNFACE));
  return ::GetSysColorBrush(COLOR_BTNFACE);
}

void CComboCtrlBase::RemakeEditBrush() {
  m_brEdit.DeleteObject();
  m_brEdit.CreateSolidBrush(m_BackColor);
}

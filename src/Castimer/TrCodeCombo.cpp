#include "TrCodeCombo.h"

#include "MainFrm.h"
#include "Memory/MemoryImpl.h"
#include "api/Application.h"
#include "api/MenuManager.h"
#include "platform/messagebox.h"

namespace {

constexpr int kShortest = 4;

}  // namespace

bool CTrCodeCombo::OpenTrCodeText(const CString& text) {
  IMenuManager* menu = m_pApplication ? m_pApplication->GetMenuManager() : nullptr;
  CMainFrame* frame = GetMainFrame();
  if (!menu || !frame) return false;
  if (IMenuItemData* item = menu->FindItem(text, 0)) {
    if (!menu->CheckItem(item, 1)) {
      ::MessageBox(frame->m_hWnd, CMemoryImpl::I18N("Invalid TR code"), AfxGetAppName(), MB_OK);
      return false;
    }
    if (item->GetChildren().GetSize() > 0) return false;
    const CString code = item->GetTrCode();
    m_pApplication->SendCommand(frame->m_hWnd, reinterpret_cast<WPARAM>(code.GetString()), 0);
    AddHistory(item->GetCaption(), code);
    return true;
  }
  if (frame->LoadUserLayout(text)) return true;
  ::MessageBox(frame->m_hWnd, CMemoryImpl::I18N("Unknown TR code"), AfxGetAppName(), MB_OK);
  return false;
}

void CTrCodeCombo::OnEditChange() {
  if (m_bSettingText) return;
  CString text;
  GetWindowText(text);
  if (text.GetLength() >= kShortest) m_bOpenedByTyping = OpenTrCodeText(text);
}

void CTrCodeCombo::OnEnter() {
  CString text;
  GetWindowText(text);
  text.Trim();
  if (text.GetLength() >= kShortest) OpenTrCodeText(text);
}

// History lines are captions "[code] title": characters 2 to 5 are the code.
void CTrCodeCombo::OnSelectHistory() {
  const int index = GetCurSel();
  if (index < 0) return;
  CString line;
  GetLBText(index, line);
  if (line.GetLength() < kShortest) return;
  const CString code = line.Mid(1, 4);
  OpenTrCodeText(code);
  SetTextQuietly(code);
}

void CTrCodeCombo::AddHistory(const CString& caption, const CString& trCode) {
  for (int i = 0; i < GetCount(); ++i) {
    CString line;
    GetLBText(i, line);
    if (line.Left(caption.GetLength()).CompareNoCase(caption) != 0) continue;
    DeleteString(static_cast<UINT>(i));
    break;
  }
  if (GetCount() > kHistory - 2) DeleteString(kHistory - 1);
  InsertString(0, caption);
  SetTextQuietly(trCode);
}

void CTrCodeCombo::SetTextQuietly(const CString& text) {
  m_bSettingText = true;
  SetWindowText(text);
  SetEditSel(0, -1);
  m_bSettingText = false;
}

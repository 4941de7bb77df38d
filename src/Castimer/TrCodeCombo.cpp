/*
 * Turns the box's text into an open screen or user layout. Typing, a history choice and Enter all
 * end in Open, which returns an outcome silently; Say shows a message box for a refused or unknown
 * text. Typing holds that message back on a timer, and a further edit or Enter drops it. Opening a
 * menu item rewrites the list and the edit text, so m_bSettingText keeps that rewrite from
 * counting as typing.
 */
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
  const Outcome outcome = Open(text);
  Say(outcome);
  return outcome == Outcome::kOpened;
}

CTrCodeCombo::Outcome CTrCodeCombo::Open(const CString& text) {
  IMenuManager* menu = m_pApplication ? m_pApplication->GetMenuManager() : nullptr;
  CMainFrame* frame = GetMainFrame();
  if (!menu || !frame) return Outcome::kNothing;
  if (IMenuItemData* item = menu->FindItem(text, 0)) {
    if (!menu->CheckItem(item, 1)) return Outcome::kRefused;
    // An item with children is a submenu, not a screen: it ends here silently, and no layout of
    // that name is tried.
    if (item->GetChildren().GetSize() > 0) return Outcome::kNothing;
    const CString code = item->GetTrCode();
    m_pApplication->SendCommand(frame->m_hWnd, reinterpret_cast<WPARAM>(code.GetString()), 0);
    AddHistory(item->GetCaption(), code);
    return Outcome::kOpened;
  }
  return frame->LoadUserLayout(text) ? Outcome::kOpened : Outcome::kUnknown;
}

void CTrCodeCombo::Say(Outcome outcome) {
  CMainFrame* frame = GetMainFrame();
  if (!frame || (outcome != Outcome::kRefused && outcome != Outcome::kUnknown)) return;
  ::MessageBox(frame->m_hWnd, CMemoryImpl::I18N(outcome == Outcome::kRefused ? "Invalid TR code" : "Unknown TR code"),
               AfxGetAppName(), MB_OK);
}

// A box raised at the fourth character would take the keys typed after it: the Enter that ends
// the code would answer it before it could be read. What names nothing is said when the typing
// pauses, or by the Enter itself.
void CTrCodeCombo::OnEditChange() {
  if (m_bSettingText) return;
  KillTimer(kTypingPauseTimer);
  m_unsaid = Outcome::kNothing;
  CString text;
  GetWindowText(text);
  if (text.GetLength() < kShortest) return;
  const Outcome outcome = Open(text);
  m_bOpenedByTyping = outcome == Outcome::kOpened;
  if (outcome != Outcome::kRefused && outcome != Outcome::kUnknown) return;
  m_strUnsaid = text;
  m_unsaid = outcome;
  SetTimer(kTypingPauseTimer, kTypingPauseMs, nullptr);
}

void CTrCodeCombo::OnTimer(UINT_PTR id) {
  if (id != kTypingPauseTimer) return CComboBox::OnTimer(id);
  KillTimer(kTypingPauseTimer);
  CString text;
  GetWindowText(text);
  // Cleared before Say, because a message box runs its own message loop. The text is compared
  // because SetTextQuietly may have changed it without stopping the timer.
  const Outcome unsaid = std::exchange(m_unsaid, Outcome::kNothing);
  if (text == m_strUnsaid) Say(unsaid);
}

void CTrCodeCombo::OnEnter() {
  KillTimer(kTypingPauseTimer);
  m_unsaid = Outcome::kNothing;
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
  // Matters when AddHistory did not run, as for a refused code: the box would still show the whole
  // caption.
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
  // With ten lines, index 10 does not exist, so nothing is deleted and the insertion makes eleven.
  // With eleven, index 10, the oldest, goes first and the count stays at eleven.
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

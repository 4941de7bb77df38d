/*
 * Shows timed messages in a drop-down list with the newest on top, and paints the labelled strip
 * behind it. Place and DrawStrip both measure from the bottom edge by kStripHeight, so the list
 * and its label stay level.
 */
#include "MessageLineCombo.h"

#include <ctime>
#include <string>

#include "Memory/MemoryImpl.h"
#include "ResourceFactory.h"
#include "platform/dc.h"

namespace {

constexpr int kLineLeft = 60;
constexpr int kLineHeight = 20;
constexpr int kLabelLeft = 4;
constexpr int kRightGap = 4;
constexpr int kBottomGap = 4;

}  // namespace

BOOL CMessageLineCombo::CreateLine(CWnd* parent, UINT id, CFont* font) {
  if (!Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, 100, 200), parent, id)) return FALSE;
  if (font) SetFont(font, FALSE);
  Reset();
  return TRUE;
}

void CMessageLineCombo::Reset() {
  ResetContent();
  AddString("Ready");
  SetCurSel(0);
}

void CMessageLineCombo::AddMessage(const char* text) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "[%H:%M:%S] ", &local);
  InsertString(0, CString(stamp) + (text ? text : ""));
  SetCurSel(0);
  // New lines enter at index 0, so the oldest is last. After one insertion too many, that last
  // line has index kMaxMessages.
  if (GetCount() > kMaxMessages) DeleteString(kMaxMessages);
}

// Copies the lines in their order, up to kMaxMessages. An empty or missing source leaves the
// target as it was.
void CMessageLineCombo::CopyLines(HWND from, HWND to) {
  const LRESULT count = from && to ? ::SendMessage(from, CB_GETCOUNT, 0, 0) : 0;
  if (count <= 0) return;
  ::SendMessage(to, CB_RESETCONTENT, 0, 0);
  for (LRESULT i = 0; i < count && i < kMaxMessages; ++i) {
    const LRESULT length = ::SendMessage(from, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (length < 0) continue;
    // The length excludes the terminating null, which CB_GETLBTEXT writes as well, hence the extra
    // byte.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ::SendMessage(from, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    ::SendMessage(to, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  ::SendMessage(to, CB_SETCURSEL, 0, 0);
}

void CMessageLineCombo::Place(int cx, int cy) {
  // A client 300 wide gives a list of 300 - 60 - 4 = 236.
  if (m_hWnd) MoveWindow(kLineLeft, cy - kStripHeight, cx - kLineLeft - kRightGap, kLineHeight);
}

void CMessageLineCombo::DrawStrip(CDC* dc, const CRect& client, COLORREF back, CFont* font) {
  const CRect strip(client.left, client.bottom - kStripHeight, client.right, client.bottom);
  dc->FillSolidRect(&strip, back);
  CRect label(client.left + kLabelLeft, strip.top, client.left + kLineLeft, client.bottom - kBottomGap);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(CResourceFactory::GetColor(1));
  CFont* old = font ? dc->SelectObject(font) : nullptr;
  dc->DrawText(CMemoryImpl::I18N("Message"), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (old) dc->SelectObject(old);
}

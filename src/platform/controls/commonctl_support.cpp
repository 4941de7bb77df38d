/*
 * Gives the common controls their shared plumbing: notifications to a parent, typed-ahead text,
 * mouse press tracking and an in-place label editor. The editor is an EDIT child whose window
 * procedure is swapped for EditorProc; the previous procedure and the owner travel as window
 * properties. EditorProc reports that editing is over but leaves the child alive, and
 * CloseLabelEdit then reads its text and destroys it. In ButtonTrack a press ends in either a
 * click or a drag, and a drag also calls off a pending label edit.
 */
#include "commonctl_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/edit.h"
#include "platform/systime.h"

namespace orvex::controls {

LRESULT SendNotify(HWND from, HWND to, UINT code, NMHDR* hdr) {
  hdr->hwndFrom = from;
  hdr->idFrom = static_cast<UINT_PTR>(ControlId(from));
  hdr->code = code;
  // A null or already destroyed target falls back to the parent of `from`; with no parent either,
  // the answer is 0.
  if (!to || !::IsWindow(to)) to = ::GetParent(from);
  if (!to) return 0;
  return ::SendMessage(to, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

LRESULT SendNotify(HWND from, HWND to, UINT code) {
  NMHDR hdr{};
  return SendNotify(from, to, code, &hdr);
}

int CopyOut(std::string_view text, LPSTR out, int capacity) {
  if (!out || IsCallbackText(out) || capacity <= 0) return 0;
  return static_cast<int>(orvex::CopyTextToBuffer(text, out, static_cast<size_t>(capacity)));
}

const std::string& TypeAhead::Add(UINT codePoint) {
  constexpr DWORD kPauseMs = 1000;
  DWORD now = ::GetTickCount();
  // The unsigned difference survives a wrap of the tick count: 0x00000100 - 0xFFFFFF00 is 0x200, a
  // pause of 512 ms.
  if (now - m_last > kPauseMs) m_text.clear();
  m_last = now;
  m_text += orvex::Utf32ToUtf8(std::u32string(1, static_cast<char32_t>(codePoint)));
  return m_text;
}

namespace {
constexpr UINT_PTR kEditTimer = 1;
}  // namespace

// Leaves `armed` as it is; while that is false, Release reports no click and DragBegins no drag.
void ButtonTrack::Press(HWND hwnd, POINT pt, bool right) {
  downPt = pt;
  rightDown = right;
  ::SetCapture(hwnd);
}

bool ButtonTrack::Release(HWND hwnd, bool right) {
  const bool clicked = armed && rightDown == right;
  // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at
  // once.
  armed = false;
  if (right) rightDown = false;
  if (::GetCapture() == hwnd) ::ReleaseCapture();
  return clicked;
}

bool ButtonTrack::DragBegins(HWND hwnd, POINT pt) {
  const bool beyond = std::abs(pt.x - downPt.x) > ::GetSystemMetrics(SM_CXDRAG) ||
                      std::abs(pt.y - downPt.y) > ::GetSystemMetrics(SM_CYDRAG);
  if (!armed || !beyond) return false;
  armed = false;
  editOnUp = false;
  if (::GetCapture() == hwnd) ::ReleaseCapture();
  return true;
}

void ButtonTrack::StartEditTimer(HWND hwnd) const { ::SetTimer(hwnd, kEditTimer, ::GetDoubleClickTime(), nullptr); }

void ButtonTrack::CancelEdit(HWND hwnd) {
  ::KillTimer(hwnd, kEditTimer);
  editOnUp = false;
}

bool ButtonTrack::EditTimerFired(HWND hwnd, WPARAM id) {
  if (id != kEditTimer) return false;
  ::KillTimer(hwnd, kEditTimer);
  // Read and cleared in one step, so one click starts at most one edit.
  return std::exchange(editOnUp, false);
}

namespace {

constexpr char kBaseProp[] = "orvex.labeledit.base";
constexpr char kOwnerProp[] = "orvex.labeledit.owner";

LRESULT EditorProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  auto base = reinterpret_cast<WNDPROC>(::GetProp(edit, kBaseProp));
  auto owner = static_cast<HWND>(::GetProp(edit, kOwnerProp));
  if (!base) return ::DefWindowProc(edit, message, wParam, lParam);
  switch (message) {
    case WM_GETDLGCODE:
      // Enter and Escape end the edit instead of pressing the dialog's buttons.
      return ::CallWindowProc(base, edit, message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        ::SendMessage(owner, LabelEditDoneMessage(), wParam == VK_ESCAPE, 0);
        // The owner may have destroyed the editor while answering, so the window is not touched
        // again.
        return 0;
      }
      break;
    case WM_CHAR:
      // The key press that ended the edit still yields a character, which is swallowed here.
      if (wParam == '\r' || wParam == 0x1B || wParam == '\n') return 0;
      break;
    case WM_KILLFOCUS: {
      // The EDIT handles the focus loss first, since the owner may destroy it while answering the
      // message below.
      LRESULT r = ::CallWindowProc(base, edit, message, wParam, lParam);
      ::SendMessage(owner, LabelEditDoneMessage(), FALSE, 0);
      return r;
    }
    case WM_NCDESTROY:
      ::SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base));
      ::RemoveProp(edit, kBaseProp);
      ::RemoveProp(edit, kOwnerProp);
      break;
  }
  return ::CallWindowProc(base, edit, message, wParam, lParam);
}

}  // namespace

UINT LabelEditDoneMessage() {
  static const UINT message = ::RegisterWindowMessage("orvex.LabelEditDone");
  return message;
}

// The properties are set before the procedure is swapped, so EditorProc finds them from its first
// message on.
HWND StartLabelEdit(HWND owner, const RECT& rect, LPCSTR text, HFONT font) {
  HWND edit = ::CreateWindowEx(0, WC_EDIT, text ? text : "", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | ES_LEFT,
                               rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, owner, nullptr,
                               nullptr, nullptr);
  if (!edit) return nullptr;
  ::SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(FontOr(font)), FALSE);
  ::SetProp(edit, kOwnerProp, owner);
  ::SetProp(edit, kBaseProp, reinterpret_cast<HANDLE>(::GetWindowLongPtr(edit, GWLP_WNDPROC)));
  ::SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditorProc));
  ::SendMessage(edit, EM_SETSEL, 0, -1);
  ::ShowWindow(edit, SW_SHOW);
  ::SetFocus(edit);
  return edit;
}

std::string WindowText(HWND hwnd) {
  int n = ::GetWindowTextLength(hwnd);
  // One byte more than the length, for the terminating NUL; the text is then cut to what was
  // really copied.
  std::string text(static_cast<size_t>(std::max(0, n)) + 1, '\0');
  int got = ::GetWindowText(hwnd, text.data(), n + 1);
  text.resize(static_cast<size_t>(std::max(0, got)));
  return text;
}

std::string CloseLabelEdit(HWND owner, HWND edit) {
  std::string text = WindowText(edit);
  // Asked before the window is destroyed, because destruction takes the focus away from it.
  bool focused = ::GetFocus() == edit;
  ::DestroyWindow(edit);
  if (focused && ::IsWindow(owner)) ::SetFocus(owner);
  return text;
}

}  // namespace orvex::controls

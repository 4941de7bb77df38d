/*
 * Records what controls tell their parent, for tests to check. SetUp installs a hook on the host's
 * messages that turns WM_NOTIFY records into Note values in m_notes and then lets a test's own
 * handler answer. Notes and NoteCodes filter that list, while Scrolls reads scroll messages from
 * the base fixture's log. Key and PixelAt drive a control and look at its picture.
 */
#include "commonctl_fixture.h"

#include <cctype>
#include <cstring>

namespace cctest {

namespace {

// Class names compare without regard to case.
std::string ClassOf(HWND hwnd) {
  // Zeroed first, so a failed call yields an empty name.
  char name[64] = {0};
  ::GetClassName(hwnd, name, sizeof(name));
  std::string out = name;
  // The cast matters because tolower is undefined for negative values, which a plain char may
  // hold.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Notification codes count down from their range's first code (as negative numbers).
bool InRange(UINT code, UINT first, int span) {
  // As signed numbers with first -400 and span 100, codes -400 to -499 match and -500 does not.
  int c = static_cast<int>(code), f = static_cast<int>(first);
  return c <= f && c > f - span;
}

// Copies what the tests look at out of the notification's own record.
Note Read(const NMHDR* hdr) {
  // The record belongs to the sender and may be gone once the message returns, so values and texts
  // are copied. The code decides which structure follows the header; reading the wrong one would
  // go past its end. Codes without a branch keep only sender and code.
  Note n;
  n.from = hdr->hwndFrom;
  n.code = hdr->code;
  std::string cls = ClassOf(hdr->hwndFrom);
  UINT code = hdr->code;
  if (InRange(code, TVN_FIRST, 100)) {
    if (code == TVN_KEYDOWN) {
      n.key = reinterpret_cast<const NMTVKEYDOWN*>(hdr)->wVKey;
    } else if (code == TVN_BEGINLABELEDIT || code == TVN_ENDLABELEDIT) {
      auto* info = reinterpret_cast<const NMTVDISPINFO*>(hdr);
      n.newItem = info->item.hItem;
      // A label edit that was cancelled passes a null text, kept apart here from an empty one.
      n.text = info->item.pszText ? info->item.pszText : "<null>";
    } else if (code != TVN_GETDISPINFO) {
      auto* tv = reinterpret_cast<const NMTREEVIEW*>(hdr);
      n.action = tv->action;
      n.oldItem = tv->itemOld.hItem;
      n.newItem = tv->itemNew.hItem;
      // A deleted item is described by the old half of the record.
      n.param = code == TVN_DELETEITEM ? tv->itemOld.lParam : tv->itemNew.lParam;
    }
  } else if (InRange(code, LVN_FIRST, 100) || (cls == Lower(WC_LISTVIEW) && InRange(code, NM_FIRST, 20))) {
    if (code == LVN_KEYDOWN) {
      n.key = reinterpret_cast<const NMLVKEYDOWN*>(hdr)->wVKey;
    } else if (code == LVN_BEGINLABELEDIT || code == LVN_ENDLABELEDIT) {
      auto* info = reinterpret_cast<const NMLVDISPINFO*>(hdr);
      n.item = info->item.iItem;
      n.text = info->item.pszText ? info->item.pszText : "<null>";
    } else if (code == NM_CLICK || code == NM_DBLCLK || code == NM_RCLICK || code == LVN_ITEMACTIVATE) {
      // NM_ codes are shared by many kinds of control, so the class name was checked before
      // assuming this layout.
      auto* a = reinterpret_cast<const NMITEMACTIVATE*>(hdr);
      n.item = a->iItem;
      n.subItem = a->iSubItem;
    } else if (InRange(code, LVN_FIRST, 100) && code != LVN_GETDISPINFO) {
      // The range is tested again because the outer branch also lets NM_ codes in.
      auto* lv = reinterpret_cast<const NMLISTVIEW*>(hdr);
      n.item = lv->iItem;
      n.subItem = lv->iSubItem;
      n.newState = lv->uNewState;
      n.oldState = lv->uOldState;
      n.changed = lv->uChanged;
      n.param = lv->lParam;
    }
  } else if (InRange(code, HDN_FIRST, 100)) {
    n.item = reinterpret_cast<const NMHEADER*>(hdr)->iItem;
  } else if (code == UDN_DELTAPOS) {
    auto* ud = reinterpret_cast<const NMUPDOWN*>(hdr);
    n.pos = ud->iPos;
    n.delta = ud->iDelta;
  } else if (code == TCN_KEYDOWN) {
    n.key = reinterpret_cast<const NMTCKEYDOWN*>(hdr)->wVKey;
  } else if (InRange(code, TBN_FIRST, 20) && code != TBN_HOTITEMCHANGE) {
    n.item = reinterpret_cast<const NMTOOLBAR*>(hdr)->iItem;
  } else if ((cls == Lower(TOOLBARCLASSNAME) || cls == Lower(STATUSCLASSNAME)) && InRange(code, NM_FIRST, 20)) {
    n.item = static_cast<int>(reinterpret_cast<const NMMOUSE*>(hdr)->dwItemSpec);
  }
  return n;
}

// These requests come with painting, as often as a control needs, so recording them would make the
// lists depend on repaints.
bool Recorded(UINT code) { return code != NM_CUSTOMDRAW && code != TVN_GETDISPINFO && code != LVN_GETDISPINFO; }

}  // namespace

void CommonTest::SetUp() {
  // The base runs first and the hook is set after it. Tests should use m_onMessage and m_onNotify,
  // since replacing m_hook ends the recording.
  ControlTest::SetUp();
  m_hook = [this](UINT msg, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
    if (msg != WM_NOTIFY) return m_onMessage ? m_onMessage(msg, wp, lp) : std::nullopt;
    if (!lp) return std::nullopt;
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    // Noted before the test's handler runs, so the note holds the values as sent even if the
    // handler changes the record.
    if (Recorded(hdr->code)) m_notes.push_back(Read(hdr));
    if (m_onNotify) return m_onNotify(hdr);
    return std::nullopt;
  };
}

// A null window selects the notes of all senders, in order of arrival.
std::vector<Note> CommonTest::Notes(HWND from) const {
  std::vector<Note> out;
  for (const Note& n : m_notes)
    if (!from || n.from == from) out.push_back(n);
  return out;
}

std::vector<Note> CommonTest::Notes(HWND from, UINT code) const {
  std::vector<Note> out;
  for (const Note& n : Notes(from))
    if (n.code == code) out.push_back(n);
  return out;
}

std::vector<UINT> CommonTest::NoteCodes(HWND from) const {
  std::vector<UINT> out;
  for (const Note& n : Notes(from)) out.push_back(n.code);
  return out;
}

// Pairs of scroll code and position. The position is read as signed, so 0xFFFF gives -1. Unlike in
// Notes, a null window is no wildcard here.
std::vector<std::pair<int, int>> CommonTest::Scrolls(HWND from) const {
  std::vector<std::pair<int, int>> out;
  for (const ctltest::HostMessage& m : m_log)
    if ((m.msg == WM_HSCROLL || m.msg == WM_VSCROLL) && m.from == from)
      out.emplace_back(LOWORD(m.wp), static_cast<short>(HIWORD(m.wp)));
  return out;
}

void CommonTest::Key(HWND focus, unsigned vk, unsigned modifiers) {
  // Focus is moved only when needed, which avoids extra focus notifications in the log.
  if (::GetFocus() != focus) ::SetFocus(focus);
  orvex::display::KeyPress(vk, modifiers);
  Pump();
}

COLORREF CommonTest::PixelAt(HWND hwnd, int x, int y) {
  auto picture = orvex::display::Capture(hwnd, true);
  // CLR_INVALID stands for a capture that failed.
  return picture ? picture->GetPixel(x, y) : CLR_INVALID;
}

}  // namespace cctest

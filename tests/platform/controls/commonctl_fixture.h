// Helpers for the common-control tests: the host window of the standard-control fixture, which
// here also records the WM_NOTIFY traffic of its controls (the interesting fields copied while the
// record lives) and lets a test answer a notification.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/commonctrls.h"
#include "stdctl_fixture.h"

namespace cctest {

struct Note {
  HWND from = nullptr;
  UINT code = 0;
  int item = -1;        // list row, tab, header column, tool-bar command, status part
  int subItem = -1;
  UINT newState = 0;
  UINT oldState = 0;
  UINT changed = 0;
  UINT action = 0;      // tree: TVC_* or TVE_*
  HTREEITEM oldItem = nullptr;
  HTREEITEM newItem = nullptr;
  LPARAM param = 0;
  int pos = 0;          // up-down
  int delta = 0;
  WORD key = 0;
  std::string text;     // label edits: the new text, "<null>" when cancelled
};

class CommonTest : public ctltest::ControlTest {
 public:
  using NotifyAnswer = std::function<std::optional<LRESULT>(NMHDR*)>;

 protected:
  void SetUp() override;
  // Notifications of `from` (every control when NULL), oldest first; custom drawing and
  // display-info requests are left out.
  std::vector<Note> Notes(HWND from = nullptr) const;
  std::vector<Note> Notes(HWND from, UINT code) const;
  std::vector<UINT> NoteCodes(HWND from) const;
  // (code, position) of the WM_HSCROLL/WM_VSCROLL the host got from `from`.
  std::vector<std::pair<int, int>> Scrolls(HWND from) const;
  void Key(HWND focus, unsigned vk, unsigned modifiers = 0);
  // The colour of a client pixel of a window, from its painted picture.
  static COLORREF PixelAt(HWND hwnd, int x, int y);

  NotifyAnswer m_onNotify;
  // Any other message the host gets (WM_MEASUREITEM, WM_DRAWITEM, ...), before its default handling.
  ctltest::ControlTest::HostHook m_onMessage;
  std::vector<Note> m_notes;
};

}  // namespace cctest

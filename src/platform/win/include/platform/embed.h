// A window of another process shown inside a child window (a web page in a form): the display
// lays a native window of its own over the part of the child window that shows, keeps it there
// as the window tree moves, sizes, scrolls, hides and shows, and hands its id to the other
// process to put its window into. Where the display has no native child windows (no X display)
// nothing can be shown and the site is not ready.
#pragma once

#include "platform/types.h"

namespace orvex::display {

// Where the keyboard lands when it goes into the embedded window.
enum class EmbedFocus { Current = 0, First = 1, Last = 2 };

class EmbedSite {
 public:
  explicit EmbedSite(HWND window);
  ~EmbedSite();
  EmbedSite(const EmbedSite&) = delete;
  EmbedSite& operator=(const EmbedSite&) = delete;

  bool Ready() const;
  // The native window the other process puts its window into.
  unsigned long SiteId() const;
  // The other process's window has come: it is sized to the site and shown. False when none is
  // in the site.
  bool Adopt();
  // A button went down in the embedded window, which the other process took: the window and its
  // top-level are activated as a click on the window would activate them.
  void Clicked();
  // The keyboard into the embedded window, while the window's top-level has it; and back.
  void GiveFocus(EmbedFocus where);
  void TakeFocusBack();

  struct Record;

 private:
  Record* m_record;
};

}  // namespace orvex::display

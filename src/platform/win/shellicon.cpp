// Notification-area icons: what each owner set, kept here, shown by the desk connection in the X
// desktop's system tray. The tip is drawn here, as the layer's tooltips look.
#include "platform/shellapi.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "icon_internal.h"
#include "platform/gdiapi.h"
#include "platform/surface.h"
#include "x11desk.h"

namespace {

// The limit counts UTF-8 characters, not bytes, so a tip in a non-Latin script may take several
// times as many bytes.
constexpr int kMaxTipCharacters = 127;

using Key = std::pair<HWND, UINT>;

// One window may own several icons, told apart by the id in the key. The mutex guards the map, and
// calls to the desk connection are made only after it is released.
struct Icons {
  std::mutex m;
  std::map<Key, orvex::win::desk::TrayIcon> shown;
};

// The state is never freed, so it stays valid for threads still running during exit.
Icons& I() {
  static auto* icons = new Icons;
  return *icons;
}

// The first `count` characters of a UTF-8 text, never cutting one in half.
std::string LeftCharacters(const char* text, std::size_t bytes, int count) {
  std::size_t at = 0;
  // Stops at the terminator, at the end of the buffer or after `count` characters, so an
  // unterminated buffer is not overrun. For the bytes 61 C3 A9 ("aé"), a count of 1 ends at 1 and
  // a count of 2 ends at 3.
  for (int n = 0; at < bytes && text[at] && n < count; ++n) {
    ++at;
    while (at < bytes && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return std::string(text, at);
}

orvex::win::desk::Picture IconPicture(HICON icon) {
  orvex::win::desk::Picture picture;
  // An icon without readable pixels gives an empty picture.
  if (!orvex::win::IconPixels(icon, &picture.width, &picture.height, &picture.argb)) return {};
  return picture;
}

// The tip as a tooltip of the layer shows it: the text on the tooltip colour, in a thin frame.
orvex::win::desk::Picture TipPicture(const std::string& tip) {
  if (tip.empty()) return {};
  // The text is measured on a throwaway memory DC first, because the surface needs its size when
  // it is constructed.
  HDC measure = CreateCompatibleDC(nullptr);
  HGDIOBJ font = SelectObject(measure, GetStockObject(DEFAULT_GUI_FONT));
  RECT text{0, 0, 0, 0};
  DrawText(measure, tip.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(measure, font);
  DeleteDC(measure);
  // The margins are 4 pixels left and right and 3 above and below: text of 50 by 13 gives a
  // picture of 58 by 19.
  const int width = text.right + 8, height = text.bottom + 6;
  CSurface surface(width, height);
  HDC dc = CreateSurfaceDC(&surface, POINT{0, 0}, nullptr);
  RECT all{0, 0, width, height};
  // Filling everything, then an area one pixel smaller on each side, leaves the frame.
  FillRect(dc, &all, GetSysColorBrush(COLOR_INFOTEXT));
  RECT inside{1, 1, width - 1, height - 1};
  FillRect(dc, &inside, GetSysColorBrush(COLOR_INFOBK));
  // This must be the font measured above, or the text would not fit its place.
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  RECT place{4, 3, width - 4, height - 3};
  DrawText(dc, tip.c_str(), -1, &place, DT_SINGLELINE | DT_NOPREFIX);
  DeleteDC(dc);
  orvex::win::desk::Picture picture{surface.Width(), surface.Height(), {}};
  // Pixels are stored row by row from the top, each with its alpha forced to opaque.
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) picture.argb.push_back(0xFF000000u | surface.Row(y)[x]);
  return picture;
}

// Only the fields named in uFlags change, so a modify with NIF_TIP alone keeps the earlier picture
// and callback message.
void Apply(orvex::win::desk::TrayIcon& icon, const NOTIFYICONDATA& data) {
  if (data.uFlags & NIF_MESSAGE) icon.callback = data.uCallbackMessage;
  if (data.uFlags & NIF_ICON) icon.icon = IconPicture(data.hIcon);
  if (data.uFlags & NIF_TIP) {
    icon.tip = LeftCharacters(data.szTip, sizeof data.szTip, kMaxTipCharacters);
    icon.tipPicture = TipPicture(icon.tip);
  }
}

}  // namespace

BOOL Shell_NotifyIcon(DWORD message, NOTIFYICONDATA* data) {
  if (!data || !data->hWnd) return FALSE;
  Icons& icons = I();
  const Key key{data->hWnd, data->uID};
  std::unique_lock<std::mutex> lock(icons.m);
  const auto found = icons.shown.find(key);
  switch (message) {
    case NIM_ADD: {
      if (found != icons.shown.end()) return FALSE;
      orvex::win::desk::TrayIcon icon{data->hWnd, data->uID, 0, {}, {}, {}};
      Apply(icon, *data);
      icons.shown[key] = icon;
      lock.unlock();
      orvex::win::desk::TrayShow(icon);
      return TRUE;
    }
    case NIM_MODIFY: {
      if (found == icons.shown.end()) return FALSE;
      Apply(found->second, *data);
      // The copy lets the icon be shown after unlocking, when another thread may already change or
      // erase the entry.
      const orvex::win::desk::TrayIcon icon = found->second;
      lock.unlock();
      orvex::win::desk::TrayShow(icon);
      return TRUE;
    }
    case NIM_DELETE:
      if (found == icons.shown.end()) return FALSE;
      icons.shown.erase(found);
      lock.unlock();
      // `found` is invalid after the erase, so the ids come from the key.
      orvex::win::desk::TrayRemove(key.first, key.second);
      return TRUE;
  }
  return FALSE;
}

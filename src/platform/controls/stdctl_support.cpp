#include "stdctl_support.h"

#include <algorithm>
#include <cctype>

#include "platform/cstring.h"

namespace orvex::controls {

void RegisterControlClass(LPCSTR name, WNDPROC proc, UINT classStyle, LPCSTR cursor) {
  WNDCLASS wc{};
  wc.style = classStyle | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = kStateBytes;
  wc.hCursor = ::LoadCursor(nullptr, cursor);
  wc.lpszClassName = name;
  ::RegisterClass(&wc);
}

void Notify(HWND hwnd, UINT code, HWND to) {
  if (!to) to = ::GetParent(hwnd);
  if (!to) return;
  ::SendMessage(to, WM_COMMAND, MAKEWPARAM(ControlId(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

HBRUSH AskColors(HWND hwnd, HDC hdc, UINT message, HWND parent) {
  if (!parent) parent = ::GetParent(hwnd);
  LRESULT r = parent ? ::SendMessage(parent, message, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hwnd)) : 0;
  // A parent that does not answer leaves the default colours, as DefWindowProc gives them.
  if (!r) r = ::DefWindowProc(hwnd, message, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hwnd));
  return reinterpret_cast<HBRUSH>(r);
}

HFONT DefaultFont() { return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)); }

namespace {
// One memory DC per thread for measuring text.
HDC MeasuringDC(HFONT font) {
  thread_local HDC dc = ::CreateCompatibleDC(nullptr);
  ::SelectObject(dc, FontOr(font));
  return dc;
}
}  // namespace

int LineHeightOf(HFONT font) {
  TEXTMETRIC tm{};
  ::GetTextMetrics(MeasuringDC(font), &tm);
  return std::max<int>(1, tm.tmHeight);
}

int AverageCharWidthOf(HFONT font) {
  TEXTMETRIC tm{};
  ::GetTextMetrics(MeasuringDC(font), &tm);
  return std::max<int>(1, tm.tmAveCharWidth);
}

int TextWidth(HFONT font, std::string_view text) {
  SIZE size{};
  ::GetTextExtentPoint32(MeasuringDC(font), text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

PaintTarget::PaintTarget(HWND hwnd, WPARAM wParam) : m_hwnd(hwnd) {
  if (wParam) {
    m_dc = reinterpret_cast<HDC>(wParam);
    m_saved = ::SaveDC(m_dc);
    return;
  }
  m_dc = ::BeginPaint(hwnd, &m_ps);
  m_began = true;
}

PaintTarget::~PaintTarget() {
  if (m_began) {
    ::EndPaint(m_hwnd, &m_ps);
  } else if (m_saved) {
    ::RestoreDC(m_dc, m_saved);
  }
}

void DrawDisabledText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format) {
  int mode = ::SetBkMode(hdc, TRANSPARENT);
  COLORREF old = ::SetTextColor(hdc, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  RECT shadow = *rect;
  ::OffsetRect(&shadow, 1, 1);
  ::DrawText(hdc, text, count, &shadow, format);
  ::SetTextColor(hdc, ::GetSysColor(COLOR_GRAYTEXT));
  ::DrawText(hdc, text, count, rect, format);
  ::SetTextColor(hdc, old);
  ::SetBkMode(hdc, mode);
}

int CharStart(std::string_view text, int index) {
  index = std::clamp(index, 0, static_cast<int>(text.size()));
  while (index > 0 && index < static_cast<int>(text.size()) && (static_cast<unsigned char>(text[index]) & 0xC0) == 0x80)
    --index;
  return index;
}

int NextChar(std::string_view text, int index) {
  int size = static_cast<int>(text.size());
  if (index >= size) return size;
  int n = std::max(1, orvex::Utf8SequenceLength(static_cast<unsigned char>(text[index])));
  int next = std::min(size, index + n);
  // A damaged sequence still moves on by whole bytes that are not continuation bytes.
  while (next < size && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
  return next;
}

int PrevChar(std::string_view text, int index) {
  if (index <= 0) return 0;
  return CharStart(text, index - 1);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  return CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

namespace {
int Fold(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
}  // namespace

int CompareNoCase(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = Fold(static_cast<unsigned char>(a[i])), cb = Fold(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void PaintSizeGrip(HDC dc, const RECT& client, int inset) {
  HPEN shadow = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
  HPEN light = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  HGDIOBJ old = ::SelectObject(dc, light);
  for (int i = 0; i < 3; ++i) {
    int off = inset + i * 4;
    ::SelectObject(dc, light);
    ::MoveToEx(dc, client.right - off - 1, client.bottom, nullptr);
    ::LineTo(dc, client.right, client.bottom - off - 1);
    ::SelectObject(dc, shadow);
    for (int k = 0; k < 2; ++k) {
      ::MoveToEx(dc, client.right - off + k, client.bottom, nullptr);
      ::LineTo(dc, client.right, client.bottom - off + k);
    }
  }
  ::SelectObject(dc, old);
  ::DeleteObject(shadow);
  ::DeleteObject(light);
}

}  // namespace orvex::controls

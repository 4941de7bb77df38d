// What the standard controls share: the state object kept in each window's extra bytes, class
// registration, notifications and colour requests to the parent, fonts, painting into the DC a
// caller hands over, and the look of the classic theme's small pieces.
#pragma once

#include <string>
#include <string_view>

#include "platform/gdi.h"
#include "platform/win.h"

namespace orvex::controls {

// The state object of a control lives in the first pointer of the window's extra bytes, so the
// user data slot stays free for the program.
constexpr int kStateSlot = 0;
constexpr int kStateBytes = static_cast<int>(sizeof(void*));

template <class T>
T* StateOf(HWND hwnd) {
  return reinterpret_cast<T*>(::GetWindowLongPtr(hwnd, kStateSlot));
}
inline void SetStateOf(HWND hwnd, void* state) { ::SetWindowLongPtr(hwnd, kStateSlot, reinterpret_cast<LONG_PTR>(state)); }

// Keeps a control's state alive while its handlers run: a parent that destroys the control from
// inside a notification frees the state only when the outermost handler has returned, and the
// handlers check m_dead after each notification before they go on.
class ControlBase {
 public:
  virtual ~ControlBase() = default;
  int m_depth = 0;
  bool m_dead = false;
};

// The window procedure of a control class T (a ControlBase with T(HWND, const CREATESTRUCT*) and
// bool Handle(UINT, WPARAM, LPARAM, LRESULT*)): the state is made on WM_NCCREATE and freed after
// WM_NCDESTROY; what Handle leaves goes to DefWindowProc.
template <class T>
LRESULT RunControl(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  T* self = StateOf<T>(hwnd);
  if (!self) {
    if (message != WM_NCCREATE || !lParam) return ::DefWindowProc(hwnd, message, wParam, lParam);
    self = new T(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
    SetStateOf(hwnd, self);
  }
  ++self->m_depth;
  LRESULT result = 0;
  if (!self->Handle(message, wParam, lParam, &result)) result = ::DefWindowProc(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetStateOf(hwnd, nullptr);
    self->m_dead = true;
  }
  if (--self->m_depth == 0 && self->m_dead) delete self;
  return result;
}

// The window procedure of control class T, for RegisterControlClass.
template <class T>
LRESULT ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl<T>(hwnd, message, wParam, lParam);
}

// Calls the member `handlers` (a map of message -> T::*(WPARAM, LPARAM)) holds for `message`;
// false, for DefWindowProc, when it holds none.
template <class T, class Map>
bool CallHandler(T* self, const Map& handlers, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto it = handlers.find(message);
  if (it == handlers.end()) return false;
  *result = (self->*(it->second))(wParam, lParam);
  return true;
}

// Registers a control class (a second registration is refused quietly by the window system).
void RegisterControlClass(LPCSTR name, WNDPROC proc, UINT classStyle, LPCSTR cursor);

// Whether a key is held down now.
inline bool KeyIsDown(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }
// A message's pointer argument.
template <class T>
T* Arg(LPARAM lParam) {
  return reinterpret_cast<T*>(lParam);
}

inline DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(::GetWindowLongPtr(hwnd, GWL_STYLE)); }
inline DWORD ExStyleOf(HWND hwnd) { return static_cast<DWORD>(::GetWindowLongPtr(hwnd, GWL_EXSTYLE)); }
inline int ControlId(HWND hwnd) { return static_cast<int>(::GetWindowLongPtr(hwnd, GWLP_ID)); }

// WM_COMMAND (id, code) with the control in lParam, to `to` (the parent when NULL).
void Notify(HWND hwnd, UINT code, HWND to = nullptr);
// Asks the parent for the colours of `message` (WM_CTLCOLOR*); the brush to paint with. The
// parent's answer leaves the text and background colours in `hdc`.
HBRUSH AskColors(HWND hwnd, HDC hdc, UINT message, HWND parent = nullptr);

// The font a control draws with before WM_SETFONT gives it one.
HFONT DefaultFont();
inline HFONT FontOr(HFONT font) { return font ? font : DefaultFont(); }
// Height of a line of the font (tmHeight) and its average character width.
int LineHeightOf(HFONT font);
int AverageCharWidthOf(HFONT font);
// Width of `text` in `font`.
int TextWidth(HFONT font, std::string_view text);

// The DC to paint in: WM_PAINT's wParam when a caller hands one over (painting into its memory
// DC), else BeginPaint/EndPaint. WM_PRINTCLIENT always hands one over.
class PaintTarget {
 public:
  PaintTarget(HWND hwnd, WPARAM wParam);
  ~PaintTarget();
  PaintTarget(const PaintTarget&) = delete;
  PaintTarget& operator=(const PaintTarget&) = delete;
  HDC dc() const { return m_dc; }

 private:
  HWND m_hwnd;
  HDC m_dc = nullptr;
  bool m_began = false;
  int m_saved = 0;
  PAINTSTRUCT m_ps{};
};

// Text of a label drawn as disabled: grey with a white shadow, as the classic theme does.
void DrawDisabledText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format);

// UTF-8 helpers: the start of the character holding `index`, and its neighbours.
int CharStart(std::string_view text, int index);
int NextChar(std::string_view text, int index);
int PrevChar(std::string_view text, int index);
// Prefix and whole-string comparisons without regard to ASCII case (item searches).
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
int CompareNoCase(std::string_view a, std::string_view b);

// The size grip: three diagonal ridges in the bottom-right corner of `client`, the first `inset`
// pixels in from the corner.
void PaintSizeGrip(HDC dc, const RECT& client, int inset);

}  // namespace orvex::controls

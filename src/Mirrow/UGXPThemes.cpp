/*
 * Draws and measures grid cells with the Windows visual styles, through functions found by name in
 * uxtheme.dll at run time. A cell type and state are joined into a key, Lookup turns the key into
 * a theme class, part and state, OpenThemeData gives a handle for the class, and the library
 * function is called with these. Drawing and measuring give false when themes are switched off or
 * when no entry or handle is found. The table, the handles and the library are static and shared
 * by all callers; CleanUp drops them, and the next use builds them again.
 */
#include "UGXPThemes.h"

#include "platform/cstring.h"

// Themes stay off until this is set; the drawing and measuring functions test it before they touch
// the library.
bool UGXPThemes::useThemes = false;
bool UGXPThemes::drawEdgeBorder = true;
// Style 1 picks the second half of each table row, and any other value the first.
UGXPThemeStyles UGXPThemes::m_style = 0;
HMODULE UGXPThemes::m_huxtheme = nullptr;
std::map<int, UGXPThemes::Entry> UGXPThemes::m_table;
std::map<std::wstring, UGXPThemes::HTHEME> UGXPThemes::m_handles;

namespace {

using Result = long;
constexpr Result kOk = 0;
// Stands in for the result when the library or one of its functions can't be found, so that the
// case reads like a failed call.
constexpr Result kFail = static_cast<Result>(0x80004005L);

// The theme library's functions, as it exports them.
using OpenFn = void* (*)(HWND, const wchar_t*);
using CloseFn = Result (*)(void*);
using DrawBackgroundFn = Result (*)(void*, HDC, int, int, const RECT*, const RECT*);
using DrawTextFn = Result (*)(void*, HDC, int, int, const wchar_t*, int, DWORD, DWORD, const RECT*);
using DrawEdgeFn = Result (*)(void*, HDC, int, int, const RECT*, UINT, UINT, RECT*);
using TransparentFn = BOOL (*)(void*, int, int);
using MarginsFn = Result (*)(void*, HDC, int, int, int, RECT*, RECT*);
using PartSizeFn = Result (*)(void*, HDC, int, int, RECT*, int, SIZE*);
using RectFn = Result (*)(void*, int, int, int, RECT*);
using StringFn = Result (*)(void*, int, int, int, wchar_t*, int);
using TextExtentFn = Result (*)(void*, HDC, int, int, const wchar_t*, int, DWORD, const RECT*, RECT*);
using BoolFn = BOOL (*)();

constexpr int kRectProperty = 5002;
constexpr UINT kEtched = 8192;
constexpr UINT kEdgeEtched = 0x0002 | 0x0004;  // sunken outer, raised inner
constexpr UINT kEdgeBump = 0x0001 | 0x0008;    // raised outer, sunken inner

// One row holds the entries of both styles for the same key. Key 18 gives TAB part 1 state 3 in
// style 0, and LISTVIEW part 1 state 3 in style 1.
struct Row {
  int key;
  const wchar_t* class0;
  int part0, state0;
  const wchar_t* class1;
  int part1, state1;
};

// Style 0 and style 1 side by side, by key (cell style OR state).
const Row kRows[] = {
    {17, L"TAB", 1, 1, L"LISTVIEW", 1, 1},           {18, L"TAB", 1, 3, L"LISTVIEW", 1, 3},
    {20, L"TAB", 1, 2, L"LISTVIEW", 1, 2},           {24, L"TAB", 1, 4, L"LISTVIEW", 1, 4},
    {22, L"TAB", 1, 5, L"LISTVIEW", 1, 5},           {65, L"TASKBAR", 4, 0, L"EXPLORERBAR", 1, 0},
    {66, L"TASKBAR", 8, 0, L"EXPLORERBAR", 9, 0},    {33, L"TASKBAR", 3, 0, L"EXPLORERBAR", 5, 0},
    {34, L"TASKBAR", 7, 0, L"EXPLORERBAR", 9, 0},    {129, L"WINDOW", 11, 0, L"EXPLORERBAR", 5, 0},
    {257, L"COMBOBOX", 1, 0, L"EXPLORERBAR", 4, 1},  {258, L"COMBOBOX", 1, 0, L"EXPLORERBAR", 4, 2},
    {260, L"COMBOBOX", 1, 0, L"EXPLORERBAR", 4, 3},  {262, L"COMBOBOX", 1, 0, L"EXPLORERBAR", 4, 3},
    {513, L"BUTTON", 3, 1, L"BUTTON", 3, 1},         {514, L"BUTTON", 3, 2, L"BUTTON", 3, 2},
    {516, L"BUTTON", 3, 3, L"BUTTON", 3, 3},         {520, L"BUTTON", 3, 4, L"BUTTON", 3, 4},
    {1025, L"BUTTON", 3, 5, L"BUTTON", 3, 5},        {1026, L"BUTTON", 3, 6, L"BUTTON", 3, 6},
    {1028, L"BUTTON", 3, 7, L"BUTTON", 3, 7},        {1032, L"BUTTON", 3, 8, L"BUTTON", 3, 8},
    {2049, L"BUTTON", 3, 9, L"BUTTON", 3, 9},        {2050, L"BUTTON", 3, 10, L"BUTTON", 3, 10},
    {2052, L"BUTTON", 3, 11, L"BUTTON", 3, 11},      {2056, L"BUTTON", 3, 12, L"BUTTON", 3, 12},
    {4097, L"BUTTON", 2, 1, L"BUTTON", 2, 1},        {4098, L"BUTTON", 2, 2, L"BUTTON", 2, 2},
    {4100, L"BUTTON", 2, 3, L"BUTTON", 2, 3},        {8193, L"BUTTON", 2, 5, L"BUTTON", 2, 5},
    {8194, L"BUTTON", 2, 6, L"BUTTON", 2, 6},        {8196, L"BUTTON", 2, 7, L"BUTTON", 2, 7},
    {16385, L"BUTTON", 2, 5, L"BUTTON", 2, 5},       {16386, L"BUTTON", 2, 6, L"BUTTON", 2, 6},
    {16388, L"BUTTON", 2, 7, L"BUTTON", 2, 7},       {32769, L"BUTTON", 1, 1, L"BUTTON", 1, 1},
    {32770, L"BUTTON", 1, 2, L"BUTTON", 1, 2},       {32772, L"BUTTON", 1, 5, L"BUTTON", 1, 5},
    {32784, L"BUTTON", 1, 3, L"BUTTON", 1, 3},       {65537, L"SPIN", 1, 1, L"SCROLLBAR", 1, 1},
    {65538, L"SPIN", 1, 2, L"SCROLLBAR", 1, 2},      {65540, L"SPIN", 1, 2, L"SCROLLBAR", 1, 2},
    {65552, L"SPIN", 1, 3, L"SCROLLBAR", 1, 3},      {131073, L"SPIN", 2, 1, L"SCROLLBAR", 1, 5},
    {131074, L"SPIN", 2, 2, L"SCROLLBAR", 1, 6},     {131076, L"SPIN", 2, 2, L"SCROLLBAR", 1, 6},
    {131088, L"SPIN", 2, 3, L"SCROLLBAR", 1, 7},     {524289, L"PROGRESS", 1, 1, L"EXPLORERBAR", 1, 0},
    {524290, L"PROGRESS", 1, 1, L"EXPLORERBAR", 1, 0}, {524292, L"PROGRESS", 1, 1, L"EXPLORERBAR", 1, 0},
    {524294, L"PROGRESS", 1, 1, L"EXPLORERBAR", 1, 0}, {262145, L"PROGRESS", 3, 0, L"EXPLORERBAR", 12, 0},
    {262146, L"PROGRESS", 3, 0, L"EXPLORERBAR", 12, 0}, {262148, L"PROGRESS", 3, 0, L"EXPLORERBAR", 12, 0},
    {262150, L"PROGRESS", 3, 0, L"EXPLORERBAR", 12, 0},
};

// Turns UTF-8 text into the wide text that the theme functions take. A negative count means the
// text ends at its zero byte, and null gives an empty string. Otherwise count is in bytes, so it
// must not cut a character in two.
std::wstring Wide(const char* text, int count) {
  if (!text) return std::wstring();
  const std::string bytes = count < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(count));
  const std::u32string chars = orvex::Utf8ToUtf32(bytes);
  return std::wstring(chars.begin(), chars.end());
}

// The version of the operating system whose visual styles the table names; this is not it.
bool IsVersion51() { return false; }

}  // namespace

// ---- the library and its functions -------------------------------------------------------------------

HMODULE UGXPThemes::LoadLibraryA() {
  // The member hides the system function of the same name, hence the leading colons. The library
  // is loaded once and kept, and a failed load is tried again at the next call.
  if (!m_huxtheme) m_huxtheme = ::LoadLibraryA("uxtheme.dll");
  return m_huxtheme;
}

// Gives null both for a missing library and for a missing function, so callers have one test to
// make before they use the pointer.
FARPROC UGXPThemes::Function(const char* name) {
  HMODULE library = LoadLibraryA();
  return library ? ::GetProcAddress(library, name) : nullptr;
}

bool UGXPThemes::IsThemed() {
  if (!useThemes || !IsVersion51() || !LoadLibraryA()) return false;
  auto appThemed = reinterpret_cast<BoolFn>(Function("IsAppThemed"));
  auto active = reinterpret_cast<BoolFn>(Function("IsThemeActive"));
  if (!appThemed || !active || !appThemed() || !active()) return false;
  HMODULE controls = ::LoadLibraryA("comctl32.dll");
  const bool versioned = controls && ::GetProcAddress(controls, "DllGetVersion");
  if (controls) ::FreeLibrary(controls);
  return versioned;
}

// A cached handle is found by class name alone, so the handle opened for one window serves all
// later ones. Cached handles belong to m_handles and are closed by CleanUp; with cache false the
// caller must close the handle.
UGXPThemes::HTHEME UGXPThemes::OpenThemeData(HWND window, const std::wstring& themeClass, bool cache) {
  if (cache)
    if (auto it = m_handles.find(themeClass); it != m_handles.end()) return it->second;
  auto open = reinterpret_cast<OpenFn>(Function("OpenThemeData"));
  HTHEME theme = open ? open(window, themeClass.c_str()) : nullptr;
  // A failed open is not stored, so the next call tries again.
  if (theme && cache) m_handles[themeClass] = theme;
  return theme;
}

void UGXPThemes::CloseThemeData(HTHEME theme) {
  if (auto close = reinterpret_cast<CloseFn>(Function("CloseThemeData"))) close(theme);
}

bool UGXPThemes::IsPartiallyTransparent(HTHEME theme, int part, int state) {
  if (!LoadLibraryA()) return false;
  auto transparent = reinterpret_cast<TransparentFn>(Function("IsThemeBackgroundPartiallyTransparent"));
  return transparent && transparent(theme, part, state);
}

// True only when the function exists and reports success.
bool UGXPThemes::DrawPart(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
  auto draw = reinterpret_cast<DrawBackgroundFn>(Function("DrawThemeBackground"));
  return (draw ? draw(theme, dc, part, state, rect, clip) : kFail) == kOk;
}

// ---- the table ---------------------------------------------------------------------------------------

void UGXPThemes::BuildTable() {
  // The style is read only while entries are made, so changing it has no effect on keys already in
  // the table.
  for (const Row& row : kRows) {
    if (m_table.count(row.key)) continue;  // entries set by SetXPTheme stay
    if (m_style == 1)
      m_table[row.key] = Entry{row.class1, row.part1, row.state1};
    else
      m_table[row.key] = Entry{row.class0, row.part0, row.state0};
  }
}

const UGXPThemes::Entry* UGXPThemes::Lookup(UGXPCellType type, UGXPThemeState state) {
  // Type and state use different bits, so the OR keeps both: type 16 with state 2 gives key 18.
  const int key = type | state;
  auto it = m_table.find(key);
  // The first miss fills the whole table. A key that no row has leads to another walk at each
  // call, which adds nothing, and ends in null.
  if (it == m_table.end()) {
    BuildTable();
    it = m_table.find(key);
  }
  return it == m_table.end() ? nullptr : &it->second;
}

void UGXPThemes::SetXPTheme(UGXPCellType type, UGXPThemeState state, const wchar_t* themeClass, int part, int stateId) {
  // Replaces an entry or adds one before the table is built. It lasts until CleanUp or
  // SetGridStyle empties the table.
  m_table[type | state] = Entry{themeClass ? themeClass : L"", part, stateId};
}

// Both flags together have a state of their own, so that case must be tested before the single
// ones.
UGXPThemeState UGXPThemes::GetState(bool selected, bool current) {
  if (selected && current) return ThemeStateSelectedCurrent;
  if (selected) return ThemeStateSelected;
  return current ? ThemeStateCurrent : ThemeStateNormal;
}

void UGXPThemes::SetGridStyle(UGXPThemeStyles style) {
  m_style = style;
  // The table has to be emptied between setting the style and building, because BuildTable keeps
  // the entries it finds. Entries from SetXPTheme are lost here too.
  CleanUp();
  BuildTable();
}

void UGXPThemes::CleanUp() {
  m_table.clear();
  // Handles are closed while the library is still loaded, since the closing function is part of
  // it.
  for (auto& [name, theme] : m_handles) CloseThemeData(theme);
  m_handles.clear();
  if (m_huxtheme) ::FreeLibrary(m_huxtheme);
  // Null makes the next LoadLibraryA load the library again.
  m_huxtheme = nullptr;
}

// ---- drawing and measuring ------------------------------------------------------------------------------

bool UGXPThemes::DrawBackground(HWND window, HDC dc, UGXPCellType type, UGXPThemeState state, const RECT* rect,
                                const RECT* clip) {
  if (!useThemes) return false;
  const Entry* entry = Lookup(type, state);
  if (!entry) return false;
  HTHEME theme = OpenThemeData(window, entry->themeClass, true);
  if (!theme) return false;
  // A part that lets its background show through needs something beneath it, so an ordinary data
  // cell is drawn first in the same rectangle.
  if (IsPartiallyTransparent(theme, entry->part, entry->state)) {
    // A data cell has nothing to put beneath itself, so nothing is drawn and the caller gets
    // false.
    if (type == XPCellTypeData) return false;
    // The cell beneath looks normal when the part is pressed or disabled; otherwise it takes the
    // same state, so a selected part lies on a selected cell.
    const UGXPThemeState under = state == ThemeStatePressed || state == ThemeStateDisabled ? ThemeStateNormal : state;
    // This lookup may add entries to the table, yet the first entry stays valid, since inserting
    // into a std::map does not move its elements. A failure of the cell beneath is ignored; only
    // the part's own result is returned.
    if (const Entry* cell = Lookup(XPCellTypeData, under))
      if (HTHEME cellTheme = OpenThemeData(window, cell->themeClass, true))
        DrawPart(cellTheme, dc, cell->part, cell->state, rect, clip);
  }
  return DrawPart(theme, dc, entry->part, entry->state, rect, clip);
}

// Takes the class, part and state directly and not from the table. With no cell state to go by,
// the cell beneath is always the normal one.
bool UGXPThemes::DrawBackground(HWND window, HDC dc, const wchar_t* themeClass, int part, int state, const RECT* rect,
                                const RECT* clip, bool cache) {
  if (!useThemes) return false;
  HTHEME theme = OpenThemeData(window, themeClass ? themeClass : L"", cache);
  if (!theme) return false;
  if (IsPartiallyTransparent(theme, part, state))
    if (const Entry* cell = Lookup(XPCellTypeData, ThemeStateNormal))
      if (HTHEME cellTheme = OpenThemeData(window, cell->themeClass, true))
        DrawPart(cellTheme, dc, cell->part, cell->state, rect, clip);
  const bool drawn = DrawPart(theme, dc, part, state, rect, clip);
  // An uncached handle has no other owner, so it is closed once the drawing is done. The cell
  // beneath used a cached one, which stays open.
  if (!cache) CloseThemeData(theme);
  return drawn;
}

bool UGXPThemes::WriteText(HWND window, HDC dc, UGXPCellType type, UGXPThemeState state, const char* text, int count,
                           DWORD format, const RECT* rect) {
  if (!useThemes) return false;
  const Entry* entry = Lookup(type, state);
  if (!entry) return false;
  HTHEME theme = OpenThemeData(window, entry->themeClass, true);
  if (!theme) return false;
  // The length passed on is that of the converted text, as count is in bytes: an accented letter
  // of two bytes becomes one character.
  const std::wstring wide = Wide(text, count);
  if (auto draw = reinterpret_cast<DrawTextFn>(Function("DrawThemeText")))
    draw(theme, dc, entry->part, entry->state, wide.c_str(), static_cast<int>(wide.size()), format, 0, rect);
  return true;
}

bool UGXPThemes::WriteText(HWND window, HDC dc, const char* themeClass, int part, int state, const char* text, int count,
                           DWORD format, const RECT* rect, bool cache) {
  if (!useThemes) return false;
  // The class name is narrow text here, unlike in the other overloads, and is converted up to its
  // zero byte.
  HTHEME theme = OpenThemeData(window, Wide(themeClass, -1), cache);
  if (!theme) return false;
  const std::wstring wide = Wide(text, count);
  auto draw = reinterpret_cast<DrawTextFn>(Function("DrawThemeText"));
  const Result result =
      draw ? draw(theme, dc, part, state, wide.c_str(), static_cast<int>(wide.size()), format, 0, rect) : kFail;
  if (!cache) CloseThemeData(theme);
  return result == kOk;
}

bool UGXPThemes::DrawEdge(HWND window, HDC dc, UGXPCellType type, UGXPThemeState state, const RECT* rect, UINT border,
                          UINT flags, RECT* content) {
  if (!useThemes) return false;
  const Entry* entry = Lookup(type, state);
  if (!entry) return false;
  // The etched bit of border chooses between two edge pairs: 8192 gives 2 | 4 = 6, and a border
  // without that bit gives 1 | 8 = 9. The other bits of border have no effect.
  if (!DrawEdge(window, dc, entry->themeClass.c_str(), entry->part, entry->state, rect,
                (border & kEtched) ? kEdgeEtched : kEdgeBump, flags, nullptr))
    return false;
  // The content area is the full rectangle; the edge's thickness is not taken off. It is written
  // only after the edge was drawn.
  if (content && rect) *content = *rect;
  return true;
}

bool UGXPThemes::DrawEdge(HWND window, HDC dc, const wchar_t* themeClass, int part, int state, const RECT* rect,
                          UINT edge, UINT flags, RECT* content) {
  if (!useThemes) return false;
  HTHEME theme = OpenThemeData(window, themeClass ? themeClass : L"", true);
  if (!theme) return false;
  auto draw = reinterpret_cast<DrawEdgeFn>(Function("DrawThemeEdge"));
  return (draw ? draw(theme, dc, part, state, rect, edge, flags, content) : kFail) == kOk;
}

bool UGXPThemes::GetMargins(HWND window, HDC dc, UGXPCellType type, UGXPThemeState state, int property, RECT* rect,
                            RECT* margins) {
  if (!useThemes) return false;
  const Entry* entry = Lookup(type, state);
  // Without an entry the handle is null as well, so the one test below also protects the later
  // uses of entry.
  HTHEME theme = entry ? OpenThemeData(window, entry->themeClass, true) : nullptr;
  if (!theme) return false;
  auto get = reinterpret_cast<MarginsFn>(Function("GetThemeMargins"));
  return (get ? get(theme, dc, entry->part, entry->state, property, rect, margins) : kFail) == kOk;
}

bool UGXPThemes::GetTextExtent(HWND window, HDC dc, UGXPCellType type, UGXPThemeState state, const char* text,
                               int count, DWORD format, const RECT* bound, RECT* extent) {
  if (!useThemes) return false;
  const Entry* entry = Lookup(type, state);
  // Resolves the entry and leaves the conversion and the call to the overload below, which opens
  // the handle from the same cache.
  return entry && GetTextExtent(window, dc, entry->themeClass.c_str(), entry->part, entry->state, text, count, format,
                                bound, extent);
}

bool UGXPThemes::GetTextExtent(HWND window, HDC dc, const wchar_t* themeClass, int part, int state, const char* text,
                               int count, DWORD format, const RECT* bound, RECT* extent) {
  if (!useThemes) return false;
  HTHEME theme = OpenThemeData(window, themeClass ? themeClass : L"", true);
  if (!theme) return false;
  const std::wstring wide = Wide(text, count);
  auto get = reinterpret_cast<TextExtentFn>(Function("GetThemeTextExtent"));
  return (get ? get(theme, dc, part, state, wide.c_str(), static_cast<int>(wide.size()), format, bound, extent)
              : kFail) == kOk;
}

bool UGXPThemes::GetThemePartSize(const wchar_t* themeClass, HDC dc, int part, int state, RECT* rect, int sizeKind,
                                  SIZE* size) {
  if (!useThemes) return false;
  // No window is at hand, so the class is opened without one. The handle goes into the shared
  // cache and later serves calls that do pass a window.
  HTHEME theme = OpenThemeData(nullptr, themeClass ? themeClass : L"", true);
  if (!theme) return false;
  auto get = reinterpret_cast<PartSizeFn>(Function("GetThemePartSize"));
  return (get ? get(theme, dc, part, state, rect, sizeKind, size) : kFail) == kOk;
}

bool UGXPThemes::GetThemeRect(const wchar_t* themeClass, int part, int state, RECT* rect) {
  if (!useThemes) return false;
  HTHEME theme = OpenThemeData(nullptr, themeClass ? themeClass : L"", true);
  if (!theme) return false;
  auto get = reinterpret_cast<RectFn>(Function("GetThemeRect"));
  // The property is fixed, so callers choose just the class, part and state.
  return (get ? get(theme, part, state, kRectProperty, rect) : kFail) == kOk;
}

bool UGXPThemes::GetThemeString(const wchar_t* themeClass, int part, int state, int property, wchar_t* buffer,
                                int size) {
  if (!useThemes) return false;
  HTHEME theme = OpenThemeData(nullptr, themeClass ? themeClass : L"", true);
  if (!theme) return false;
  auto get = reinterpret_cast<StringFn>(Function("GetThemeString"));
  // size is the buffer's room in characters, not bytes.
  return (get ? get(theme, part, state, property, buffer, size) : kFail) == kOk;
}

// UGXPThemes: the grid's visual-style service. A cell's theme style and state map to a class,
// part and state of the system's theme library, loaded by name when first needed and reached
// function by function, so the grid runs where it is missing. Every drawing and measuring call
// answers whether it drew; false tells the caller to draw the classic look. Themes are off at
// start, and this desktop has no visual-style artwork, so the classic look is what every grid
// shows: the table and the calls are kept and fail softly.
#pragma once

#include <map>
#include <string>

#include "UGDefs.h"
#include "platform/dynlib.h"
#include "platform/gdi.h"

// Theme states (single bits but for "selected and current").
using UGXPThemeState = int;
#define ThemeStateNormal 1
#define ThemeStateCurrent 2
#define ThemeStateSelected 4
#define ThemeStateSelectedCurrent 6
#define ThemeStateDisabled 8
#define ThemeStatePressed 16

using UGXPThemeStyles = int;

class UGXPThemes {
 public:
  struct Entry {
    std::wstring themeClass;
    int part;
    int state;
  };

  static bool IsThemed();
  static bool DrawBackground(HWND window, HDC dc, UGXPCellType type, UGXPThemeState state, const RECT* rect,
                             const RECT* clip);
  static bool DrawBackground(HWND window, HDC dc, const wchar_t* themeClass, int part, int state, const RECT* rect,
                             const RECT* clip, bool cache);
  static bool WriteText(HWND window, HDC dc, UGXPCellType type, UGXPThemeState state, const char* text, int count,
                        DWORD format, const RECT* rect);
  static bool WriteText(HWND window, HDC dc, const char* themeClass, int part, int state, const char* text, int count,
                        DWORD format, const RECT* rect, bool cache);
  static bool DrawEdge(HWND window, HDC dc, UGXPCellType type, UGXPThemeState state, const RECT* rect, UINT border,
                       UINT flags, RECT* content);
  static bool DrawEdge(HWND window, HDC dc, const wchar_t* themeClass, int part, int state, const RECT* rect, UINT edge,
                       UINT flags, RECT* content);
  static bool GetMargins(HWND window, HDC dc, UGXPCellType type, UGXPThemeState state, int property, RECT* rect,
                         RECT* margins);
  static bool GetTextExtent(HWND window, HDC dc, UGXPCellType type, UGXPThemeState state, const char* text, int count,
                            DWORD format, const RECT* bound, RECT* extent);
  static bool GetTextExtent(HWND window, HDC dc, const wchar_t* themeClass, int part, int state, const char* text,
                            int count, DWORD format, const RECT* bound, RECT* extent);
  static bool GetThemePartSize(const wchar_t* themeClass, HDC dc, int part, int state, RECT* rect, int sizeKind,
                               SIZE* size);
  static bool GetThemeRect(const wchar_t* themeClass, int part, int state, RECT* rect);
  static bool GetThemeString(const wchar_t* themeClass, int part, int state, int property, wchar_t* buffer, int size);

  static void SetXPTheme(UGXPCellType type, UGXPThemeState state, const wchar_t* themeClass, int part, int stateId);
  static UGXPThemeState GetState(bool selected, bool current);
  static void SetGridStyle(UGXPThemeStyles style);
  static UGXPThemeStyles GetGridStyle() { return m_style; }
  // Frees the table, the cached theme handles and the theme library.
  static void CleanUp();
  static void UseThemes(bool on) { useThemes = on; }
  static bool UseThemes() { return useThemes; }
  static void DrawBorderEdges(bool on) { drawEdgeBorder = on; }
  static bool DrawBorderEdges() { return drawEdgeBorder; }
  // The table's entry for a style and state (built for the current style on a miss), or null.
  static const Entry* Lookup(UGXPCellType type, UGXPThemeState state);
  // Whether the theme library was loaded (tests: a call with themes off loads nothing).
  static bool LibraryLoaded() { return m_huxtheme != nullptr; }

  static bool useThemes;
  static bool drawEdgeBorder;

 private:
  using HTHEME = void*;
  static HTHEME OpenThemeData(HWND window, const std::wstring& themeClass, bool cache);
  static void CloseThemeData(HTHEME theme);
  static bool IsPartiallyTransparent(HTHEME theme, int part, int state);
  static bool DrawPart(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
  static HMODULE LoadLibraryA();
  static FARPROC Function(const char* name);
  static void BuildTable();

  static UGXPThemeStyles m_style;
  static HMODULE m_huxtheme;
  static std::map<int, Entry> m_table;
  static std::map<std::wstring, HTHEME> m_handles;
};

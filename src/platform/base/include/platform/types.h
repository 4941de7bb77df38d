// The scalar vocabulary of the platform layer: the Windows-shaped names the rest of the
// system is written in (BOOL, DWORD, HWND, COLORREF, WPARAM ...). Sizes follow Windows where
// data crosses files or packets (LONG and DWORD are 32-bit); message parameters are
// pointer-sized so they can carry pointers on a 64-bit build.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORD_PTR = std::uintptr_t;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using ATOM = WORD;
using COLORREF = DWORD;
using HRESULT = std::int32_t;

using CHAR = char;
using TCHAR = char;
using WCHAR = char16_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPTSTR = char*;
using LPCTSTR = const char*;
using LPWSTR = char16_t*;
using LPCWSTR = const char16_t*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using LPBOOL = BOOL*;
using PUINT = UINT*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef WINAPI
#define WINAPI
#endif
#ifndef CALLBACK
#define CALLBACK
#endif
#ifndef APIENTRY
#define APIENTRY
#endif
#ifndef _T
#define _T(x) x
#endif
#ifndef _TEXT
#define _TEXT(x) x
#endif

#define MAKEWORD(a, b) ((WORD)(((BYTE)((DWORD_PTR)(a) & 0xff)) | ((WORD)((BYTE)((DWORD_PTR)(b) & 0xff))) << 8))
#define MAKELONG(a, b) ((LONG)(((WORD)((DWORD_PTR)(a) & 0xffff)) | ((DWORD)((WORD)((DWORD_PTR)(b) & 0xffff))) << 16))
#define LOWORD(l) ((WORD)((DWORD_PTR)(l) & 0xffff))
#define HIWORD(l) ((WORD)(((DWORD_PTR)(l) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w) & 0xff))
#define HIBYTE(w) ((BYTE)(((DWORD_PTR)(w) >> 8) & 0xff))
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))
#define CLR_INVALID 0xFFFFFFFF
#define CLR_NONE 0xFFFFFFFF
#define CLR_DEFAULT 0xFF000000

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_FAIL ((HRESULT)0x80004005)
#define E_NOTIMPL ((HRESULT)0x80004001)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#define MAX_PATH 260
#define INFINITE 0xFFFFFFFF

// Opaque handles. A window handle is a 32-bit number shaped as a pointer so that it can be
// stored in 32-bit packet fields (see HandleToULong / ULongToHandle).
#define ORVEX_DECLARE_HANDLE(name) \
  struct name##__ {                \
    int unused;                    \
  };                               \
  using name = name##__*
ORVEX_DECLARE_HANDLE(HWND);
ORVEX_DECLARE_HANDLE(HINSTANCE);
ORVEX_DECLARE_HANDLE(HDC);
ORVEX_DECLARE_HANDLE(HMENU);
ORVEX_DECLARE_HANDLE(HICON);
ORVEX_DECLARE_HANDLE(HFONT);
ORVEX_DECLARE_HANDLE(HBITMAP);
ORVEX_DECLARE_HANDLE(HBRUSH);
ORVEX_DECLARE_HANDLE(HPEN);
ORVEX_DECLARE_HANDLE(HRGN);
ORVEX_DECLARE_HANDLE(HPALETTE);
ORVEX_DECLARE_HANDLE(HIMAGELIST);
ORVEX_DECLARE_HANDLE(HTREEITEM);
ORVEX_DECLARE_HANDLE(HACCEL);
ORVEX_DECLARE_HANDLE(HKEY);
#undef ORVEX_DECLARE_HANDLE
using HGDIOBJ = void*;
using HCURSOR = HICON;
using HMODULE = HINSTANCE;
using HANDLE = void*;
using LPHANDLE = HANDLE*;
// Position of an element in a list or map walk; opaque to callers.
struct orvex_position_;
using POSITION = orvex_position_*;
using HGLOBAL = HANDLE;
using FARPROC = void (*)();

#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

inline DWORD HandleToULong(const void* h) { return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(h)); }
inline LONG HandleToLong(const void* h) { return static_cast<LONG>(reinterpret_cast<std::intptr_t>(h)); }
inline void* ULongToHandle(DWORD v) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(v)); }
inline HWND ULongToHwnd(DWORD v) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(v)); }

template <typename T, std::size_t N>
constexpr std::size_t _countof_impl(T (&)[N]) { return N; }
#define _countof(a) _countof_impl(a)

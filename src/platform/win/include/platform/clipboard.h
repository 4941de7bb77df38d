// The clipboard. Text (CF_TEXT, the process's 8-bit text, UTF-8; CF_UNICODETEXT, UTF-16) goes to
// the display's clipboard. Images (CF_BITMAP, an HBITMAP; CF_DIB, a BITMAPINFOHEADER and its
// bits) are read in either format whichever they were put in, and other programs on an X display
// read them as PNG or BMP files; SetClipboardData fails when the display's clipboard cannot be
// taken. Data travels in GlobalAlloc memory as the Windows
// calls hand it over. Plus two plain helpers for controls that just want the text.
#pragma once

#include <cstddef>

#include "platform/cstring.h"
#include "platform/types.h"

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_DIB 8
#define CF_UNICODETEXT 13

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// Movable memory blocks in the shape clipboard data travels in.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
void* GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
std::size_t GlobalSize(HGLOBAL mem);
HGLOBAL GlobalFree(HGLOBAL mem);

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// The clipboard takes ownership of `data` (memory, or the HBITMAP of CF_BITMAP); text formats are
// copied to the display clipboard.
HANDLE SetClipboardData(UINT format, HANDLE data);
// Memory (or the HBITMAP of CF_BITMAP) owned by the clipboard, valid until the clipboard is closed.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

namespace orvex {
bool SetClipboardText(const CString& text);
CString GetClipboardText();
}  // namespace orvex

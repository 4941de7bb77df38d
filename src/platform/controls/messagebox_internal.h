// The modal loop shared by message boxes and the common dialogs.
#pragma once

#include <functional>

#include "platform/mfc.h"

namespace orvex::modal {

// The window a modal box belongs to: the top-level window of `owner`, or the active window.
HWND OwnerFor(HWND owner);
// Shows `window` over its disabled owner and pumps messages through the dialog manager until
// `done` answers true. Queued test actions drive the window when the loop is idle; on a headless
// display with nothing queued, `cancel` runs so that the loop ends instead of waiting forever.
void Run(HWND window, HWND owner, const ModalQuestion& question, const std::function<bool()>& done,
         const std::function<void()>& cancel);
// The font of boxes and common dialogs.
HFONT UiFont();
// A child control of a common dialog, visible, in the dialogs' font.
HWND Control(HWND parent, const char* cls, const char* text, DWORD style, int id, int x, int y, int w, int h,
             DWORD ex = 0);
// A common dialog's frame of `width` x `height` (the frame included) centred over `owner` or the
// screen, in the dialogs' font, with `data` in DWLP_USER and its window procedure replaced by
// `proc`; the procedure replaced goes to `*next`.
HWND CreateFrame(const char* title, int width, int height, HWND owner, void* data, WNDPROC proc, WNDPROC* next);
// True, with the question reported unanswered, when nobody is there to answer it and no test
// action is queued for it.
bool Unanswerable(const ModalQuestion& question);
// The size of a box's text in the dialogs' font, wrapped at `width` pixels.
SIZE TextSize(const CString& text, int width);
// Draws a box's text into `rect`, wrapped as TextSize measured it.
void DrawBoxText(HDC dc, const CString& text, const RECT& rect);
// A box's window with a client area of `width` x `height`: centred on `owner` (the screen when it
// is hidden or none) or with its top-left corner at `*at`, kept inside the work area; in the
// dialogs' font, with `data` in DWLP_USER and its window procedure replaced by `proc`; the
// procedure replaced goes to `*next`.
HWND CreateBoxWindow(const CString& caption, int width, int height, DWORD exStyle, HWND owner, const POINT* at,
                     void* data, WNDPROC proc, WNDPROC* next);

}  // namespace orvex::modal

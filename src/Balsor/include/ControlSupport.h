// What several controls of the library share: the window class named by a control's class name
// (the image, simple print, analog meter and colour picker controls register one each),
// pictures read from the image folder by the file name a form or script gives, and the look of
// a control this platform cannot host.
#pragma once

#include "platform/geometry.h"
#include "platform/types.h"

class CBitmapRes;
class CRealRect;
class CWnd;

// Makes `window`, a control's own window, of the class with the text and style at the control's
// rectangle (rounded; its integer copy is refreshed) under the parent with the id. FALSE, with
// the log line "Cannot Create " and `what`, when it cannot be made.
BOOL CreateControlWindow(CWnd& window, const char* className, const char* text, DWORD style, CRealRect& rect,
                         HWND parent, UINT id, const char* what);

// Registers a window class of that name (double clicks, redraw on resize, the arrow cursor, the
// button-face background) unless the process has one; FALSE, with a log line, when it cannot.
BOOL RegisterControlClass(const char* className);

// The picture of `file`, a name inside the image folder, into `image` (emptied first). An empty
// name loads nothing; a name that leaves the folder or a file that cannot be read as a picture
// leaves the image empty and is logged. TRUE when a picture was loaded.
BOOL LoadFormImage(const char* file, CBitmapRes& image);

class CDC;

// What stands in for a control this platform cannot host (an ActiveX control, a web browser):
// a sunken frame with a title line and a detail line centred in it. The detail's box, in the
// same coordinates, through `detailBox` when given.
void DrawPlaceholder(CDC* dc, const CRect& area, const char* title, const char* detail, COLORREF back,
                     COLORREF fore, CRect* detailBox = nullptr);

#include "ControlSupport.h"

#include <algorithm>

#include "BitmapRes.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "RealRect.h"
#include "platform/mfc.h"
#include "platform/path.h"

BOOL CreateControlWindow(CWnd& window, const char* className, const char* text, DWORD style, CRealRect& rect,
                         HWND parent, UINT id, const char* what) {
  const CRect& r = rect;
  if (window.CreateEx(0, className, text, style, r.left, r.top, r.Width(), r.Height(), parent,
                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id))))
    return TRUE;
  ORVEX_LOG(CLog::Error, "Cannot Create %s", what ? what : "");
  return FALSE;
}

BOOL RegisterControlClass(const char* className) {
  WNDCLASS known{};
  if (::GetClassInfo(nullptr, className, &known)) return TRUE;
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = className;
  if (AfxRegisterClass(&wc)) return TRUE;
  ORVEX_LOG(CLog::Error, "Cannot register the window class %s", className);
  return FALSE;
}

BOOL LoadFormImage(const char* file, CBitmapRes& image) {
  image.Empty();
  if (!file || !*file) return FALSE;
  CString path;
  // The file is named by the form or a script: it is read from the image folder only.
  if (!orvex::path::ConfinedJoin(CMemoryImpl::GetImageDir(), file, orvex::path::NameRule::RelativePath, path)) {
    ORVEX_LOG(CLog::Warning, "Image file %s is not a file of the image folder", file);
    return FALSE;
  }
  if (image.FromString(path)) return TRUE;
  ORVEX_LOG(CLog::Warning, "Cannot read the image file %s", path.c_str());
  return FALSE;
}

void DrawPlaceholder(CDC* dc, const CRect& area, const char* title, const char* detail, COLORREF back,
                     COLORREF fore, CRect* detailBox) {
  CRect r = area;
  dc->FillSolidRect(&r, back);
  dc->DrawEdge(&r, EDGE_SUNKEN, BF_RECT);
  r.DeflateRect(4, 4);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc->SetTextColor(fore);
  TEXTMETRIC tm{};
  dc->GetTextMetrics(&tm);
  const int line = tm.tmHeight + tm.tmExternalLeading;
  const int top = r.top + (r.Height() - 2 * line) / 2;
  CRect first(r.left, top, r.right, top + line);
  dc->DrawText(title ? title : "", &first, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  CRect second(r.left, top + line, r.right, top + 2 * line);
  const CString text(detail ? detail : "");
  dc->DrawText(text, &second, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS);
  if (detailBox) {
    const CSize extent = dc->GetTextExtent(text);
    const int width = std::min(static_cast<int>(extent.cx), second.Width());
    detailBox->SetRect(second.CenterPoint().x - width / 2, second.top, second.CenterPoint().x + width / 2 + 1,
                       second.bottom);
  }
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
}

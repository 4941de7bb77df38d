#include "DIBSectionLite.h"

#include "platform/dc.h"

BOOL CDIBSectionLite::SetBitmap(HBITMAP source) {
  DeleteObject();
  BITMAP info{};
  if (!source || !::GetObject(source, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return FALSE;

  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  header.bmiHeader.biWidth = info.bmWidth;
  header.bmiHeader.biHeight = -info.bmHeight;  // top-down
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  header.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = ::CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section) return FALSE;
  m_bitmap.Attach(section);

  CDC from;
  CDC to;
  from.CreateCompatibleDC(nullptr);
  to.CreateCompatibleDC(nullptr);
  HGDIOBJ oldFrom = from.SelectObject(static_cast<HGDIOBJ>(source));
  if (!oldFrom) {  // the bitmap is selected into another DC
    DeleteObject();
    return FALSE;
  }
  CBitmap* oldTo = to.SelectObject(&m_bitmap);
  to.BitBlt(0, 0, info.bmWidth, info.bmHeight, &from, 0, 0, SRCCOPY);
  to.SelectObject(oldTo);
  from.SelectObject(oldFrom);

  m_size = CSize(info.bmWidth, info.bmHeight);
  m_bits = bits;
  return TRUE;
}

void CDIBSectionLite::DeleteObject() {
  m_bitmap.DeleteObject();
  m_size = CSize();
  m_bits = nullptr;
}

BOOL CDIBSectionLite::Draw(CDC* dc, CPoint point, int mode, BOOL transparent) const {
  return Stretch(dc, point, m_size, mode, transparent);
}

BOOL CDIBSectionLite::Stretch(CDC* dc, CPoint point, CSize size, int mode, BOOL transparent) const {
  if (!dc || IsEmpty()) return FALSE;
  CDC memory;
  if (!memory.CreateCompatibleDC(dc)) return FALSE;
  CBitmap* old = memory.SelectObject(const_cast<CBitmap*>(&m_bitmap));
  BOOL ok;
  if (transparent) {
    ok = dc->TransparentBlt(point.x, point.y, size.cx, size.cy, &memory, 0, 0, m_size.cx, m_size.cy, RGB(255, 0, 255));
  } else {
    ok = dc->StretchBlt(point.x, point.y, size.cx, size.cy, &memory, 0, 0, m_size.cx, m_size.cy,
                        mode ? static_cast<DWORD>(mode) : SRCCOPY);
  }
  memory.SelectObject(old);
  return ok;
}

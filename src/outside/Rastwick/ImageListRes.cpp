#include "ImageListRes.h"

#include <cstdlib>

#include "Memory/MemoryImpl.h"
#include "UtilFunc.h"
#include "platform/dc.h"
#include "platform/gdiobject.h"
#include "platform/path.h"

namespace {

// Theme image lists by number.
constexpr const char* kThemeLists[] = {"TreeImage.bmp,8,16,0xff00ff"};

bool ParseLong(CString text, long& value) {
  text.Trim();
  if (text.IsEmpty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 0);
  return end && *end == '\0';
}

// Group, open group, screen, chosen screen: 16 x 16 each, magenta around them.
HBITMAP DrawTreeImages() {
  CDC dc;
  if (!dc.CreateCompatibleDC(nullptr)) return nullptr;
  HBITMAP bitmap = ::CreateBitmap(64, 16, 1, 32, nullptr);
  if (!bitmap) return nullptr;
  HGDIOBJ old = dc.SelectObject(bitmap);
  dc.FillSolidRect(0, 0, 64, 16, RGB(255, 0, 255));
  for (int i = 0; i < 2; ++i) {  // folders
    const int x = i * 16;
    dc.FillSolidRect(x + 1, 3, 6, 2, RGB(200, 150, 40));
    dc.FillSolidRect(x + 1, 5, 14, 9, i ? RGB(255, 214, 90) : RGB(240, 190, 60));
    dc.FillSolidRect(x + 1, 13, 14, 1, RGB(160, 110, 20));
  }
  for (int i = 0; i < 2; ++i) {  // screens
    const int x = 32 + i * 16;
    dc.FillSolidRect(x + 1, 2, 14, 12, RGB(90, 100, 120));
    dc.FillSolidRect(x + 2, 3, 12, 2, i ? RGB(216, 0, 0) : RGB(40, 80, 170));
    dc.FillSolidRect(x + 2, 5, 12, 8, RGB(255, 255, 255));
  }
  dc.SelectObject(old);
  return bitmap;
}

}  // namespace

CImageListRes& CImageListRes::FromID(int id) {
  m_id = -1;
  m_description.Empty();
  const bool known = id >= 0 && id < static_cast<int>(std::size(kThemeLists));
  if (known && !Load(kThemeLists[id]) && id == 0) MakeBuiltIn();
  m_id = id;
  return *this;
}

BOOL CImageListRes::FromString(const char* text) {
  m_id = -1;
  return Load(CString(text ? text : ""));
}

BOOL CImageListRes::FromPropertyString(const char* text) {
  CString t(text ? text : "");
  t.Trim();
  if (t.Left(4).CompareNoCase("res:") == 0) {
    long id = 0;
    if (!ParseLong(t.Mid(4), id) || id < 0) return FALSE;
    FromID(static_cast<int>(id));
    return !IsEmpty();
  }
  return FromString(t);
}

CString CImageListRes::ToPropertyString() const {
  if (m_id >= 0) return CString::Formatted("res:%d", m_id);
  return m_description;
}

BOOL CImageListRes::Load(const CString& description) {
  m_picture.Empty();
  m_description.Empty();
  CStringArray parts;
  CUtilFunc::GetArgs(description, parts, ',');
  long grow = 8;
  long width = 16;
  long mask = RGB(255, 0, 255);
  if (parts.GetSize() < 1 || parts[0].IsEmpty()) return FALSE;
  if ((parts.GetSize() > 1 && !ParseLong(parts[1], grow)) || (parts.GetSize() > 2 && !ParseLong(parts[2], width)) ||
      (parts.GetSize() > 3 && !ParseLong(parts[3], mask)) || width <= 0)
    return FALSE;
  CString file = parts[0];
  file.Trim();
  const CString path = orvex::path::IsAbsolute(file) ? file : orvex::path::Join(CMemoryImpl::GetImageDir(), file);
  if (!m_picture.Load(path)) return FALSE;
  m_grow = static_cast<int>(grow);
  m_width = static_cast<int>(width);
  m_mask = static_cast<COLORREF>(mask);
  m_description = description;
  m_description.Trim();
  return TRUE;
}

BOOL CImageListRes::MakeBuiltIn() {
  m_width = 16;
  m_grow = 8;
  m_mask = RGB(255, 0, 255);
  return m_picture.Attach(DrawTreeImages());
}

int CImageListRes::GetImageCount() const { return IsEmpty() ? 0 : m_picture.GetWidth() / m_width; }

CSize CImageListRes::GetImageSize() const { return IsEmpty() ? CSize() : CSize(m_width, m_picture.GetHeight()); }

BOOL CImageListRes::Draw(CDC* dc, int index, CPoint point) const {
  if (!dc || index < 0 || index >= GetImageCount()) return FALSE;
  CDC memory;
  if (!memory.CreateCompatibleDC(dc)) return FALSE;
  CBitmap* old = memory.SelectObject(m_picture.GetBitmap());
  const int height = m_picture.GetHeight();
  const BOOL ok = dc->TransparentBlt(point.x, point.y, m_width, height, &memory, index * m_width, 0, m_width, height, m_mask);
  memory.SelectObject(old);
  return ok;
}

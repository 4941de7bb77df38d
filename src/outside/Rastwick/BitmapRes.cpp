#include "BitmapRes.h"

#include "platform/dc.h"
#include "platform/imagelist.h"
#include "platform/gdiobject.h"
#include "platform/path.h"

namespace {

HBITMAP CopyBitmap(CBitmap* source, CSize size) {
  if (!source) return nullptr;
  CDC from;
  CDC to;
  from.CreateCompatibleDC(nullptr);
  to.CreateCompatibleDC(nullptr);
  HBITMAP copy = ::CreateBitmap(size.cx, size.cy, 1, 32, nullptr);  // colour, whatever the DCs hold
  if (!copy) return nullptr;
  CBitmap* oldFrom = from.SelectObject(source);
  HGDIOBJ oldTo = to.SelectObject(copy);
  to.BitBlt(0, 0, size.cx, size.cy, &from, 0, 0, SRCCOPY);
  to.SelectObject(oldTo);
  from.SelectObject(oldFrom);
  return copy;
}

}  // namespace

CBitmapRes::CBitmapRes() = default;
CBitmapRes::~CBitmapRes() = default;

CBitmapRes::CBitmapRes(const CBitmapRes& other) { *this = other; }

CBitmapRes& CBitmapRes::operator=(const CBitmapRes& other) {
  if (this == &other) return *this;
  Empty();
  if (HBITMAP copy = CopyBitmap(other.m_bitmap.get(), other.m_size)) {
    Attach(copy);
    m_path = other.m_path;
  }
  return *this;
}

void CBitmapRes::Empty() {
  m_bitmap.reset();
  m_size = CSize();
  m_path.Empty();
}

BOOL CBitmapRes::Attach(HBITMAP handle) {
  Empty();
  if (!handle) return FALSE;
  auto bitmap = std::make_unique<CBitmap>();
  bitmap->Attach(handle);
  BITMAP info{};
  if (!bitmap->GetBitmap(&info) || info.bmWidth <= 0 || info.bmHeight <= 0) return FALSE;
  m_size = CSize(info.bmWidth, info.bmHeight);
  m_bitmap = std::move(bitmap);
  return TRUE;
}

BOOL CBitmapRes::Load(const char* path) {
  Empty();
  if (!path || !*path) return FALSE;
  if (!Attach(::LoadBitmapFromFile(orvex::path::Normalize(path)))) return FALSE;
  m_path = path;
  return TRUE;
}

BOOL CBitmapRes::Draw(CDC* dc, CPoint point, int mode, int transparent) const {
  return DrawPart(dc, CRect(point, m_size), CRect(CPoint(0, 0), m_size), mode, transparent);
}

BOOL CBitmapRes::Stretch(CDC* dc, int x, int y, int width, int height, int mode, int transparent) const {
  return DrawPart(dc, CRect(x, y, x + width, y + height), CRect(CPoint(0, 0), m_size), mode, transparent);
}

BOOL CBitmapRes::DrawPart(CDC* dc, const CRect& dst, const CRect& src, int mode, int transparent) const {
  if (!dc || IsEmpty()) return FALSE;
  CDC memory;
  if (!memory.CreateCompatibleDC(dc)) return FALSE;
  CBitmap* old = memory.SelectObject(m_bitmap.get());
  BOOL ok;
  if (transparent) {
    ok = dc->TransparentBlt(dst.left, dst.top, dst.Width(), dst.Height(), &memory, src.left, src.top, src.Width(),
                            src.Height(), kTransparentKey);
  } else {
    ok = dc->StretchBlt(dst.left, dst.top, dst.Width(), dst.Height(), &memory, src.left, src.top, src.Width(),
                        src.Height(), mode ? static_cast<DWORD>(mode) : SRCCOPY);
  }
  memory.SelectObject(old);
  return ok;
}

HICON CBitmapRes::MakeIcon(int cx, int cy, COLORREF key) const {
  if (IsEmpty()) return nullptr;
  CImageList images;
  if (!images.Create(cx, cy, ILC_COLOR24 | ILC_MASK, 1, 1) || images.Add(m_bitmap.get(), key) < 0) return nullptr;
  return images.ExtractIcon(0);
}

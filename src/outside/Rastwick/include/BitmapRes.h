// CBitmapRes: a picture loaded from a file (BMP, PNG or JPEG) and drawn at its own size or
// stretched. With the transparent flag, magenta RGB(255, 0, 255) pixels are not drawn.
// Property text: the file path as given.
#pragma once

#include <memory>

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/types.h"

class CDC;
class CBitmap;

class CBitmapRes {
 public:
  static constexpr COLORREF kTransparentKey = RGB(255, 0, 255);

  CBitmapRes();
  CBitmapRes(const CBitmapRes& other);
  CBitmapRes& operator=(const CBitmapRes& other);
  ~CBitmapRes();

  // A file that cannot be loaded leaves the object empty (FALSE). "\\" and "/" may be mixed.
  BOOL Load(const char* path);
  BOOL FromString(const char* path) { return Load(path); }
  BOOL FromPropertyString(const char* path) { return Load(path); }
  CString ToPropertyString() const { return m_path; }
  // Takes over a bitmap handle (the object deletes it).
  BOOL Attach(HBITMAP bitmap);
  void Empty();

  BOOL IsEmpty() const { return m_bitmap == nullptr; }
  CSize GetSize() const { return m_size; }
  int GetWidth() const { return m_size.cx; }
  int GetHeight() const { return m_size.cy; }
  CBitmap* GetBitmap() const { return m_bitmap.get(); }

  // mode 0 copies; any other value is used as the raster operation (SRCAND ...).
  BOOL Draw(CDC* dc, CPoint point, int mode = 0, int transparent = 0) const;
  BOOL Draw(CDC* dc, int x, int y, int mode = 0, int transparent = 0) const { return Draw(dc, CPoint(x, y), mode, transparent); }
  BOOL Stretch(CDC* dc, int x, int y, int width, int height, int mode = 0, int transparent = 0) const;
  // Part of the picture: source rectangle `src` onto the destination rectangle `dst`.
  BOOL DrawPart(CDC* dc, const CRect& dst, const CRect& src, int mode = 0, int transparent = 0) const;
  // The picture's first `cx` x `cy` image as an icon with `key` transparent (the main icon that
  // frames and dialogs show); NULL when empty. The caller destroys it.
  HICON MakeIcon(int cx = 16, int cy = 16, COLORREF key = kTransparentKey) const;

 private:
  std::unique_ptr<CBitmap> m_bitmap;
  CSize m_size;
  CString m_path;
};

// CDIBSectionLite: a picture held as a 32-bit top-down DIB section (its pixels addressable as
// BGRA rows), made from a bitmap and drawn at its size or stretched. With the transparent
// flag, magenta RGB(255, 0, 255) pixels are not drawn.
#pragma once

#include "platform/geometry.h"
#include "platform/gdiobject.h"
#include "platform/types.h"

class CDC;

class CDIBSectionLite {
 public:
  CDIBSectionLite() = default;
  ~CDIBSectionLite() { DeleteObject(); }
  CDIBSectionLite(const CDIBSectionLite&) = delete;
  CDIBSectionLite& operator=(const CDIBSectionLite&) = delete;

  // Copies the bitmap's pixels into a new section; FALSE (and empty) for no bitmap.
  BOOL SetBitmap(HBITMAP bitmap);
  BOOL SetBitmap(CBitmap* bitmap) { return SetBitmap(bitmap ? static_cast<HBITMAP>(*bitmap) : nullptr); }
  void DeleteObject();

  BOOL IsEmpty() const { return m_bitmap.GetSafeHandle() == nullptr; }
  HBITMAP GetSafeHandle() const { return static_cast<HBITMAP>(m_bitmap.GetSafeHandle()); }
  CSize GetSize() const { return m_size; }
  int GetWidth() const { return m_size.cx; }
  int GetHeight() const { return m_size.cy; }
  // BGRA rows, top row first, GetWidth() * 4 bytes each; null when empty.
  void* GetDIBits() const { return m_bits; }

  // mode 0 copies; any other value is used as the raster operation.
  BOOL Draw(CDC* dc, CPoint point, int mode = 0, BOOL transparent = FALSE) const;
  BOOL Stretch(CDC* dc, CPoint point, CSize size, int mode = 0, BOOL transparent = FALSE) const;

 private:
  CBitmap m_bitmap;
  CSize m_size;
  void* m_bits = nullptr;
};

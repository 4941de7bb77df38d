// CMemDC: a device context that paints off-screen. Drawing goes into a buffer the size of the
// given rectangle (the target's clip box by default) at the target's logical coordinates; the
// destructor copies the buffer back in one blit, so the target never shows half a paint.
// On a printer the target is drawn on directly.
#pragma once

#include "platform/dc.h"
#include "platform/gdiobject.h"

class CMemDC : public CDC {
 public:
  explicit CMemDC(CDC* dc, const RECT* rect = nullptr);
  ~CMemDC() override;
  CMemDC(const CMemDC&) = delete;
  CMemDC& operator=(const CMemDC&) = delete;

  CMemDC* operator->() { return this; }
  operator CMemDC*() { return this; }
  // The area being buffered, in the target's logical coordinates.
  const CRect& GetRect() const { return m_rect; }
  // FALSE when drawing goes straight to the target (printing, or no buffer could be made).
  BOOL IsBuffered() const { return m_buffered; }

 private:
  CDC* m_pDC;
  CBitmap m_bitmap;
  CBitmap* m_pOldBitmap = nullptr;
  CRect m_rect;
  BOOL m_buffered = FALSE;
};

#include "MemDC.h"

CMemDC::CMemDC(CDC* dc, const RECT* rect) : m_pDC(dc) {
  if (!dc) return;
  if (rect) {
    m_rect = *rect;
  } else {
    dc->GetClipBox(&m_rect);
  }
  CRect device = m_rect;
  dc->LPtoDP(&device);
  device.NormalizeRect();
  if (!dc->IsPrinting() && !device.IsRectEmpty() && CreateCompatibleDC(dc) &&
      m_bitmap.CreateCompatibleBitmap(dc, device.Width(), device.Height())) {
    m_pOldBitmap = SelectObject(&m_bitmap);
    SetMapMode(dc->GetMapMode());
    SetWindowExt(dc->GetWindowExt());
    SetViewportExt(dc->GetViewportExt());
    SetWindowOrg(m_rect.left, m_rect.top);
    // Start from what the target shows, so areas the caller leaves alone come back unchanged.
    BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), dc, m_rect.left, m_rect.top, SRCCOPY);
    m_buffered = TRUE;
    return;
  }
  // Unbuffered: this object draws on the target itself.
  if (GetSafeHdc()) DeleteDC();
  m_bPrinting = dc->IsPrinting();
  m_hDC = dc->GetSafeHdc();
  m_hAttribDC = dc->m_hAttribDC;
}

CMemDC::~CMemDC() {
  if (!m_pDC) return;
  if (m_buffered) {
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    SelectObject(m_pOldBitmap);
    return;
  }
  // The handle belongs to the target: let go of it without deleting.
  m_hDC = nullptr;
  m_hAttribDC = nullptr;
}

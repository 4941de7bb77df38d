// Keeps a device context's pen, brush and background mode across a drawing routine, so the
// painter leaves the caller's selections as it found them. Declare it after the pens and
// brushes it guards: it must put the old ones back before they are deleted.
#pragma once

#include "platform/dc.h"

class CDcStateGuard {
 public:
  explicit CDcStateGuard(CDC* dc)
      : m_hdc(dc->GetSafeHdc()),
        m_pen(::GetCurrentObject(m_hdc, OBJ_PEN)),
        m_brush(::GetCurrentObject(m_hdc, OBJ_BRUSH)),
        m_bkMode(::GetBkMode(m_hdc)) {}
  ~CDcStateGuard() {
    if (m_pen) ::SelectObject(m_hdc, m_pen);
    if (m_brush) ::SelectObject(m_hdc, m_brush);
    if (m_bkMode) ::SetBkMode(m_hdc, m_bkMode);
  }
  CDcStateGuard(const CDcStateGuard&) = delete;
  CDcStateGuard& operator=(const CDcStateGuard&) = delete;

 private:
  HDC m_hdc;
  HGDIOBJ m_pen;
  HGDIOBJ m_brush;
  int m_bkMode;
};

// CPrintInfo: the state of one print or preview job as the view hands it to what it prints: the
// page being printed, the page range, whether it is a preview, and the drawing rectangle of the
// page (printer units), which printing code narrows for margins, heads and feet.
#pragma once

#include "platform/geometry.h"
#include "platform/types.h"

class CPrintInfo {
 public:
  CPrintInfo() = default;

  void SetMinPage(UINT page) { m_nMinPage = page; }
  void SetMaxPage(UINT page) { m_nMaxPage = page; }
  UINT GetMinPage() const { return m_nMinPage; }
  UINT GetMaxPage() const { return m_nMaxPage; }

  BOOL m_bPreview = FALSE;
  // Set on a preview's job when it ends because the user chose Print in it: the print job of the
  // same document follows at once, so what the document made for printing may stay.
  BOOL m_bPrintFromPreview = FALSE;
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 1;
  void* m_lpUserData = nullptr;
  CRect m_rectDraw;

 private:
  UINT m_nMinPage = 1;
  UINT m_nMaxPage = 0xFFFF;
};

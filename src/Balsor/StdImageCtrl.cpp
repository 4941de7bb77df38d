/*
 * Shows a picture from a file on a form and prints it in reports. The setters store a property
 * and, if the window exists, ask for a repaint; the picture itself is loaded only once there is a
 * window, at the end of Create or on a later change of file. Paint draws the screen version into
 * whatever device context OnPaint gives it, while ReportPrint has its own drawing and borrows the
 * page arithmetic of CStdLabelCtrl.
 */
#include "StdImageCtrl.h"

#include "ControlSupport.h"
#include "MemDC.h"
#include "Memory/MemoryImpl.h"
#include "StdLabelCtrl.h"
#include "api/FormCtrl.h"
#include "platform/mfc.h"
#include "platform/printinfo.h"

namespace {
const char kClassId[] = "{37D95545-EC67-43d3-B0F2-F26497C0502F}";
const char kProgId[] = "Standard.ImageCtrl.1";
}  // namespace

CStdImageCtrl::CStdImageCtrl() {
  DefineClass(kClassId, kProgId);
  RegisterControlClass(kProgId);
  m_szDefault = CSize(100, 100);
}

CStdImageCtrl::~CStdImageCtrl() {
  if (m_hWnd) DestroyWindow();
}

void CStdImageCtrl::InitTypeLibrary() {
  CCtrlBase::InitTypeLibrary();
  using C = CStdImageCtrl;
  const char* kCat = "Appearance";
  AddProperty("ImageFile", kCat, "s", EDITOR_FILE, CMemoryImpl::GetValue("Directory", "Image"),
              "Bitmap Files (*.bmp)|*.bmp|All Files (*.*)|*.*||", &C::getImageFile, &C::setImageFile, "Image File");
  AddProperty("Border", kCat, "b", EDITOR_CHECK, "", "", &C::getBorder, &C::setBorder, "Border");
  AddProperty("Stretch", kCat, "b", EDITOR_CHECK, "", "", &C::getStretch, &C::setStretch, "Stretch");
  AddProperty("Transparent", kCat, "b", EDITOR_CHECK, "", "", &C::getTransparent, &C::setTransparent,
              "Transparent mode is not work when stretch is true, transparent color is RGB(255,0,255)");
  AddEvent("OnDoubleClick", "(self)", "Invoked when left button double clicked");
}

int CStdImageCtrl::getImageFile(std::u16string& out) { return ReturnStr(out, m_strImageFile); }
int CStdImageCtrl::setImageFile(const std::u16string& text) {
  m_strImageFile = CString(text);
  // Before Create this call does nothing; the stored name is picked up when Create loads the
  // image.
  LoadImage();
  return 1;
}

int CStdImageCtrl::getBorder(std::u16string& out) { return ReturnBool(out, m_bBorder); }
int CStdImageCtrl::setBorder(const std::u16string& text) {
  m_bBorder = ToInt(text);
  if (m_hWnd) Invalidate(TRUE);
  return 1;
}

int CStdImageCtrl::getStretch(std::u16string& out) { return ReturnBool(out, m_bStretch); }
int CStdImageCtrl::setStretch(const std::u16string& text) {
  m_bStretch = ToInt(text);
  if (m_hWnd) Invalidate(TRUE);
  return 1;
}

int CStdImageCtrl::getTransparent(std::u16string& out) { return ReturnBool(out, m_bTransparent); }
int CStdImageCtrl::setTransparent(const std::u16string& text) {
  m_bTransparent = ToInt(text);
  if (m_hWnd) Invalidate(TRUE);
  return 1;
}

void CStdImageCtrl::LoadImage() {
  if (!m_hWnd) return;
  LoadFormImage(m_strImageFile, m_Image);
  // No erase is needed, since Paint fills the whole area with the back colour first.
  Invalidate(FALSE);
}

BOOL CStdImageCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  if (m_hWnd) DestroyWindow();
  // Cleared so that a failed creation leaves no handle of the destroyed window behind.
  m_hCtrlWnd = nullptr;
  if (form) form->AdjustZoom(m_rcRect);
  if (!CreateControlWindow(*this, kProgId, "image", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, m_rcRect, parent, id,
                           kProgId))
    return FALSE;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  m_hCtrlWnd = m_hWnd;
  // Must follow the creation of the window, because LoadImage returns at once without one.
  LoadImage();
  return TRUE;
}

void CStdImageCtrl::Paint(CDC* dc, CRect r, BOOL zoomed) {
  // The fill comes first: it shows around a smaller picture and through its transparent parts.
  dc->FillSolidRect(&r, m_BackColor);
  // Leaves room for the one-pixel frame: a 100 by 60 area gives the picture 98 by 58, starting at
  // 1,1.
  if (m_bBorder) r.DeflateRect(1, 1);
  if (!m_Image.IsEmpty()) {
    if (m_bStretch) {
      m_Image.Stretch(dc, r.left, r.top, r.Width(), r.Height(), 0, m_bTransparent);
    } else if (!zoomed) {
      // Unstretched at normal zoom, the picture keeps its own size and is not fitted to the
      // control.
      m_Image.Draw(dc, r.left, r.top, 0, m_bTransparent);
    } else {
      // At another zoom the picture takes the control's size, from the window's corner.
      m_Image.Stretch(dc, 0, 0, m_rcRect.Width(), m_rcRect.Height(), 0, m_bTransparent);
    }
  }
  // The frame is drawn last, on the rectangle grown back to its full size, so that the picture
  // cannot cover it.
  if (m_bBorder) {
    r.InflateRect(1, 1);
    dc->Draw3dRect(&r, m_ForeColor, m_ForeColor);
  }
}

void CStdImageCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  // Declared after the CPaintDC it draws to, and therefore destroyed before it.
  CMemDC dc(&paint, &client);
  // Any zoom other than 100 counts as zoomed; without a form the picture is drawn at its normal
  // size.
  Paint(&dc, client, m_pFormCtrl && m_pFormCtrl->GetZoom() != 100);
}

void CStdImageCtrl::OnLButtonDblClk(UINT flags, CPoint pt) {
  EventCall("OnDoubleClick", nullptr, "");
  CWnd::OnLButtonDblClk(flags, pt);
}

// Uses the label's page count, the partner of the ReportPlace call in ReportPrint, so images and
// labels are paged alike.
int CStdImageCtrl::ReportGetMaxPage(int pageHeight) { return CStdLabelCtrl::ReportPages(m_rcRect, pageHeight); }

void CStdImageCtrl::ReportPrint(CDC* dc, CPrintInfo* info, int pageHeight, double scale, int, int printAll) {
  CRect r;
  // ReportPlace does two jobs: it refuses when the control belongs to another page, and otherwise
  // fills r with the place on the paper.
  if (!dc || pageHeight == 0 || !m_bShow || !CStdLabelCtrl::ReportPlace(m_rcRect, info, pageHeight, scale, printAll, r))
    return;
  dc->FillSolidRect(&r, m_BackColor);
  // A copy is shrunk, so r keeps the outer edge for the frame.
  CRect inner = r;
  if (m_bBorder) inner.DeflateRect(1, 1);
  if (!m_Image.IsEmpty()) {
    if (m_bStretch) {
      m_Image.Stretch(dc, inner.left, inner.top, inner.Width(), inner.Height(), 0, m_bTransparent);
    } else {
      // The picture at the print's scale, cut to the control's place.
      const int saved = dc->SaveDC();
      dc->IntersectClipRect(&inner);
      // A picture of 200 by 100 at scale 1.5 is drawn 300 by 150, and the clip region cuts off
      // what passes the control's edge. The saved state is restored straight after, or the clip
      // would also cut the frame and whatever is printed next.
      m_Image.Stretch(dc, inner.left, inner.top, static_cast<int>(scale * m_Image.GetWidth()),
                      static_cast<int>(scale * m_Image.GetHeight()), 0, m_bTransparent);
      dc->RestoreDC(saved);
    }
  }
  if (m_bBorder) dc->Draw3dRect(&r, m_ForeColor, m_ForeColor);
}

// The form's printing frame (margin, approval image, head and foot) and its zoom.
#include <algorithm>
#include <cstdlib>

#include "BitmapRes.h"
#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "StdFormContainer.h"
#include "api/Application.h"
#include "platform/path.h"
#include "platform/printinfo.h"

namespace {

// Prints a form through the one control its settings name, and rescales the form on screen. A
// print job goes from prepare to begin, then to a call for the page and to end; each stage looks
// the control up by name again, and nothing is printed without it. The drawing rectangle in the
// print info is the shared state: the margin shrinks it, the approval image and the head lower its
// top, and the control then prints with it. Zoom is kept as one percentage, which the AdjustZoom
// overloads apply to coordinates and SetZoom replaces.
int Truncate(double value) { return static_cast<int>(value); }

}  // namespace

// ---- printing ----

CCtrlBase* CStdFormContainer::GetPrintCtrl() {
  if (m_strPrintControl.IsEmpty()) return nullptr;
  return FindControl(m_strPrintControl);
}

void CStdFormContainer::OnPreparePrinting(CPrintInfo* info) {
  if (CCtrlBase* control = GetPrintCtrl()) control->PreparePrinting(info);
}

// Insets the drawing rectangle so that 2.5 percent of the sheet stays blank, counting the strip
// the printer cannot reach as part of it. On a sheet 5000 units wide with an offset of 50 the
// margin is 125, so the rectangle moves right by 75 and loses 150 of its width, which frees 75 on
// both sides.
void CStdFormContainer::ApplyMargin(CDC* dc, CPrintInfo* info) {
  const int width = dc->GetDeviceCaps(PHYSICALWIDTH);
  const int height = dc->GetDeviceCaps(PHYSICALHEIGHT);
  const int offsetX = dc->GetDeviceCaps(PHYSICALOFFSETX);
  const int offsetY = dc->GetDeviceCaps(PHYSICALOFFSETY);
  const int marginX = Truncate(0.025 * width);
  const int marginY = Truncate(0.025 * height);
  if (offsetX >= marginX) return;
  CRect& r = info->m_rectDraw;
  r.right -= 2 * (marginX - offsetX);
  r.bottom -= 2 * (marginY - offsetY);
  r.OffsetRect(marginX - offsetX, marginY - offsetY);
}

void CStdFormContainer::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  // The orientation is fixed when the printer DC is made (from PrintOrientation); a PDF page
  // cannot be turned afterwards.
  CCtrlBase* control = GetPrintCtrl();
  if (!control || !dc || !info) return;
  info->m_rectDraw.SetRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
  ApplyMargin(dc, info);
  control->BeginPrinting(dc, info);
}

void CStdFormContainer::OnPrint(CDC* dc, CPrintInfo* info) {
  if (!dc || !info) return;
  ApplyMargin(dc, info);
  CCtrlBase* control = GetPrintCtrl();
  if (!control) return;
  // Must come before the control prints, because it lowers the top of the drawing rectangle and
  // has the control begin again with it. With a custom head and tail the rectangle stays as the
  // margin left it.
  if (!m_bCustomHeadTail) PrintHeadAndFoot(dc, info, control);
  control->Print(dc, info);
}

void CStdFormContainer::OnEndPrinting(CDC* dc, CPrintInfo* info) {
  if (CCtrlBase* control = GetPrintCtrl()) control->EndPrinting(dc, info);
}

// The application script's text for one side of the page ("Left", "Right", "Bottom"); empty
// when the application has no script object or the script gives no value.
CString CStdFormContainer::GetPrintInfoText(const char* side, int page) {
  ITypeImpl* application = m_pApplication ? m_pApplication->GetScriptObject("Application", m_strScriptLanguage) : nullptr;
  IScript* engine = application ? application->GetScript() : nullptr;
  if (!engine || !engine->HasFunction("Application_OnGetPrtInfo")) return CString();
  CString which(side);
  void* value = nullptr;
  engine->CallFunction("Application_OnGetPrtInfo", application->GetName(), &value, "si", &which, page);
  if (!value) return CString();
  CString text = engine->ValueToString(value);
  engine->DeleteValue(value);
  return text;
}

void CStdFormContainer::PrintHeadAndFoot(CDC* dc, CPrintInfo* info, CCtrlBase* printCtrl) {
  CClientDC screen(this);
  // Printer dots per screen dot, so that the lengths below can be written in screen pixels: 600
  // over 96 gives 6.25, and a gap of 30 becomes 187.
  const float sx = static_cast<float>(dc->GetDeviceCaps(LOGPIXELSX)) / static_cast<float>(screen.GetDeviceCaps(LOGPIXELSX));
  const float sy = static_cast<float>(dc->GetDeviceCaps(LOGPIXELSY)) / static_cast<float>(screen.GetDeviceCaps(LOGPIXELSY));
  CRect& draw = info->m_rectDraw;

  if (info->m_nCurPage == 1 && !m_strApproveImage.IsEmpty()) {
    CBitmapRes image;
    CString path;
    // The image is named by the form file: it is read from the image folder only.
    if (orvex::path::ConfinedJoin(CMemoryImpl::GetImageDir(), m_strApproveImage,
                                  orvex::path::NameRule::RelativePath, path))
      image.Load(path);
    const int width = Truncate(image.GetWidth() * sx);
    const int height = Truncate(image.GetHeight() * sy);
    if (!image.IsEmpty()) image.Stretch(dc, draw.right - width, draw.top + Truncate(30 * sy), width, height);
    draw.top += height + Truncate(10 * sy);
  }

  LOGFONT lf{};
  m_ZoomFont.GetLogFont(&lf);
  lf.lfHeight = Truncate(lf.lfHeight * sy);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* oldFont = dc->SelectObject(&font);
  const int oldMode = dc->SetBkMode(TRANSPARENT);

  CRect head = draw;
  head.top += Truncate(30 * sy);
  int headHeight = 0;
  auto drawHead = [&](const char* side, UINT align) {
    const CString text = GetPrintInfoText(side, static_cast<int>(info->m_nCurPage));
    if (text.IsEmpty()) return;
    // DT_CALCRECT writes the text's size into the rectangle it is given, so it gets a copy; both
    // sides are drawn from the same unchanged head rectangle.
    CRect measure = head;
    dc->DrawText(text, &measure, DT_CALCRECT | DT_NOPREFIX | align);
    headHeight = std::max(headHeight, measure.Height());
    dc->DrawText(text, &head, DT_NOPREFIX | align);
  };
  drawHead("Left", 0);
  drawHead("Right", DT_RIGHT);
  draw.top = head.top + headHeight;
  // OnBeginPrinting began the control with the rectangle before the head was taken off; it is
  // begun again here because the top has moved.
  printCtrl->BeginPrinting(dc, info);

  CRect foot = draw;
  foot.bottom = draw.bottom - Truncate(24 * sy);
  foot.top = foot.bottom - Truncate(1.1 * std::abs(lf.lfHeight));
  CPen rule(PS_SOLID, Truncate(1.5 * sy), RGB(0, 0, 0));
  CPen* oldPen = dc->SelectObject(&rule);
  dc->MoveTo(foot.left, foot.top);
  dc->LineTo(foot.right, foot.top);
  // A pen must not be destroyed while it is selected into a DC, so the old one goes back before
  // the local goes out of scope. The font is handled alike at the end.
  dc->SelectObject(oldPen);
  foot.OffsetRect(0, 4 * Truncate(sy));
  const CString bottom = GetPrintInfoText("Bottom", static_cast<int>(info->m_nCurPage));
  if (!bottom.IsEmpty()) dc->DrawText(bottom, &foot, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);

  dc->SetBkMode(oldMode);
  dc->SelectObject(oldFont);
}

// ---- zoom ----

int CStdFormContainer::GetZoom() { return m_nZoom; }
int CStdFormContainer::IsZooming() { return m_bZooming; }

void CStdFormContainer::AdjustZoom(int& value) {
  if (IsDesignMode() || m_nZoom == 100) return;
  // In whole numbers, so that 150 % of 100 is 150 and not a hair below it.
  value = static_cast<int>(static_cast<long long>(value) * m_nZoom / 100);
}

void CStdFormContainer::AdjustZoom(CSize& size) {
  for (auto* side : {&size.cx, &size.cy}) {
    int value = static_cast<int>(*side);
    AdjustZoom(value);
    *side = value;
  }
}

// Edges are scaled rather than width and height, so rectangles that share an edge still share it:
// at 150 percent, 1 and 2 become 1 and 3.
void CStdFormContainer::AdjustZoom(CRect& rect) {
  for (auto* side : {&rect.left, &rect.top, &rect.right, &rect.bottom}) {
    int value = static_cast<int>(*side);
    AdjustZoom(value);
    *side = value;
  }
}

void CStdFormContainer::AdjustZoom(CRealRect& rect) {
  if (IsDesignMode()) return;
  // From the zoom the rectangle stands at: a control made again on a zoomed form keeps its size.
  rect.ZoomTo(m_nZoom);
}

void CStdFormContainer::SetZoom(int zoom) {
  if (zoom <= 0 || m_nZoom <= 0) return;
  // Every zoomed coordinate must stay far inside the int range, and the form inside a window.
  if (zoom > kMaxZoom) {
    ORVEX_LOG(CLog::Warning, "Zoom %d%% refused: at most %d%%", zoom, kMaxZoom);
    return;
  }
  if (const CString tooLarge = CheckFormSize(zoom); !tooLarge.IsEmpty()) {
    ORVEX_LOG(CLog::Warning, "Zoom %d%% refused: %s", zoom, tooLarge.c_str());
    return;
  }
  // Relative to the zoom being left, so it has to be computed before m_nZoom changes: going from
  // 150 to 75 gives 0.5.
  const double factor = static_cast<double>(zoom) / m_nZoom;
  m_rcRect.ZoomTo(zoom);
  m_nZoom = zoom;
  // Stays set until the window is shown again, so that code reached from the steps below can tell
  // through IsZooming that a zoom is under way.
  m_bZooming = 1;
  if (m_hWnd) ShowWindow(SW_HIDE);
  ReposWindow(m_rcRect);
  m_Font.GetZoomFont(m_ZoomFont, m_nZoom);
  if (m_ToolTip.m_hWnd) m_ToolTip.SetFont(m_ZoomFont.GetFont());
  OnZoomChange(factor);
  if (m_hWnd) ShowWindow(SW_SHOW);
  m_bZooming = 0;
}

/*
 * Draws a crosshair that follows the mouse or the arrow keys and reports the bar under it through
 * chart events. The position is kept as a data index and a value, not as pixels: OnMouseMove
 * converts the point, the key steps change the numbers, and DrawLines turns them back into pixels
 * for each sub-frame. Lines are XORed, so drawing them again at the same place removes them;
 * m_bDrawn and m_drawnAt remember what is on screen. Labels are opaque and keep a copy of the
 * pixels they cover instead.
 */
#include "tools/CrossIndicator.h"

#include "ChartFunc.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "YAxis.h"
#include "data/FormInterface.h"
#include "graphs/GraphBase.h"
#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/windowdc.h"

namespace {

constexpr UINT kCrossCursor = 8018;
constexpr int kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;

}  // namespace

CCrossIndicator::CCrossIndicator() {
  m_nObjType = SHOBJ_CROSSINDICATOR;
  SetName("CROSSINDICATOR");
}

CCrossIndicator::~CCrossIndicator() {
  // A listener that got the begin event still gets its end event when the tool goes away in
  // mid-report.
  if (m_bReporting) EndReportPrice();
  if (m_pChart) m_pChart->ReleaseCapture(this);
}

bool CCrossIndicator::Ready(const State& s) const { return s.sheet && s.xAxis && s.yAxis && s.sheet->GetDataReady(); }

int CCrossIndicator::OnMouseMove(UINT, const CPoint& pt) {
  if (!m_pChart || pt == m_ptLast) return 0;
  m_ptLast = pt;
  CSheet* sheet = m_pChart->GetSheet(pt);
  if (!sheet) {
    if (m_bReporting) {
      m_bReporting = 0;
      EndReportPrice();
      Hide();
    }
    return 0;
  }
  if (!sheet->GetDataReady()) return 0;
  if (!m_bReporting) {
    m_pChart->SetCursor(kCrossCursor);
    m_bReporting = 1;
    BeginReportPrice();
    // After a lost capture the move that brought the mouse back is offered once more.
    if (m_bRepost) {
      // The flag drops before the post, so one lost capture gives one extra move.
      m_bRepost = 0;
      if (m_pChart->GetSafeHwnd()) ::PostMessage(m_pChart->GetSafeHwnd(), WM_MOUSEMOVE, 0, 0);
    }
  }
  CSubFrame* frame = sheet->GetFrame(pt);
  if (!frame || !frame->GetXAxis() || !frame->GetYAxis()) return 0;
  if (!frame->GetRect().PtInRect(pt)) {
    Hide();
    return 0;
  }
  m_prev = m_cur;
  m_cur = {sheet, frame, frame->GetXAxis(), frame->GetYAxis(), 0.0, 0.0};
  m_cur.idx = frame->GetDIdx(m_cur.xAxis, pt.x);
  m_cur.val = frame->GetVal(m_cur.yAxis, pt.y);
  // The first move inside another frame only removes the old cross. The next move finds the same
  // frame in m_prev and draws.
  if (frame != m_prev.frame) {
    Hide();
    return 0;
  }
  if (m_pChart->GetSafeHwnd()) {
    CClientDC dc(m_pChart);
    // The old lines must go first, because DrawCross does nothing while m_bDrawn is set.
    EraseLines(&dc);
    DrawCross(&dc);
  }
  m_pChart->SetCursor(kCrossCursor);
  ReportPrice();
  return 0;
}

// XOR lines through every sub-frame of the state's sheet that shows its axes; the labels follow
// each line when asked.
void CCrossIndicator::DrawLines(CDC* dc, const State& s, bool labels) {
  CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
  CPen* oldPen = dc->SelectObject(&pen);
  // XOR with a white pen inverts a pixel: 0x123456 becomes 0xEDCBA9, and the same stroke again
  // gives 0x123456 back.
  const int oldRop = dc->SetROP2(R2_XORPEN);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  CFont* font = m_pChart->GetFont();
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  for (int i = 0; i < s.sheet->GetFrameCnt(); ++i) {
    CSubFrame* f = s.sheet->GetFrame(i);
    CRect r = f->GetRect();
    // LineTo stops one pixel short of its end point, so the widened edges let the lines reach the
    // last row and column of the frame.
    r.right += 1;
    r.bottom += 1;
    const CRect shown = f->GetAxisVisiblity();
    if (f->GetXAxis() == s.xAxis) {
      const int x = f->GetXPos(s.xAxis, s.idx);
      if (x < r.left || x >= r.right) continue;
      dc->MoveTo(x, r.top);
      dc->LineTo(x, r.bottom);
      if (labels && ((s.xAxis->GetAlign() == 3 && shown.top) || (s.xAxis->GetAlign() == 4 && shown.bottom)))
        DrawXLabel(dc, f, x);
    }
    if (f->GetYAxis() == s.yAxis) {
      const int y = f->GetYPos(s.yAxis, s.val);
      if (y < r.top || y >= r.bottom) continue;
      dc->MoveTo(r.left, y);
      dc->LineTo(r.right, y);
      if (labels && ((s.yAxis->GetAlign() == 1 && shown.left) || (s.yAxis->GetAlign() == 2 && shown.right)))
        DrawYLabel(dc, f, y);
    }
  }
  if (oldFont) dc->SelectObject(oldFont);
  dc->SetBkMode(oldMode);
  dc->SetROP2(oldRop);
  dc->SelectObject(oldPen);
}

// Strokes over the remembered position, not the current one, since OnMouseMove has already changed
// m_cur by then. Labels are left out because PutBack restores them from their kept pixels.
void CCrossIndicator::EraseLines(CDC* dc) {
  if (!m_bDrawn) return;
  m_bDrawn = 0;
  if (Ready(m_drawnAt)) DrawLines(dc, m_drawnAt, false);
}

void CCrossIndicator::DrawCross(CDC* dc) {
  // A second XOR draw over a visible cross would wipe it out, hence the test of m_bDrawn.
  if (m_bDrawn || !Ready(m_cur)) return;
  DrawLines(dc, m_cur, true);
  m_drawnAt = m_cur;
  m_bDrawn = 1;
}

void CCrossIndicator::Draw(CDC* dc) {
  if (!dc || !m_pChart || !Ready(m_cur)) return;
  bool inside = false;
  for (int i = 0; i < m_cur.sheet->GetFrameCnt() && !inside; ++i)
    inside = m_cur.sheet->GetFrame(i)->GetRect().PtInRect(m_ptLast) != 0;
  if (!inside) return;
  // The repaint has put back the screen under the lines in what it painted; the labels still
  // give back their kept pixels before they are drawn again.
  m_bDrawn = 0;
  DrawCross(dc);
}

// Restores the frame's kept pixels and forgets them. Erasing invalidates the iterator, so the
// method returns at once. If no memory context can be made, the entry is dropped without being
// copied back.
void CCrossIndicator::PutBack(CDC* dc, std::vector<LabelSave>& saves, CSubFrame* frame) {
  for (auto it = saves.begin(); it != saves.end(); ++it) {
    if (it->frame != frame) continue;
    CDC memory;
    if (memory.CreateCompatibleDC(dc)) {
      CBitmap* old = memory.SelectObject(it->bitmap.get());
      dc->BitBlt(it->box.left, it->box.top, it->box.Width(), it->box.Height(), &memory, 0, 0, SRCCOPY);
      // GDI cannot delete a bitmap that is still selected, and the erase below destroys this one.
      memory.SelectObject(old);
    }
    saves.erase(it);
    return;
  }
}

void CCrossIndicator::Keep(CDC* dc, std::vector<LabelSave>& saves, CSubFrame* frame, const CRect& box) {
  LabelSave save;
  save.frame = frame;
  save.box = box;
  save.bitmap = std::make_unique<CBitmap>();
  CDC memory;
  // The bitmap is made from the target context, because a fresh memory context would give a
  // monochrome one. On failure nothing is kept, and PutBack later finds no entry for the frame.
  if (!memory.CreateCompatibleDC(dc) || !save.bitmap->CreateCompatibleBitmap(dc, box.Width(), box.Height())) return;
  CBitmap* old = memory.SelectObject(save.bitmap.get());
  memory.BitBlt(0, 0, box.Width(), box.Height(), dc, box.left, box.top, SRCCOPY);
  memory.SelectObject(old);
  saves.push_back(std::move(save));
}

namespace {

// The label box look: black outline, white fill, copied over what lies beneath.
struct LabelPaint {
  CDC* dc;
  // Members are built in the order of declaration, so the pen and brush must stand before the
  // saved handles, whose initialisers select them. The destructor body selects the old objects
  // back before these two are destroyed.
  CPen pen{PS_SOLID, 1, RGB(0, 0, 0)};
  CBrush brush{RGB(255, 255, 255)};
  CPen* oldPen;
  CBrush* oldBrush;
  int oldRop;
  UINT oldAlign;
  explicit LabelPaint(CDC* d)
      : dc(d), oldPen(d->SelectObject(&pen)), oldBrush(d->SelectObject(&brush)), oldRop(d->SetROP2(R2_COPYPEN)),
        oldAlign(d->SetTextAlign(TA_CENTER)) {}
  ~LabelPaint() {
    dc->SetTextAlign(oldAlign);
    dc->SetROP2(oldRop);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
  }
};

}  // namespace

// The order matters: the old label's pixels go back first, then the pixels under the new box are
// kept, then the label is painted. Keeping first could capture the old label and later put it back
// as a ghost. Reading m_cur is right here because labels are asked for only by DrawCross, which
// draws that state.
void CCrossIndicator::DrawXLabel(CDC* dc, CSubFrame* frame, int x) {
  CXAxis* axis = m_cur.xAxis;
  const CRect area = axis->GetAlign() == 3 ? frame->GetTopAxisRect() : frame->GetBottomAxisRect();
  PutBack(dc, m_xLabels, frame);
  const CString text = axis->GetData(m_cur.idx);
  CRect box = CXAxis::GetPostRect(area, dc->GetTextExtent(text), x, axis->GetAlign());
  box.right += 1;
  box.bottom += 1;
  Keep(dc, m_xLabels, frame, box);
  LabelPaint paint(dc);
  CXAxis::DrawScalePost(dc, x, text, area, axis->GetAlign(), RGB(255, 255, 255));
}

void CCrossIndicator::DrawYLabel(CDC* dc, CSubFrame* frame, int y) {
  CYAxis* axis = m_cur.yAxis;
  const CRect area = axis->GetAlign() == 1 ? frame->GetLeftAxisRect() : frame->GetRightAxisRect();
  PutBack(dc, m_yLabels, frame);
  const CString text = axis->GetFormattedStrShort(m_cur.val);
  const CSize extent = dc->GetTextExtent(text);
  CRect box = CYAxis::GetPostRect(area, CSize(extent.cx + 6, extent.cy), y, axis->GetAlign());
  box.right += 1;
  box.bottom += 1;
  Keep(dc, m_yLabels, frame, box);
  LabelPaint paint(dc);
  CYAxis::DrawScalePost(dc, y, text, area, axis->GetAlign(), RGB(255, 255, 255));
}

// The lines go by XOR; the labels go with the repaint of the whole chart.
void CCrossIndicator::Hide() {
  if (m_pChart && m_pChart->GetSafeHwnd()) {
    CClientDC dc(m_pChart);
    EraseLines(&dc);
    ::InvalidateRect(m_pChart->GetSafeHwnd(), nullptr, FALSE);
  }
  m_bDrawn = 0;
  m_prev = m_cur;
  m_xLabels.clear();
  m_yLabels.clear();
}

int CCrossIndicator::OnKeyDown(int key) {
  if (!m_cur.frame || !m_cur.sheet || !m_cur.xAxis || !m_cur.yAxis) return 0;
  switch (key) {
    case kKeyLeft: StepBar(1); return 1;
    case kKeyRight: StepBar(-1); return 1;
    case kKeyUp: StepValue(1); return 1;
    case kKeyDown: StepValue(0); return 1;
    default: return 0;
  }
}

// One bar older (step 1) or newer (-1), never onto the outermost slots; the axis scrolls to
// keep the cross in view.
void CCrossIndicator::StepBar(int step) {
  CXAxis* axis = m_cur.xAxis;
  const int slot = axis->DIdxToIdx(m_cur.idx) + step;
  // With 100 slots, steps toward older bars stop at slot 98 and steps toward newer ones at slot 1.
  if (step > 0 ? slot >= axis->GetTotalCnt() - 1 : slot <= 0) return;
  m_cur.idx = axis->IdxToDIdx(slot);
  // The view scrolls by the overshoot: if slot 50 is the last one shown, slot 51 moves it by 1; if
  // slot 10 is the first one shown, slot 9 moves it by -1.
  if (step > 0 && slot > axis->GetShowEnd()) {
    axis->ShowMove(slot - axis->GetShowEnd());
    m_cur.sheet->UpdateAxis(nullptr);
  } else if (step < 0 && slot < axis->GetShowStart()) {
    axis->ShowMove(slot - axis->GetShowStart());
    m_cur.sheet->UpdateAxis(nullptr);
  }
  ReportPrice();
  for (int i = 0; i < axis->GetGraphCnt(); ++i) axis->GetGraph(i)->SetMouseOverIdx(slot);
  Repaint();
}

// The whole chart is painted again, the cross with it; the kept label pixels would be stale.
void CCrossIndicator::Repaint() {
  // Erasing by XOR would miss after a scroll, since the old index then maps to another pixel. The
  // flag is simply dropped and Draw puts the cross back.
  m_bDrawn = 0;
  m_xLabels.clear();
  m_yLabels.clear();
  if (m_pChart->GetSafeHwnd()) ::InvalidateRect(m_pChart->GetSafeHwnd(), nullptr, FALSE);
}

void CCrossIndicator::StepValue(int up) {
  // Moves by one pixel row, up being y - 1. Where the neighbouring row reads as the same value the
  // cross would stick, so the value moves by one price unit instead, with the sign turned on an
  // inverted axis.
  const int y = m_cur.frame->GetYPos(m_cur.yAxis, m_cur.val);
  const double next = m_cur.frame->GetVal(m_cur.yAxis, up ? y - 1 : y + 1);
  if (next != m_cur.val) {
    m_cur.val = next;
  } else {
    const double unit = m_cur.yAxis->GetPriceUnit() * (m_cur.yAxis->IsInverted() ? -1 : 1);
    m_cur.val += up ? unit : -unit;
  }
  Repaint();
}

// Sends no end event. The next move over a sheet with data begins a new report and posts the extra
// move.
void CCrossIndicator::OnCaptureChanged(CWnd*) {
  m_bReporting = 0;
  m_bRepost = 1;
}

void CCrossIndicator::RTUpdate(int) {
  if (m_bReporting) ReportPrice();
}

void CCrossIndicator::ReportPrice() {
  if (!m_pChart || !m_cur.sheet || !m_cur.xAxis) return;
  CXAxis* axis = m_cur.xAxis;
  CDataSet* data = axis->GetDataSet();
  if (!data) return;
  CFormInterface* request = m_cur.sheet->FindRequest(data);
  const double multiplier = request ? request->GetPriceMultiplier() : 0.0;
  const int slot = axis->DIdxToIdx(m_cur.idx);
  // Slots are counted from the axis's right edge, and the right span comes off to give the data
  // position: slot 12 with a span of 5 is data item 7.
  m_pChart->CallEvent("OnReportPrice", MakeReportPriceArg(data, multiplier, slot - axis->GetRightSpan()));
}

void CCrossIndicator::EndReportPrice() {
  if (m_pChart) m_pChart->CallEvent("OnEndReportPrice", "");
}

void CCrossIndicator::BeginReportPrice() {
  if (m_pChart) m_pChart->CallEvent("OnBeginReportPrice", "");
}

// A sheet towards its data: the sample and default price files of its requests, and the repaint
// after a real-time update, which leaves the last frame in place where nothing moved.
#include <algorithm>

#include "ContextMenu.h"
#include "Memory/MemoryImpl.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "XAxisReverseCurve.h"
#include "YAxis.h"
#include "data/FormInterface.h"
#include "graphs/GraphBase.h"
#include "platform/path.h"

void CSheet::LoadDefData() {
  const CString folder = orvex::path::Join(CMemoryImpl::GetDataDir(), "Chart");
  bool loaded = false;
  for (INT_PTR i = 0; i < m_arrRequest.GetSize(); ++i) {
    const CString name = m_arrRequest[i]->GetDefaultDataFile();
    CString path;
    if (name.IsEmpty() || !orvex::path::ConfinedJoin(folder, name, orvex::path::NameRule::RelativePath, path)) continue;
    m_strName = name;
    loaded |= m_arrRequest[i]->LoadDataFromCSV(path) != 0;
  }
  if (!loaded) return;
  UpdateThis();
  UpdateAxis(nullptr);
}

BOOL CSheet::LoadDataFromCSV(const CString& name, const CString& path, CFormInterface* request) {
  if (!request) return FALSE;
  m_strName = name;
  const BOOL ok = request->LoadDataFromCSV(path);
  UpdateThis();
  UpdateAxis(nullptr);
  return ok;
}

BOOL CSheet::LoadDataFromDAT(const CString& name, const CString& path, CFormInterface* request) {
  if (!request) return FALSE;
  m_strName = name;
  const BOOL ok = request->LoadDataFromDAT(path);
  UpdateThis();
  UpdateAxis(nullptr);
  return ok;
}

void CSheet::TakeAxesState(AxesState& state) const {
  state.x.clear();
  state.y.clear();
  state.values.clear();
  state.marks.clear();
  for (INT_PTR i = 0; i < m_arrXAxis.GetSize(); ++i) {
    const CXAxis* a = m_arrXAxis[i];
    state.x.push_back({a->GetShowStart(), a->GetShowEnd(), a->GetTotalCnt(), a->GetLeftSpan(), a->GetRightSpan()});
    // A value axis moves every point of its graphs with its range.
    if (a->GetObjType() == SHOBJ_XAXIS_REVERSECURVE) {
      const auto* values = static_cast<const CXAxisReverseCurve*>(a);
      state.values.push_back({values->GetMinimum(), values->GetMaximum()});
    }
  }
  for (INT_PTR i = 0; i < m_arrYAxis.GetSize(); ++i) {
    const CYAxis* a = m_arrYAxis[i];
    state.y.push_back({a->GetMinValue(), a->GetMaxValue(), static_cast<double>(a->GetWidth()), a->GetLabelDivisor()});
  }
  for (int f = 0; f < GetFrameCnt(); ++f)
    for (int g = 0; g < GetFrame(f)->GetGraphCnt(); ++g) GetFrame(f)->GetGraph(g)->GetRepaintMarks(state.marks);
}

namespace {

// New bars on an axis of values: its graphs' older points stay where they were, and the graphs
// give the new ones as marks.
bool OnlyNewBars(const CXAxis* axis, const std::array<int, 5>& before, const std::array<int, 5>& after) {
  if (axis->GetObjType() != SHOBJ_XAXIS_REVERSECURVE) return false;
  const int added = after[2] - before[2];
  return added > 0 && after[0] == before[0] && after[1] == before[1] + added && after[3] == before[3] &&
         after[4] == before[4];
}

// Whether a pane's picture follows an X axis of its: a graph of it places its bars by the axis, or
// the pane shows the axis's scale or grid lines. A pane keeps an axis no graph of it uses any more.
bool DrawsWith(const CSubFrame* frame, CXAxis* axis) {
  for (int g = 0; g < frame->GetGraphCnt(); ++g)
    if (frame->GetGraph(g)->FollowsXAxis(axis)) return true;
  const CRect shown = frame->GetAxisVisiblity();
  return axis->HasGridLines() || (axis->GetAlign() == XALIGN_TOP && shown.top) ||
         (axis->GetAlign() == XALIGN_BOTTOM && shown.bottom);
}

}  // namespace

void CSheet::InvalidateTick(const AxesState& before, int changedNewest) {
  if (!m_pChart) return;
  AxesState after;
  TakeAxesState(after);
  if (changedNewest < 0 || before.x.size() != after.x.size() || before.y.size() != after.y.size() ||
      before.values != after.values) {
    InvalidateChart();
    return;
  }
  // A pane is painted again when an axis of its moved; a pane of values whose axis only took
  // new bars keeps its picture, and the rest of the chart is painted.
  std::vector<const CAxisBase*> moved;
  for (std::size_t i = 0; i < after.x.size(); ++i)
    if (before.x[i] != after.x[i] && !OnlyNewBars(m_arrXAxis[static_cast<INT_PTR>(i)], before.x[i], after.x[i]))
      moved.push_back(m_arrXAxis[static_cast<INT_PTR>(i)]);
  for (std::size_t i = 0; i < after.y.size(); ++i) {
    // A scale grown wider lays the panes out again.
    if (before.y[i][2] != after.y[i][2]) {
      InvalidateChart();
      return;
    }
    if (before.y[i] != after.y[i]) moved.push_back(m_arrYAxis[static_cast<INT_PTR>(i)]);
  }
  const bool any = !moved.empty();
  auto isMoved = [&](const CAxisBase* axis) { return std::find(moved.begin(), moved.end(), axis) != moved.end(); };
  std::vector<CSubFrame*> kept;
  for (int f = 0; f < GetFrameCnt(); ++f) {
    CSubFrame* frame = GetFrame(f);
    bool keep = true;
    for (int a = 0; keep && a < frame->GetXAxisCnt(); ++a) keep = !isMoved(frame->GetXAxis(a)) || !DrawsWith(frame, frame->GetXAxis(a));
    for (int a = 0; keep && a < frame->GetYAxisCnt(); ++a) keep = !isMoved(frame->GetYAxis(a));
    if (keep) kept.push_back(frame);
  }
  if (any) {
    if (kept.empty()) {
      InvalidateChart();
      return;
    }
    const HWND window = m_pChart->GetSafeHwnd();
    RECT client{};
    if (!window || !::GetClientRect(window, &client)) {
      InvalidateChart();
      return;
    }
    HRGN rest = ::CreateRectRgnIndirect(&client);
    for (CSubFrame* frame : kept) {
      const CRect pane = frame->GetRect();
      HRGN own = ::CreateRectRgnIndirect(&pane);
      ::CombineRgn(rest, rest, own, RGN_DIFF);
      ::DeleteObject(own);
    }
    ::InvalidateRgn(window, rest, FALSE);
    ::DeleteObject(rest);
  }
  for (CSubFrame* frame : kept) {
    const CRect pane = frame->GetRect();
    for (const CRect& axis : {frame->GetLeftAxisRect(), frame->GetRightAxisRect()})
      if (!axis.IsRectEmpty()) m_pChart->InvalidateRect(CRect(axis.left, pane.top, axis.right + 1, pane.bottom));
    // The changed bars, the older bar their lines start from, and a pen's width to spare. A value
    // axis places no bar by its slot: its graphs give what a push moved as marks.
    int left = pane.right;
    for (int a = 0; a < frame->GetXAxisCnt(); ++a) {
      CXAxis* axis = frame->GetXAxis(a);
      if (!axis || axis->GetObjType() == SHOBJ_XAXIS_REVERSECURVE) continue;
      const int slot = axis->GetRightSpan() + changedNewest + 2;
      const double width = axis->GetFact(frame->GetInnerGraphRect().Width());
      left = std::min(left, frame->GetXPos(axis, slot) - static_cast<int>(width) - 6);
    }
    if (left < pane.right)
      m_pChart->InvalidateRect(CRect(std::max(left, static_cast<int>(pane.left)), pane.top, pane.right, pane.bottom));
  }
  for (const std::vector<CRect>* marks : {&before.marks, static_cast<const std::vector<CRect>*>(&after.marks)})
    for (CRect mark : *marks)
      if (!mark.IsRectEmpty()) {
        mark.InflateRect(2, 2);
        m_pChart->InvalidateRect(mark);
      }
}

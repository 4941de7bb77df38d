// A pane towards the user: graphs made for indicator definitions and the add-indicator commands;
// presses on its frame buttons, its gap handles and its graphs; gap drags; double clicks that open
// the axis and frame dialogs; its context menu and commands; and adding an empty pane below or
// beside it with the room it needs taken from the panes above.
#include <algorithm>
#include <cstdlib>

#include "ChartMath.h"
#include "ChartMessages.h"
#include "ContextMenu.h"
#include "IScript.h"
#include "ObjScalingBar.h"
#include "ShChart.h"
#include "ShSheetPager.h"
#include "Sheet.h"
#include "XAxisScrollBarEx.h"
#include "SubFrame.h"
#include "api/Application.h"
#include "api/ComDialog.h"
#include "api/FormCtrl.h"
#include "data/FormInterface.h"
#include "graphs/GraphBase.h"
#include "indicators/ChartPropData.h"
#include "indicators/VantrelData.h"
#include "systrade/ChartOrderInfo.h"
#include "tools/TrendLineBase.h"

using vantrel::Cut;

namespace {

// Single-bit masks passed to ChkDisable. A handler tests its bit before it acts: the gap bit is
// tested both when a handle is looked up and again while it is dragged.
enum : int {
  DISABLE_ADDINDICATOR = 0x2,
  DISABLE_DIALOGS = 0x20,
  DISABLE_GAPS = 0x1000,
  DISABLE_FRAMEBUTTONS = 0x2000,
};
// GAP_NONE has to stay zero, because the gap functions test the result as a plain condition, and
// because OnLButtonUp reads a zero m_nGapDragMode as "no drag is running".
enum : int { GAP_NONE = 0, GAP_TOP = 1, GAP_BOTTOM = 2, GAP_RIGHTSPAN = 3 };
// These are the values of the Windows flags MF_GRAYED, MF_CHECKED, MF_POPUP and MF_SEPARATOR, so
// they can go straight into a native menu.
enum : UINT { MENU_GRAYED = 1, MENU_CHECKED = 8, MENU_POPUP = 16, MENU_SEPARATOR = 2048 };

// Scaling bars are stored as rectangles without thickness: a horizontal one has top equal to
// bottom, a vertical one left equal to right.
CRect Line(int l, int t, int r, int b) { return CRect(l, t, r, b); }

}  // namespace

// ---- graphs for indicator definitions ----

CGraphBase* CSubFrame::CreateGraphByProp(CChartPropData* prop, int yMode, int requestIdx) {
  // Builds the graph and its axis link but does not add it to the pane; the caller must pass the
  // result to AppendGraph. yMode 1 shares the pane's Y axis, 0 lets the code decide, and other
  // values create a new axis.
  if (!prop || !m_pSheet) return nullptr;
  CShChart* chart = GetChart();
  CFormInterface* request = m_pSheet->FindRequest(requestIdx);
  CDataSet* data = request ? request->GetDataSet() : nullptr;
  if (yMode == 0 && chart) {
    // The definition shares the axis when its group equals that of the pane's base data type. A
    // pane without graphs compares as "-1". With mode 0 and no chart the test is skipped, and the
    // graph gets a new axis.
    const CString baseGroup = GetGraphCnt() > 0 ? chart->GetYAxisGrp(GetBaseDataType()) : CString("-1");
    yMode = baseGroup == chart->GetYAxisGrp(prop->m_strName) ? 1 : 2;
  }
  CYAxis* yAxis = yMode == 1 ? GetYAxis() : nullptr;
  // Mode 1 also ends up here when the pane has no Y axis yet, so the first graph of an empty pane
  // still gets one.
  if (!yAxis) yAxis = NewYAxis();
  if (!yAxis) return nullptr;
  yAxis->CopyScaleProp(&m_YPropSrc);
  CString xText = "-1";
  // CreateGraph takes axis indexes as text: the pane's own X axis if it has a valid index,
  // otherwise "0" when the sheet has an axis, and "-1" when there is none.
  if (CXAxis* x = GetXAxis(); x && x->GetIdx() >= 0) xText.Format("%d", x->GetIdx());
  else if (m_pSheet->GetXAxisCnt() > 0) xText = "0";
  const CString yText = CString::Formatted("%d", yAxis->GetIdx());
  return CreateGraph(data, prop->m_strGrpType, prop->m_strName, prop, prop->m_strAnalType, "", "", xText, yText);
}

// Moves a graph behind the last later graph of equal Z order, so it becomes the hindmost entry of
// its layer in m_arrGraph. With Z orders 1, 1, 2, 1 and position 0 the target is index 3.
void CSubFrame::GraphOrdering(int position) {
  if (position < 0 || position >= GetGraphCnt()) return;
  CGraphBase* graph = m_arrGraph[position];
  int last = position;
  for (int i = position + 1; i < GetGraphCnt(); ++i)
    if (m_arrGraph[i]->GetZOrder() == graph->GetZOrder()) last = i;
  m_arrGraph.RemoveAt(position);
  // After the removal the later entries have moved down by one, so inserting at the old index of
  // the last equal graph puts this one directly after it.
  m_arrGraph.InsertAt(last, graph);
  // The graph's Y axis is swapped to the front of m_arrYAxis, and its X axis is then bound to the
  // graph's data set, so both axes follow the graph just brought forward.
  for (INT_PTR i = 0; i < m_arrYAxis.GetSize(); ++i)
    if (m_arrYAxis[i] == graph->GetYAxis() && i > 0) std::swap(m_arrYAxis[0], m_arrYAxis[i]);
  if (CXAxis* axis = graph->GetXAxis()) axis->SetDataSet(graph->GetDataSet());
}

void CSubFrame::CopyGraph(CSubFrame* from) {
  // Copying a pane onto itself must be refused: the loop reads the graph count afresh on each
  // pass, and every append would raise it.
  if (!from || from == this) return;
  for (int i = 0; i < from->GetGraphCnt(); ++i) {
    // Insertion order is used because GraphOrdering rearranges m_arrGraph whenever a graph is
    // pressed.
    CGraphBase* h = from->GetGraphByInsertOrder(i);
    if (!h) continue;
    // Graphs on the source's main Y axis are created with mode 1 and so share one axis here as
    // well; the others each get their own.
    const int yMode = h->GetYAxis() == from->GetYAxis() ? 1 : 2;
    CGraphBase* copy = CreateGraphByProp(&h->GetPropData(), yMode, std::atoi(h->GetPropA("REQUESTIDX")));
    if (!copy) continue;
    AppendGraph(copy);
    // Scales are copied last, since CreateGraphByProp has just given the Y axis the pane's default
    // scale from m_YPropSrc.
    if (copy->GetXAxis() && h->GetXAxis()) copy->GetXAxis()->CopyScaleProp(h->GetXAxis());
    if (copy->GetYAxis() && h->GetYAxis()) copy->GetYAxis()->CopyProperty(h->GetYAxis());
  }
}

int CSubFrame::ProcessAppendGraphCurFrame(CChartPropData* prop, int yMode) {
  // Must be read before the graph is created and appended, as it decides the refresh: a sheet that
  // already had an X axis only needs its axes updated, while the first axis calls for a full sheet
  // update.
  const bool hadXAxis = m_pSheet && m_pSheet->GetXAxisCnt() > 0;
  CGraphBase* graph = CreateGraphByProp(prop, yMode, 0);
  if (!graph) return 0;
  AppendGraph(graph);
  AppendProperty(graph, 1);
  graph->Update();
  if (hadXAxis) m_pSheet->UpdateAxis(nullptr);
  else m_pSheet->UpdateThis();
  return 1;
}

int CSubFrame::ProcessAppendGraphNewFrame(CChartPropData* prop) {
  if (!m_pSheet) return 0;
  ProcessAppendEmptyFrame();
  // The call order is the same for all three targets: append the pane, fetch it as the next frame,
  // create the graph in it, append, then refresh. If the graph cannot be created, the new pane
  // stays empty and the result is still 1.
  CSubFrame* target = m_pSheet->GetFrameNext(this);
  if (!target) return 0;
  if (CGraphBase* graph = target->CreateGraphByProp(prop, 0, 0)) {
    target->AppendGraph(graph);
    target->AppendProperty(graph, 1);
    graph->Update();
    if (graph->GetYAxis() && GetYAxis()) graph->GetYAxis()->CopyScaleProp(GetYAxis());
  }
  m_pSheet->UpdateAxis(nullptr);
  return 1;
}

int CSubFrame::ProcessAppendGraphNewSheet(CChartPropData* prop) {
  CShChart* chart = GetChart();
  CShSheetPager* pager = chart ? chart->GetPager() : nullptr;
  if (!chart || !m_pSheet || !prop) return 0;
  CArray<int, int> idx;
  CArray<CRect, CRect&> orgs, rects;
  // With a pager, the rectangles of the visible sheets are recorded before the new sheet is added,
  // so they can be put back afterwards. orgs and rects are filled in the order of idx, because the
  // loop at the end reads them by position.
  if (pager) {
    pager->UpdateVisibleSheet();
    pager->GetVisibleSheetIdx(idx);
    for (INT_PTR i = 0; i < idx.GetSize(); ++i)
      for (int s = 0; s < chart->GetSheetCnt(); ++s)
        if (chart->GetSheet(s)->GetIdx() == idx[i]) {
          CRect org = chart->GetSheet(s)->GetOrgRect(), cur = chart->GetSheet(s)->GetRect();
          orgs.Add(org);
          rects.Add(cur);
        }
  }
  CSheet* sheet = chart->AppendEmptySheetNext(m_pSheet);
  if (!sheet) return 0;
  const CRect cur = m_pSheet->GetRect(), org = m_pSheet->GetOrgRect();
  // The new sheet and its single pane both start on the full area of the current sheet, in current
  // and in original coordinates.
  sheet->SetRect(cur);
  sheet->SetOrgRect(org.left, org.top, org.right, org.bottom);
  sheet->CopyProperty(m_pSheet);
  CSubFrame* frame = chart->AppendEmptyFrame(sheet);
  if (!frame) return 0;
  frame->SetRect(cur);
  frame->SetOrgRect(org.left, org.top, org.right, org.bottom);
  frame->CopyProperty(this);
  // The rectangle holds four flags rather than coordinates: left, right and bottom axis shown, top
  // axis hidden. It is set after CopyProperty so that the copied settings cannot replace it.
  frame->SetAxisVisiblity(CRect(1, 0, 1, 1));
  frame->SetPropDrawGraphBorder("1,1,1,1");
  sheet->CopyInterfaceValue(0, 0, m_pSheet);
  if (CGraphBase* graph = frame->CreateGraphByProp(prop, 0, 0)) {
    // The sheet's X axis is created here, before the graph is appended, and starts from the
    // default scale; it takes the scale of this pane's own axis further down if both exist.
    if (CXAxis* axis = chart->AppendEmptyXAxis(sheet, "XAxis" + prop->m_strXAxisType)) axis->CopyScaleProp(&m_XPropSrc);
    if (!sheet->GetScaleBar())
      if (CXAxisScrollBarEx* bar = sheet->AppendEmptyScrollBar()) bar->SetPropA("XAXISIDX", "0");
    frame->AppendGraph(graph);
    frame->AppendProperty(graph, 1);
    if (graph->GetXAxis() && GetXAxis()) graph->GetXAxis()->CopyScaleProp(GetXAxis());
    if (graph->GetYAxis() && GetYAxis()) graph->GetYAxis()->CopyScaleProp(GetYAxis());
  }
  sheet->UpdateThis();
  if (pager) {
    CArray<int, int> now;
    for (INT_PTR k = 0; k < idx.GetSize() && k < rects.GetSize(); ++k) {
      // Slot k of the visible range is tab start + k: with the range starting at tab 2, the second
      // recorded rectangle goes to tab 3. Tabs past the end are skipped.
      const int tab = pager->GetVisibleStart() + static_cast<int>(k);
      CSheet* shown = tab < pager->GetTabCount() ? pager->GetTab(tab)->m_pSheet : nullptr;
      if (!shown) continue;
      const CRect before = shown->GetRect();
      shown->SetOrgRect(orgs[k].left, orgs[k].top, orgs[k].right, orgs[k].bottom);
      shown->SetRect(rects[k]);
      // ChangeRect needs the rectangle from before the restore as well as the new one, which is
      // why it is saved ahead of SetRect.
      shown->ChangeRect(before, rects[k]);
      now.Add(shown->GetIdx());
    }
    // The layout manager receives the old and the new list of visible sheet indexes, so it can
    // carry its entries over before the next tab is selected.
    chart->GetLayoutMgr().ChangeIdxInfo(idx, now);
    pager->SelectTab(pager->GetCurrentTab() + 1);
  }
  return 1;
}

// Shows the add-indicator dialog and sends the choice to AddIndicatorTo. The pane holds the focus
// while the dialog is open, so every way out after SetFocus has to call ReleaseFocus, and every
// way out after the dialog exists has to destroy it too.
int CSubFrame::ProcessAppendGraph() {
  CShChart* chart = GetChart();
  if (!chart || !m_pSheet || chart->ChkDisable(DISABLE_DIALOGS) || chart->ChkDisable(DISABLE_ADDINDICATOR)) return 0;
  CVantrelData::Init();
  m_nFocusPart = FOCUS_GRAPH;
  SetFocus();
  chart->Invalidate();
  IFormCtrl* form = chart->GetForm();
  if (!form) {
    ReleaseFocus();
    return 0;
  }
  static constexpr const char* kId = "Vantrel.AppendGraph.1";
  IComDialog* dialog = chart->CreateChartDialog(kId, form->GetFormHwnd());
  if (!dialog) {
    ReleaseFocus();
    return 0;
  }
  if (GetGraphCnt() > 0) dialog->SetValueString("BASEDATATYPE", GetBaseDataType());
  // The dialog is given the first request's data set, or null when the sheet has no requests.
  dialog->SetValuePtr("DATASET", m_pSheet->GetFormInterfaceCnt() > 0 ? m_pSheet->GetDataSet(0) : nullptr);
  dialog->SetValuePtr("APPPLICATION", form->GetApplication());
  dialog->SetValuePtr("SHEET", m_pSheet);
  if (dialog->DoModalDlg() == 1) {
    long target = 0, yType = 0, modalProp = 0;
    void* selected = nullptr;
    dialog->GetValueLong("ADDTARGET", target);
    dialog->GetValuePtr("SELECTEDPROP", selected);
    if (!selected) {
      ReleaseFocus();
      chart->DestroyChartDialog(kId, dialog);
      return 0;
    }
    // The selection is copied, so editing it in the property dialog leaves the entry owned by the
    // selection dialog unchanged.
    CChartPropData definition = *static_cast<CChartPropData*>(selected);
    dialog->GetValueLong("YTYPE", yType);
    dialog->GetValueLong("MODALPROPDLG", modalProp);
    // Cancelling the property dialog abandons the whole command; nothing is added.
    if (modalProp && !EditDefinition(definition)) {
      ReleaseFocus();
      chart->DestroyChartDialog(kId, dialog);
      return 0;
    }
    AddIndicatorTo(static_cast<int>(target), definition, static_cast<int>(yType));
  }
  m_pSheet->UpdateAxis(nullptr);
  chart->DestroyChartDialog(kId, dialog);
  ReleaseFocus();
  chart->Invalidate();
  return 1;
}

// The indicator property dialog on a copy of the definition; false when it was cancelled.
bool CSubFrame::EditDefinition(CChartPropData& definition) {
  CShChart* chart = GetChart();
  IFormCtrl* form = chart ? chart->GetForm() : nullptr;
  static constexpr const char* kId = "Vantrel.ChartProperty.1";
  IComDialog* dialog = chart && form ? chart->CreateChartDialog(kId, form->GetFormHwnd()) : nullptr;
  // If the property dialog cannot be created, the definition counts as accepted and is used
  // unedited.
  if (!dialog) return true;
  dialog->SetValuePtr("CHARTPROPDATA", &definition);
  dialog->SetValuePtr("DATASET", m_pSheet->GetFormInterfaceCnt() > 0 ? m_pSheet->GetDataSet(0) : nullptr);
  dialog->SetValuePtr("APPLICATION", form->GetApplication());
  dialog->SetValuePtr("SHEET", m_pSheet);
  // 2 is the Windows result for Cancel (IDCANCEL); other results accept the edit.
  if (dialog->DoModalDlg() == 2) {
    chart->DestroyChartDialog(kId, dialog);
    return false;
  }
  void* edited = nullptr;
  // The dialog may return a different object from the one it was given. Only then is a copy
  // needed; otherwise the edits are already in definition.
  if (dialog->GetValuePtr("CHARTPROPDATA", edited) && edited && edited != &definition)
    definition = *static_cast<CChartPropData*>(edited);
  IScript* script = form->GetScript();
  if (script && script->IsInitialized()) CVantrelData::SetPropData(&definition);
  chart->DestroyChartDialog(kId, dialog);
  return true;
}

// Target 0 is this pane, 1 a new pane and 2 a new sheet. yType matters only for target 0, as the
// other two create their graph with mode 0.
void CSubFrame::AddIndicatorTo(int target, CChartPropData& definition, int yType) {
  CShChart* chart = GetChart();
  switch (target) {
    case 0: ProcessAppendGraphCurFrame(&definition, yType); break;
    case 1: ProcessAppendGraphNewFrame(&definition); break;
    case 2:
      // Other sheets that show nothing make room for the new one.
      for (int i = chart->GetSheetCnt() - 1; i >= 0; --i) {
        // The loop runs from the end because DeleteSheet shortens the list; going forward would
        // skip the sheet after each deleted one.
        CSheet* sheet = chart->GetSheet(i);
        if (sheet == m_pSheet) continue;
        const int frames = sheet->GetFrameCnt();
        // A sheet counts as empty when it has no panes, or when its last pane has no X axis.
        if (frames == 0 || !sheet->GetFrame(frames - 1)->GetXAxis()) chart->DeleteSheet(sheet);
      }
      ProcessAppendGraphNewSheet(&definition);
      break;
    default: break;
  }
}

// ---- gap handles ----

int CSubFrame::WhichGap(const CPoint& pt, bool hover) {
  // Finds the handle under the point. The top and bottom gap handles lie on the side axis strips
  // at the height of the inner graph's edges, the right-span handle on the bottom axis strip. Both
  // press and hover use this test, so cursor and drag agree.
  CShChart* chart = GetChart();
  if (chart && chart->ChkDisable(DISABLE_GAPS)) return GAP_NONE;
  const CRect& inner = m_rcInnerGraph;
  const CRect cur = GetRect();
  auto gapAt = [&](int y) {
    // Less than 3 means two pixels either side: with inner.bottom at 200, y from 198 to 202 hits.
    // Bottom is tested first and wins where both edges are in reach.
    if (std::abs(y - inner.bottom) < 3) return GAP_BOTTOM;
    if (std::abs(y - inner.top) < 3) return GAP_TOP;
    return GAP_NONE;
  };
  // The strip begins five pixels inside the inner graph, which makes the handle easier to catch.
  // It exists only while the axis is both switched on and present.
  if (m_rcAxisVisible.right && GetRightAxis() && inner.right - 5 < pt.x && pt.x < cur.right)
    if (const int gap = gapAt(pt.y)) return gap;
  if (m_rcAxisVisible.left && GetLeftAxis() && cur.left < pt.x && pt.x < inner.left + 5)
    if (const int gap = gapAt(pt.y)) return gap;
  CXAxis* axis = GetXAxis();
  // The handle sits at the X position of the right span. Hovering starts one pixel lower than
  // pressing: with inner.bottom at 200, the first y is 204 for the hover and 203 for the press.
  if (m_rcAxisVisible.bottom && axis && inner.bottom + (hover ? 3 : 2) < pt.y && pt.y < cur.bottom &&
      std::abs(pt.x - GetXPos(axis, axis->GetRightSpan())) < 3)
    return GAP_RIGHTSPAN;
  return GAP_NONE;
}

// Starts a gap drag. The capture keeps mouse messages coming to this pane when the pointer leaves
// it; OnLButtonUp must undo the capture, the focused object and the drag mode together.
int CSubFrame::OnLBtnDownWhichGap(const CPoint& pt) {
  const int gap = WhichGap(pt, false);
  CShChart* chart = GetChart();
  if (!gap || !chart) return 0;
  chart->SetCursor(gap == GAP_RIGHTSPAN ? 8013 : 8017);
  chart->SetFocusedObj(this);
  chart->SetCapture(this);
  m_nGapDragMode = gap;
  return 1;
}

int CSubFrame::OnLBtnDownFrameFuncBtn(const CPoint& pt) {
  CShChart* chart = GetChart();
  if (chart && chart->ChkDisable(DISABLE_FRAMEBUTTONS)) return 0;
  // Buttons react only when the pane is tall enough for them: with a close button 12 high, a graph
  // height of 15 is refused and 16 is accepted.
  if (m_rcCloseBtn.Height() + 3 >= m_rcGraph.Height()) return 0;
  return PressFrameButton(pt);
}

int CSubFrame::PressFrameButton(const CPoint& pt) {
  // A sheet with a single pane ignores its buttons, so the last pane cannot be closed or moved
  // this way.
  if (!m_pSheet || !m_pSheet->GetUseFrameFuncBtn() || m_pSheet->GetFrameCnt() < 2) return 0;
  if (m_rcCloseBtn.PtInRect(pt)) m_pSheet->ProcessCloseFrame(this);
  else if (m_rcPrevBtn.PtInRect(pt)) m_pSheet->MoveFramePre(this);
  else if (m_rcNextBtn.PtInRect(pt)) m_pSheet->MoveFrameNext(this);
  else return 0;
  Invalidate();
  return 1;
}

int CSubFrame::OnMouseMoveWhichGap(const CPoint& pt) {
  const int gap = WhichGap(pt, true);
  CShChart* chart = GetChart();
  if (!gap || !chart) return 0;
  chart->SetCursor(gap == GAP_RIGHTSPAN ? 8013 : 8017);
  return 1;
}

// Only moves the guide line while dragging; the gap itself changes on release in OnLButtonUp.
int CSubFrame::OnDragWhichGap(const CPoint& pt) {
  CShChart* chart = GetChart();
  if (m_nGapDragMode == GAP_NONE || !chart || chart->ChkDisable(DISABLE_GAPS)) return 0;
  if (m_nGapDragMode == GAP_RIGHTSPAN) {
    // Keeps the line one pixel inside the graph: with edges 10 and 300, x = 350 becomes 299.
    // std::clamp needs its lower bound not above its upper one, so the graph must be at least two
    // pixels wide.
    m_nDragLineX = std::clamp(static_cast<int>(pt.x), static_cast<int>(m_rcGraph.left) + 1, static_cast<int>(m_rcGraph.right) - 1);
    m_nDragLineY = pt.y;
  } else {
    m_nDragLineX = pt.x;
    m_nDragLineY = std::clamp(static_cast<int>(pt.y), static_cast<int>(m_rcGraph.top) + 1, static_cast<int>(m_rcGraph.bottom) - 1);
  }
  m_bDragLineShown = 1;
  chart->Invalidate();
  return 1;
}

// ---- mouse ----

int CSubFrame::OnLButtonDown(UINT flags, const CPoint& pt) {
  // Presses are tried in order: frame buttons, then the drawing tool for brush 1 or 400, then gap
  // handles, then graphs. Handles come before graphs because their strips reach into the inner
  // graph area.
  if (!HitTest(pt)) return 0;
  if (OnLBtnDownFrameFuncBtn(pt)) return 1;
  const int brush = GetChartBrush();
  if (brush == 1 || brush == 400) return PlaceTrendLine(pt);
  if (brush == 0) {
    if (OnLBtnDownWhichGap(pt)) return 1;
    for (int i = 0; i < GetGraphCnt(); ++i) {
      CGraphBase* graph = m_arrGraph[i];
      if (!graph->IsVisible() || !graph->OnLButtonDown(flags, pt)) continue;
      // GraphOrdering changes m_arrGraph during this loop, so the loop must end right after it.
      GraphOrdering(i);
      return 1;
    }
    // No graph took the press, so its position is kept, but 0 is returned and the press stays open
    // to other handlers.
    m_ptPress = pt;
    m_bPressed = 1;
  }
  DropToolInProgress();
  return 0;
}

int CSubFrame::OnLButtonUp(UINT, const CPoint& pt) {
  // Without a gap drag, a release only ends the plain press.
  if (m_nGapDragMode == GAP_NONE) {
    m_bPressed = 0;
    return 0;
  }
  CShChart* chart = GetChart();
  if (m_nGapDragMode == GAP_RIGHTSPAN) {
    CXAxis* axis = GetXAxis();
    if (axis && m_pSheet) {
      const int x = std::min(static_cast<int>(pt.x), static_cast<int>(m_rcInnerGraph.right) - 1);
      const int n = GetIdx(axis, x);
      // Read before SetXAxisSpan, because the new span can change the total. If the view ended
      // within n bars of the last one, it is moved to the new end. With total 200 and n = 20, a
      // view ending at 179 or later follows; one ending at 178 stays.
      const int showEnd = axis->GetShowEnd(), total = axis->GetTotalCnt();
      m_pSheet->SetXAxisSpan(axis, 0, n);
      if (showEnd >= total - n - 1) {
        axis->SetShowEnd(axis->GetTotalCnt() - 1);
        m_pSheet->UpdateAxis(nullptr);
      }
    }
  } else {
    const int y = std::clamp(static_cast<int>(pt.y), static_cast<int>(m_rcGraph.top) + 1, static_cast<int>(m_rcGraph.bottom) - 1);
    // Gaps are stored as distances from the graph's edges: with the top at 100, releasing at y =
    // 130 gives a top gap of 30. CalcRect then derives the inner area from the new value.
    if (m_nGapDragMode == GAP_TOP) SetPropA("TOPGAP", y - m_rcGraph.top);
    else SetPropA("BOTTOMGAP", m_rcGraph.bottom - y);
    CalcRect();
  }
  if (chart) {
    if (chart->GetFocusedObj() == this) chart->SetFocusedObj(nullptr);
    chart->ReleaseCapture(this);
    chart->Invalidate();
  }
  m_nGapDragMode = GAP_NONE;
  m_bDragLineShown = 0;
  return 1;
}

int CSubFrame::OnMouseMove(UINT, const CPoint& pt) {
  // Both trackers see each move first, even during a drag. A running gap drag then takes the move,
  // so hover cursors and graphs are left alone until the button is released.
  m_GapTracker1.OnMouseMove(0, pt);
  m_GapTracker2.OnMouseMove(0, pt);
  if (OnDragWhichGap(pt)) return 1;
  const int brush = GetChartBrush();
  CShChart* chart = GetChart();
  if (brush == 0) {
    if (OnMouseMoveWhichGap(pt)) return 1;
    OnMouseMoveGraph(pt);
    return 0;
  }
  if (brush == 1) {
    if (chart) chart->SetCursor(8019);
    return 0;
  }
  if (brush == 400) {
    OnMouseMoveGraph(pt);
    if (m_rcGraph.PtInRect(pt)) OnMouseMoveCrossIndicator(pt);
  }
  return 0;
}

// Goes from the last graph to the first, so the hindmost entry in the array gets the tip. The loop
// does not stop there: the remaining visible graphs still need the move to keep their own hover
// state current.
int CSubFrame::OnMouseMoveGraph(const CPoint& pt) {
  CShChart* chart = GetChart();
  bool tipped = false;
  for (INT_PTR i = m_arrGraph.GetSize() - 1; i >= 0; --i) {
    CGraphBase* graph = m_arrGraph[i];
    if (!graph->IsVisible()) continue;
    // A graph answers the move that brings the pointer onto it; one the pointer moves along
    // (a line, a row of candles) keeps its tip on the bar under the pointer all the same.
    const int entered = graph->OnMouseMove(0, pt);
    if (!(entered || graph->TipLeftBehind()) || tipped) continue;
    // Set even when the tooltip is switched off or has no window, so a graph further down the
    // array never shows its tip instead.
    tipped = true;
    if (chart && chart->m_hWnd && !chart->ChkDisable(0x100) && chart->GetToolTipCtrl().m_hWnd) {
      chart->GetToolTipCtrl().Activate(TRUE);
      graph->UpdateToolTip();
      chart->GetToolTipCtrl().Update();
    }
  }
  return 0;
}

int CSubFrame::OnRButtonDown(UINT flags, const CPoint& pt) {
  for (INT_PTR i = m_arrGraph.GetSize() - 1; i >= 0; --i)
    if (m_arrGraph[i]->IsVisible() && m_arrGraph[i]->OnRButtonDown(flags, pt)) return 1;
  return 0;
}

int CSubFrame::OnRButtonUp(UINT flags, const CPoint& pt) {
  for (INT_PTR i = 0; i < m_arrGraph.GetSize(); ++i)
    if (m_arrGraph[i]->OnRButtonUp(flags, pt)) return 1;
  return 0;
}

// Frame buttons come first, then graphs inside the graph area, then the dialog for the part that
// was hit: a side axis, the bottom axis, or the pane's colors and borders for everything else.
int CSubFrame::OnLButtonDblClk(UINT flags, const CPoint& pt) {
  if (PressFrameButton(pt)) return 1;
  if (m_rcGraph.PtInRect(pt)) {
    for (INT_PTR i = m_arrGraph.GetSize() - 1; i >= 0; --i)
      if (m_arrGraph[i]->OnLButtonDblClk(flags, pt)) return 1;
  }
  if (!GetRect().PtInRect(pt)) return 0;
  int result = 0;
  if (m_rcLeftAxis.PtInRect(pt) || m_rcRightAxis.PtInRect(pt)) {
    m_nFocusPart = m_rcLeftAxis.PtInRect(pt) ? FOCUS_LEFTAXIS : FOCUS_RIGHTAXIS;
    result = WithFocus([this] { return ProcessYAxisProp(); });
  } else if (m_rcBottomAxis.PtInRect(pt)) {
    m_nFocusPart = FOCUS_BOTTOMAXIS;
    result = WithFocus([this] { return ProcessXAxisProp(); });
  } else {
    m_nFocusPart = FOCUS_PANE;
    result = WithFocus([this] { return ProcessColorAndBorder(); });
  }
  return result;
}

// Runs a modal action with the pane shown as focused and repaints before and after it. Callers set
// m_nFocusPart first and get the action's own result back.
template <class F>
int CSubFrame::WithFocus(F run) {
  SetFocus();
  Invalidate();
  const int result = run();
  ReleaseFocus();
  Invalidate();
  return result;
}

// ---- dialogs ----

int CSubFrame::RunPaneDialog(const char* id) {
  // Returns 1 as soon as the dialog has been shown, however it was closed. The dialog receives the
  // pane itself, so this function has no result to apply.
  CShChart* chart = GetChart();
  IFormCtrl* form = chart ? chart->GetForm() : nullptr;
  if (!form || chart->ChkDisable(DISABLE_DIALOGS)) return 0;
  IComDialog* dialog = chart->CreateChartDialog(id, form->GetFormHwnd());
  if (!dialog) return 0;
  dialog->SetValuePtr("SUBFRAME", this);
  dialog->DoModalDlg();
  chart->DestroyChartDialog(id, dialog);
  return 1;
}

int CSubFrame::ProcessYAxisProp() { return RunPaneDialog("Vantrel.YAxisPropertyDlg.1"); }
int CSubFrame::ProcessXAxisProp() { return RunPaneDialog("Vantrel.XAxisPropertyDlg.1"); }
int CSubFrame::ProcessColorAndBorder() { return RunPaneDialog("Vantrel.MiscSetChartDlg.1"); }

int CSubFrame::ProcessSysTrade() {
  CShChart* chart = GetChart();
  IFormCtrl* form = chart ? chart->GetForm() : nullptr;
  static constexpr const char* kId = "Vantrel.SysTradeSetDlg.1";
  IComDialog* dialog = form ? chart->CreateChartDialog(kId, form->GetFormHwnd()) : nullptr;
  if (!dialog) return 0;
  // The order record lives on the stack and is only lent to the dialog for the modal call. It
  // carries the order code of the sheet's first request, if there is one.
  CChartOrderInfo order;
  if (m_pSheet && m_pSheet->GetFormInterfaceCnt() > 0) order.m_strCode = m_pSheet->GetFormInterface(0)->GetOrderCode();
  dialog->SetValuePtr("SUBFRAME", this);
  dialog->SetValuePtr("ORDERINFO", &order);
  if (dialog->DoModalDlg() == 1) Update();
  chart->DestroyChartDialog(kId, dialog);
  return 1;
}

// An accepted definition goes into a new pane next to this one, without the choice of target that
// ProcessAppendGraph offers.
int CSubFrame::ProcessUserIndicator() {
  CShChart* chart = GetChart();
  IFormCtrl* form = chart ? chart->GetForm() : nullptr;
  static constexpr const char* kId = "Vantrel.UserIndicator.1";
  IComDialog* dialog = form ? chart->CreateChartDialog(kId, form->GetFormHwnd()) : nullptr;
  if (!dialog) return 0;
  dialog->SetValuePtr("SUBFRAME", this);
  if (dialog->DoModalDlg() == 1) {
    CChartPropData definition;
    void* out = &definition;
    if (dialog->GetValuePtr("CHARTPROPDATA", out)) {
      ProcessAppendGraphNewFrame(&definition);
      chart->Invalidate();
    }
  }
  chart->DestroyChartDialog(kId, dialog);
  return 1;
}

// ---- context menu ----

int CSubFrame::MakeupRMenu(CContextMenu* menu, CPoint& pt, int runMode) {
  // A visible graph that handles the point fills the menu alone and returns 1. Otherwise the
  // pane's entries are added and the result is 0, so 0 does not mean that the menu is empty.
  if (!menu || !HitTest(pt) || !m_pSheet) return 0;
  for (int i = 0; i < GetGraphCnt(); ++i)
    if (m_arrGraph[i]->IsVisible() && m_arrGraph[i]->MakeupRMenu(menu, pt, runMode)) return 1;
  // The three add commands are grayed when the click falls on an axis or border rather than in the
  // graph area.
  const UINT outside = m_rcGraph.PtInRect(pt) ? 0u : static_cast<UINT>(MENU_GRAYED);
  CXAxis* axis = GetXAxis();
  const UINT fewFrames = m_pSheet->GetFrameCnt() < 2 ? static_cast<UINT>(MENU_GRAYED) : 0u;
  bool toolHere = false;
  for (int i = 0; i < m_pSheet->GetTrendLineCnt(); ++i)
    if (m_pSheet->GetTrendLine(i)->GetSubFrame() == this) toolHere = true;
  struct Entry {
    UINT flags;
    int id;
    CString text;
  };
  // Each command id here must have a matching case in ExecuteRMenu. "Dec. Right" is grayed below a
  // right span of 50, the step it would take away: 50 is allowed, 49 is not.
  const Entry entries[] = {
      {outside, 1003, "Add Indicator..."},
      {outside, 1060, "System Trading..."},
      {outside, 1064, "User Indicator..."},
      {MENU_SEPARATOR, 0, ""},
      {MENU_POPUP, 0, "Frame"},
      {0, 1008, CString::Formatted("-Inc. Right (+%d)", 50)},
      {axis && axis->GetRightSpan() >= 50 ? 0u : MENU_GRAYED, 1009, CString::Formatted("-Dec. Right (-%d)", 50)},
      {0, 1007, "-X-Axis Property..."},
      {MENU_SEPARATOR, -1, "-"},
      {m_bInvertY ? MENU_CHECKED : 0u, 1011, "-Apply Inversion"},
      {m_bApplyLogY ? MENU_CHECKED : 0u, 1012, "-Apply Log"},
      {GetLeftAxis() ? 0u : MENU_GRAYED, 1014, "-Left-Axis Move Right"},
      {GetRightAxis() ? 0u : MENU_GRAYED, 1013, "-Right-Axis Move Left"},
      {0, 1010, "-Y-Axis Property..."},
      {MENU_SEPARATOR, -1, "-"},
      {0, 1006, "-New Frame"},
      {fewFrames, 1016, "-Move Frame To Previous"},
      {fewFrames, 1017, "-Move Frame To Next"},
      {fewFrames, 1018, "-Delete Frame"},
      {MENU_SEPARATOR, -1, "-"},
      {toolHere ? 0u : MENU_GRAYED, 1019, "-Delete All Trendlines (In the Frame)"},
      {MENU_SEPARATOR, -1, "-"},
      {0, 1015, "-Frame Setting..."},
  };
  for (const Entry& e : entries) m_pSheet->AppendMenuA(menu, e.flags, static_cast<UINT>(e.id), e.text);
  return 0;
}

int CSubFrame::ExecuteRMenu(int id, CPoint& pt) {
  // The point (-1, -1) stands for a command without a pointer position and skips the hit test; any
  // other point must lie on the pane.
  if (!HitTest(pt) && pt != CPoint(-1, -1)) return 0;
  m_nFocusPart = FOCUS_PANE;
  // Graphs get the command first, as with building the menu, so an id handled by a graph never
  // reaches the switch below.
  for (int i = 0; i < GetGraphCnt(); ++i)
    if (m_arrGraph[i]->IsVisible() && m_arrGraph[i]->ExecuteRMenu(id, pt)) return 1;
  CShChart* chart = GetChart();
  CXAxis* xAxis = GetXAxis();
  auto done = [this] {
    Invalidate();
    return 1;
  };
  switch (id) {
    case 1002:
      if (!chart) return 1;
      if (m_rcLeftAxis.PtInRect(pt) || m_rcRightAxis.PtInRect(pt)) chart->ModalChartSetDlg(GetYAxis());
      else if (m_rcTopAxis.PtInRect(pt) || m_rcBottomAxis.PtInRect(pt)) chart->ModalChartSetDlg(xAxis);
      else chart->ModalChartSetDlg(this);
      return 1;
    case 1003: return GetRect().PtInRect(pt) ? ProcessAppendGraph() : 0;
    case 1006:
      ProcessAppendEmptyFrame();
      if (m_pSheet) m_pSheet->UpdateAxis(nullptr);
      return done();
    case 1007:
      m_nFocusPart = FOCUS_BOTTOMAXIS;
      return WithFocus([this] { return ProcessXAxisProp(); });
    case 1008:
    case 1009:
      if (!xAxis) return 0;
      IncRightSpan(xAxis, id == 1008 ? 50 : -50);
      return done();
    case 1010:
      if (m_rcLeftAxis.PtInRect(pt)) m_nFocusPart = FOCUS_LEFTAXIS;
      else if (m_rcRightAxis.PtInRect(pt)) m_nFocusPart = FOCUS_RIGHTAXIS;
      return WithFocus([this] { return ProcessYAxisProp(); });
    case 1011:
    case 1012: {
      const char* prop = id == 1011 ? "INVERTY" : "APPLYLOGY";
      // Toggles the pane's flag; the loop then reads the stored value back and gives it to all the
      // pane's Y axes, so pane and axes stay in step.
      SetPropA(prop, GetPropA(prop) == "0" ? "1" : "0");
      for (INT_PTR i = 0; i < m_arrYAxis.GetSize(); ++i)
        m_arrYAxis[i]->SetPropA(id == 1011 ? "INVERSION" : "APPLYLOG", GetPropA(prop));
      if (m_pSheet) m_pSheet->UpdateAxis(nullptr);
      return done();
    }
    case 1013:
    case 1014: {
      CYAxis* axis = id == 1013 ? GetRightAxis() : GetLeftAxis();
      if (!axis) return 0;
      // The right axis is sent left with "1", the left axis right with "2"; the sheet then lays
      // the axes out again.
      axis->SetPropA("ALIGN", id == 1013 ? "1" : "2");
      if (m_pSheet) m_pSheet->UpdateAxis(nullptr);
      return done();
    }
    case 1015:
      m_nFocusPart = FOCUS_PANE;
      return WithFocus([this] { return ProcessColorAndBorder(); });
    case 1016:
      if (m_pSheet) m_pSheet->MoveFramePre(this);
      return done();
    case 1017:
      if (m_pSheet) m_pSheet->MoveFrameNext(this);
      return done();
    case 1018:
      if (m_pSheet) m_pSheet->ProcessCloseFrame(this);
      // The repaint goes through the chart, fetched before the close, and not through done(),
      // which would call Invalidate on the pane just closed.
      if (chart) chart->Invalidate();
      return 1;
    case 1019:
      if (chart) chart->DeleteAllTrendLine(this);
      return done();
    case 1060: return ProcessSysTrade();
    case 1064: return ProcessUserIndicator();
    case 1050:
      m_nFocusPart = FOCUS_PANE;
      return WithFocus([this] { return ProcessSaveTrendLine(nullptr); });
    case 1051:
      m_nFocusPart = FOCUS_PANE;
      return WithFocus([this] { return ProcessLoadTrendLine(nullptr); });
    default: return 0;
  }
}

// ---- adding a pane ----

int CSubFrame::ProcessAppendEmptyFrame() {
  // Adds a pane after this one and makes room for it. Current and original rectangles are changed
  // side by side throughout, since both describe the same layout. The result is 1 on every path
  // and says nothing about whether a pane was added.
  CShChart* chart = GetChart();
  if (!chart || !m_pSheet) return 1;
  // Looked up before the append, because afterwards the next frame of this pane is the new one.
  CSubFrame* following = m_pSheet->GetFrameNext(this);
  const int followingIdx = following ? following->GetIdx() : -1;
  CSubFrame* added = chart->AppendEmptyFrame(this, m_pSheet);
  if (!added) return 1;
  // Copied while this pane still has its own axis flags; the bottom or right flag is cleared only
  // later, when the new pane takes over that edge.
  added->CopyProperty(this);
  const CRect cur0 = GetRect(), org0 = GetOrgRect();
  CRect barCur, barOrg;
  int thisFace = 0, newFace = 0, barType = 2;
  if (m_pSheet->GetFrameAlign() == FRAMEALIGN_STACKED) {
    CRect vis = m_rcAxisVisible;
    vis.bottom = 0;
    SetAxisVisiblity(vis);
    const bool last = m_pSheet->GetFrameIdx(added) == m_pSheet->GetFrameCnt() - 1;
    // d is the new pane's height in current coordinates, g in original ones. If the sheet is no
    // taller than that, half of this pane's height is used instead.
    int d = last ? 80 : 60, g = last ? 80 : 60;
    if (d >= m_pSheet->GetRect().Height()) d = cur0.Height() / 2;
    if (g >= m_pSheet->GetOrgRect().Height()) g = org0.Height() / 2;
    // ShrinkFrame spreads the loss over the panes down to this one but leaves this pane's bottom
    // edge in place; the lower d pixels are then cut off here for the new pane.
    ShrinkFrame(m_pSheet->GetFrame(0), this, d, g);
    const CRect c = GetRect(), o = GetOrgRect();
    SetRect(CRect(c.left, c.top, c.right, c.bottom - d));
    SetOrgRect(o.left, o.top, o.right, o.bottom - g);
    added->SetRect(CRect(c.left, c.bottom - d, c.right, c.bottom));
    added->SetOrgRect(o.left, o.bottom - g, o.right, o.bottom);
    barCur = Line(c.left, c.bottom - d, c.right, c.bottom - d);
    barOrg = Line(o.left, o.bottom - g, o.right, o.bottom - g);
    thisFace = 4;
    newFace = 2;
  } else if (m_pSheet->GetFrameAlign() == FRAMEALIGN_SIDE) {
    CRect vis = m_rcAxisVisible;
    vis.right = 0;
    SetAxisVisiblity(vis);
    // The pane is split in half, and an odd pixel goes to the new pane: a width of 301 becomes 150
    // and 151.
    const int m = cur0.left + cur0.Width() / 2, mo = org0.left + org0.Width() / 2;
    SetRect(CRect(cur0.left, cur0.top, m, cur0.bottom));
    SetOrgRect(org0.left, org0.top, mo, org0.bottom);
    added->SetRect(CRect(m, cur0.top, cur0.right, cur0.bottom));
    added->SetOrgRect(mo, org0.top, org0.right, org0.bottom);
    barCur = Line(m, cur0.top, m, cur0.bottom);
    barOrg = Line(mo, org0.top, mo, org0.bottom);
    thisFace = 3;
    newFace = 1;
    barType = 1;
  } else {
    return 1;
  }
  // The bar that joined this pane to its old neighbor now has to join the new pane to it, so its
  // entry is switched over. The bar can stay where it is, because the new pane ends where this one
  // used to.
  if (followingIdx > 0)
    if (CObjScalingBar* bar = m_pSheet->GetLayoutMgr().FindBar(GetIdx(), followingIdx))
      if (CScalingInfo* info = bar->FindInfo(GetIdx())) info->SetPropA("OBJIDX", added->GetIdx());
  if (CObjScalingBar* bar = m_pSheet->AppendEmptyScalingBar()) {
    // Faces name the edge each pane has on the bar: 4 and 2 are the bottom of this pane and the
    // top of the new one, 3 and 1 the right and the left. Bar type 2 is horizontal, 1 vertical.
    bar->AddInfo(GetIdx(), thisFace);
    bar->AddInfo(added->GetIdx(), newFace);
    bar->SetBarInfo(barType, barOrg, barCur);
  }
  return 1;
}

// Shrinks the panes from the sheet's first down to the given one in proportion to their heights.
// For two panes at 0-200 and 200-400 with d = 80, the first becomes 0-160 and the second 160-400;
// the caller's cut then leaves 160-320, so each loses 40. The unnamed first argument is not used.
void CSubFrame::ShrinkFrame(CSubFrame*, CSubFrame* pane, int d, int g) {
  if (!m_pSheet || !pane) return;
  const int count = m_pSheet->GetFrameIdx(pane) + 1;
  if (count <= 0) return;
  const double B = pane->GetRect().bottom, Bo = pane->GetOrgRect().bottom;
  CSubFrame* first = m_pSheet->GetFrame(0);
  int y = first->GetRect().top, yo = first->GetOrgRect().top;
  const int left = first->GetRect().left, right = first->GetRect().right;
  const int oleft = first->GetOrgRect().left, oright = first->GetOrgRect().right;
  for (int i = 0; i < count; ++i) {
    CSubFrame* frame = m_pSheet->GetFrame(i);
    const CRect cur = frame->GetRect(), org = frame->GetOrgRect();
    const int h = cur.Height(), ho = org.Height();
    // The share is h * d / B, with B the bottom of the last pane affected. A bottom of zero would
    // mean dividing by zero, so the pane keeps its edge then.
    int bottom = B != 0 ? Cut(y + h - h * d / B) : cur.bottom;
    int obottom = Bo != 0 ? Cut(yo + ho - ho * g / Bo) : org.bottom;
    // The last pane keeps its bottom exactly, so rounding in the panes above cannot shift the
    // outer edge.
    if (i == count - 1) {
      bottom = cur.bottom;
      obottom = org.bottom;
    }
    frame->SetRect(CRect(left, y, right, bottom));
    frame->SetOrgRect(oleft, yo, oright, obottom);
    if (i < m_pSheet->GetFrameCnt() - 1)
      if (CObjScalingBar* bar = m_pSheet->GetLayoutMgr().FindBar(frame->GetIdx(), m_pSheet->GetFrame(i + 1)->GetIdx())) {
        // The bar below each pane moves to the pane's new bottom edge, in both coordinate sets, so
        // that the handles stay on the borders.
        bar->SetPropA("RECT", Line(left, bottom, right, bottom));
        bar->SetOrgRect(oleft, obottom, oright, obottom);
      }
    // The next pane starts exactly where this one ends, which keeps the stack free of gaps and
    // overlaps.
    y = bottom;
    yo = obottom;
  }
}

// The chart window's input: presses, releases, moves, the wheel and keys offered to the window
// objects, the layout manager and the sheets in their fixed orders; the list of objects holding
// the mouse capture and the chart's cursors; the drawing-tool messages the toolbar sends; the
// chart's context menu and commands; and moving a graph to another pane by drag and drop.
#include "ChartMessages.h"
#include "ContextMenu.h"
#include "IScript.h"
#include "Quillon/Log.h"
#include "ShChart.h"
#include "ShSheetPager.h"
#include "ShToolBar.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxisScrollBarEx.h"
#include "api/Application.h"
#include "api/ComDialog.h"
#include "api/FormCtrl.h"
#include "graphs/GraphBase.h"
#include "platform/framewnd.h"
#include "platform/messagebox.h"
#include "platform/resource.h"
#include "tools/CrossIndicator.h"
#include "tools/TrendLineBase.h"

namespace {

// The chart library's cursor resources (res/<id>.cursor), drawn as the chart's objects use them.
constexpr UINT kCursorIds[] = {8011, 8012, 8013, 8014, 8016, 8017, 8018, 8019, 8020, 8021, 8022, 8023};

// Values of m_nChartBrush. BRUSH_TOOL covers the drawing tools as a group; which of them is active
// is held apart, in m_nTrendLineBrush.
enum : int { BRUSH_SELECT = 0, BRUSH_TOOL = 1, BRUSH_CROSS = 400 };
enum : int { MENU_DESIGN = 1, MENU_BOTH = 3 };

}  // namespace

// Several objects can share the one window capture. An owner is listed once however often it asks,
// so a single ReleaseCapture takes it off again.
int CShChart::SetCapture(void* owner) {
  for (INT_PTR i = 0; i < m_arrCapture.GetSize(); ++i)
    if (m_arrCapture[i] == owner) return 1;
  m_arrCapture.Add(owner);
  // The first owner takes the capture for the window: with one entry the system call is made, with
  // two it is skipped because the window has it already.
  if (m_arrCapture.GetSize() == 1 && m_hWnd) ::SetCapture(m_hWnd);
  return 1;
}

// Returns 0 for an owner that is not listed, and leaves the capture as it is.
int CShChart::ReleaseCapture(void* owner) {
  for (INT_PTR i = 0; i < m_arrCapture.GetSize(); ++i) {
    if (m_arrCapture[i] != owner) continue;
    m_arrCapture.RemoveAt(i);
    // The capture goes back when the last owner leaves, and just if this window still has it, so a
    // capture taken by another window is not broken. The owner is off the list first, so that
    // OnCaptureChanged, should it run during the call, finds no stale entry.
    if (m_arrCapture.IsEmpty() && m_hWnd && ::GetCapture() == m_hWnd) ::ReleaseCapture();
    return 1;
  }
  return 0;
}

void CShChart::InitCursor() {
  // The static initializer runs once per process, however many charts are made, and has to come
  // before the first LoadCursor below so the folder is known when the ids are looked up.
  static const bool found = (orvex::res::AddModuleFolder("Vantrel"), true);
  (void)found;
  for (UINT id : kCursorIds) {
    HCURSOR cursor = ::LoadCursor(nullptr, MAKEINTRESOURCE(id));
    if (!cursor) ORVEX_LOG(CLog::Error, "Chart cursor %u missing from the library's resources", id);
    // A cursor that failed to load is stored as null too, so its id is still found in the map.
    m_mapCursor.SetAt(id, cursor);
  }
  m_nCurrentCursor = 0;
}

// Expects an id from kCursorIds. For another id, or one whose cursor did not load, the handle is
// null and the system call takes the pointer off the screen.
void CShChart::SetCursor(UINT id) {
  m_nCurrentCursor = id;
  HCURSOR cursor = nullptr;
  if (!m_mapCursor.Lookup(id, cursor)) m_mapCursor.SetAt(id, nullptr);
  ::SetCursor(cursor);
}

void CShChart::SetDefCursor() {
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  // 0 stands for the system arrow, as no entry of kCursorIds is 0.
  m_nCurrentCursor = 0;
}

// Returns the brush in use before the call. m_nOldBrush moves on a real change alone: after 400 to
// 0 it is 400, and asking for 0 again keeps it 400, which WM_CHART_TOOLCHANGED depends on.
int CShChart::SetChartBrush(int brush) {
  const int previous = m_nChartBrush;
  if (brush != m_nChartBrush) {
    m_nOldBrush = m_nChartBrush;
    m_nChartBrush = brush;
  }
  return previous;
}

int CShChart::SetTrendLineBrush(int brush) {
  const int previous = m_nTrendLineBrush;
  m_nTrendLineBrush = brush;
  return previous;
}

// ---- mouse and keys ----

bool CShChart::IsTooSmall() const { return GetWidth() < 30 || GetHeight() < 30; }

// The press is offered to the window objects, the layout manager, the object focused until now and
// the visible sheets, and the first to accept it ends the search. Placing a sheet earlier would
// let it take presses meant for objects lying over it.
void CShChart::OnLButtonDown(UINT flags, CPoint pt) {
  m_nAutoScroll = 0;
  if (IsTooSmall()) return;
  m_bLButtonDown = 1;
  if (CFrameWnd* frame = GetParentFrame()) frame->BringWindowToTop();
  CWnd::SetFocus();
  for (INT_PTR i = 0; i < m_arrWndObj.GetSize(); ++i) {
    CShObject* object = m_arrWndObj[i];
    if (object->IsVisible() && object->OnLButtonDown(flags, pt)) {
      m_pFocusedObj = object;
      return;
    }
  }
  if (m_LayoutMgr.OnLButtonDown(flags, pt)) return;
  // Remembered before ReleaseFocus, so the object that had the focus can still be offered this
  // press ahead of the sheets.
  CShObject* before = m_pFocusedObj;
  ReleaseFocus();
  // A tool placed with several clicks keeps the clicks.
  if (before && before->OnLButtonDown(flags, pt)) return;
  for (int i = 0; i < GetSheetCnt(); ++i) {
    CSheet* sheet = GetSheet(i);
    if (sheet->IsVisible() && sheet->OnLButtonDown(flags, pt)) {
      SelectSheet(i);
      return;
    }
  }
  m_pFocusedObj = nullptr;
}

// Here the sheets come before the window objects, the reverse of a single press.
void CShChart::OnLButtonDblClk(UINT flags, CPoint pt) {
  if (IsTooSmall()) return;
  if (m_pFocusedObj && m_pFocusedObj->OnLButtonDblClk(flags, pt)) return;
  for (int i = 0; i < GetSheetCnt(); ++i) {
    CSheet* sheet = GetSheet(i);
    if (sheet->IsVisible() && sheet->OnLButtonDblClk(flags, pt)) {
      Invalidate();
      return;
    }
  }
  for (INT_PTR i = 0; i < m_arrWndObj.GetSize(); ++i)
    if (m_arrWndObj[i]->IsVisible() && m_arrWndObj[i]->OnLButtonDblClk(flags, pt)) return;
  CWnd::OnLButtonDblClk(flags, pt);
}

// A focused object or the layout manager can end the release. Otherwise it goes to every visible
// sheet and window object, and their answers are ignored, so none misses the end of a press.
void CShChart::OnLButtonUp(UINT flags, CPoint pt) {
  CWnd::OnLButtonUp(flags, pt);
  m_bLButtonDown = 0;
  if (m_pFocusedObj && m_pFocusedObj->OnLButtonUp(flags, pt)) {
    Invalidate();
    return;
  }
  if (m_LayoutMgr.OnLButtonUp(flags, pt)) {
    Invalidate();
    return;
  }
  for (int i = 0; i < GetSheetCnt(); ++i)
    if (GetSheet(i)->IsVisible()) GetSheet(i)->OnLButtonUp(flags, pt);
  for (INT_PTR i = 0; i < m_arrWndObj.GetSize(); ++i)
    if (m_arrWndObj[i]->IsVisible()) m_arrWndObj[i]->OnLButtonUp(flags, pt);
}

void CShChart::OnMouseMove(UINT flags, CPoint pt) {
  // The focused object is asked first, so a drag keeps getting its moves while the pointer passes
  // over other objects.
  if (m_pFocusedObj && m_pFocusedObj->IsVisible() && m_pFocusedObj->OnMouseMove(flags, pt)) return;
  if (m_LayoutMgr.OnMouseMove(flags, pt)) return;
  for (INT_PTR i = 0; i < m_arrWndObj.GetSize(); ++i)
    if (m_arrWndObj[i]->IsVisible() && m_arrWndObj[i]->OnMouseMove(flags, pt)) return;
  for (int i = 0; i < GetSheetCnt(); ++i)
    if (GetSheet(i)->IsVisible() && GetSheet(i)->OnMouseMove(flags, pt)) return;
}

void CShChart::OnRButtonDown(UINT flags, CPoint pt) {
  m_nAutoScroll = 0;
  if (m_hWnd && ::GetFocus() != m_hWnd) CWnd::SetFocus();
  for (INT_PTR i = 0; i < m_arrWndObj.GetSize(); ++i) {
    CShObject* object = m_arrWndObj[i];
    if (object->IsVisible() && object->OnRButtonDown(flags, pt)) {
      m_pFocusedObj = object;
      return;
    }
  }
  // Sheets are asked just for points within the sheet area, while the window objects above get a
  // right press anywhere in the window.
  if (GetSheetArea().PtInRect(pt)) {
    ReleaseFocus();
    for (int i = 0; i < GetSheetCnt(); ++i) {
      CSheet* sheet = GetSheet(i);
      if (sheet->IsVisible() && sheet->OnRButtonDown(flags, pt)) {
        SelectSheet(i);
        Invalidate();
        return;
      }
    }
  }
  Invalidate();
  CWnd::OnRButtonDown(flags, pt);
  // Reached when nobody accepted the press, so the focus does not stay on an earlier object.
  m_pFocusedObj = nullptr;
}

void CShChart::OnRButtonUp(UINT flags, CPoint pt) {
  m_bLButtonDown = 0;
  for (int i = 0; i < GetSheetCnt(); ++i)
    if (GetSheet(i)->IsVisible()) GetSheet(i)->OnRButtonUp(flags, pt);
  for (INT_PTR i = 0; i < m_arrWndObj.GetSize(); ++i)
    if (m_arrWndObj[i]->IsVisible()) m_arrWndObj[i]->OnRButtonUp(flags, pt);
  Invalidate();
  CWnd::OnRButtonUp(flags, pt);
}

// The wheel point arrives in screen coordinates. The sheets get a converted copy and the base
// class the untouched one. Sheets are asked from last to first, hidden ones included.
BOOL CShChart::OnMouseWheel(UINT flags, short delta, CPoint pt) {
  CPoint client = pt;
  if (m_hWnd) ScreenToClient(&client);
  for (int i = GetSheetCnt() - 1; i >= 0; --i)
    if (GetSheet(i)->OnMouseWheel(flags, delta, client)) return 1;
  return CWnd::OnMouseWheel(flags, delta, pt);
}

// Unlike the mouse handlers, this does not test visibility: a hidden object or sheet can take a
// key too.
void CShChart::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  const int key = static_cast<int>(ch);
  if (m_pFocusedObj && m_pFocusedObj->OnKeyDown(key)) return;
  for (INT_PTR i = 0; i < m_arrWndObj.GetSize(); ++i)
    if (m_arrWndObj[i]->OnKeyDown(key)) return;
  for (int i = 0; i < GetSheetCnt(); ++i)
    if (GetSheet(i)->OnKeyDown(key)) return;
  CWnd::OnKeyDown(ch, repeat, flags);
}

void CShChart::OnCaptureChanged(CWnd* wnd) {
  // A null or different window means the capture is lost, so all owners are dropped at once and
  // the button counts as released. If this window itself is named, the list stays and the focus
  // alone is cleared.
  if (!wnd || wnd->m_hWnd != m_hWnd) {
    m_arrCapture.RemoveAll();
    if (m_pFocusedObj) m_pFocusedObj->OnCaptureChanged(this);
    for (INT_PTR i = 0; i < m_arrWndObj.GetSize(); ++i) m_arrWndObj[i]->OnCaptureChanged(wnd);
    m_bLButtonDown = 0;
  }
  m_pFocusedObj = nullptr;
  CWnd::OnCaptureChanged(wnd);
}

// ---- the drawing-tool messages ----

namespace {

// Choosing another tool ends the placing of a three-click tool: the unfinished one goes.
void DropToolsInProgress(CShChart* chart, int chosenType) {
  for (int i = 0; i < chart->GetSheetCnt(); ++i) {
    CSheet* sheet = chart->GetSheet(i);
    for (int f = 0; f < sheet->GetFrameCnt(); ++f) {
      CTrendLineBase* tool = sheet->GetFrame(f)->GetToolInProgress();
      // Choosing the type already being placed keeps it: with an unfinished tool of type 5,
      // choosing 5 leaves it and choosing 7 drops it.
      if (tool && tool->GetObjType() != chosenType) sheet->GetFrame(f)->DropToolInProgress();
    }
  }
}

}  // namespace

void CShChart::ActivateToolTip(BOOL on) {
  if (m_ToolTip.m_hWnd) m_ToolTip.Activate(on);
}

LRESULT CShChart::OnChartMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // This first switch just clears unfinished tools; the second one carries out the message.
  switch (message) {
    case WM_CHART_SETDEFAULTBRUSH:
    case WM_CHART_RESTOREDEFAULTBRUSH:
    case WM_CHART_SETCROSSINDICATORBRUSH: DropToolsInProgress(this, 0); break;
    case WM_CHART_SETTRENDLINEBRUSH: DropToolsInProgress(this, static_cast<int>(lParam)); break;
    default: break;
  }
  switch (message) {
    case WM_CHART_SETDEFAULTBRUSH:
      SetChartBrush(BRUSH_SELECT);
      ActivateToolTip(TRUE);
      return 1;
    case WM_CHART_RESTOREDEFAULTBRUSH:
      // Goes further than WM_CHART_SETDEFAULTBRUSH: the chosen tool is forgotten and the toolbar
      // selection is reset as well.
      SetChartBrush(BRUSH_SELECT);
      m_nTrendLineBrush = 0;
      ActivateToolTip(TRUE);
      m_pToolBar->Select(0);
      return 1;
    case WM_CHART_SETTRENDLINEBRUSH:
      if (lParam < 0) return 0;
      if (lParam == 0) {
        // Posted instead of handled here, so the reset, which calls the toolbar, runs after the
        // current message has returned.
        if (m_hWnd) ::PostMessage(m_hWnd, WM_CHART_RESTOREDEFAULTBRUSH, 0, 0);
        return 1;
      }
      SetChartBrush(BRUSH_TOOL);
      m_nTrendLineBrush = static_cast<int>(lParam);
      return 1;
    case WM_CHART_SETCROSSINDICATORBRUSH: {
      // A repeated request while the cross brush is on must not add a second indicator.
      if (m_nChartBrush == BRUSH_CROSS) return 1;
      SetChartBrush(BRUSH_CROSS);
      auto* cross = new CCrossIndicator;
      cross->SetChart(this);
      // The list holds the indicator until RemoveCrossIndicator deletes it. Being a window object,
      // it is offered the mouse before the sheets.
      m_arrWndObj.Add(cross);
      m_pFocusedObj = cross;
      ActivateToolTip(FALSE);
      return 1;
    }
    case WM_CHART_TOOLCHANGED:
      // The brush must have been changed before this message comes. Going from the cross to a tool
      // (400 to 1) leaves m_nOldBrush at 400, so the indicator is removed.
      if (m_nOldBrush == BRUSH_CROSS) RemoveCrossIndicator();
      return 1;
    case WM_CHART_SETTHICK:
      if (lParam < 0 || lParam > 6) return 0;
      // Kept even when no object has the focus. The loop below changes the focused object of the
      // first sheet that has one, and no other.
      m_nLineThickness = static_cast<int>(lParam);
      for (int i = 0; i < GetSheetCnt(); ++i)
        if (CShObject* focused = GetSheet(i)->GetFocusedObj()) {
          focused->SetThick(static_cast<int>(lParam));
          break;
        }
      Invalidate();
      return 1;
    case WM_CHART_SETCOLOR:
      m_clrLine = static_cast<COLORREF>(lParam);
      for (int i = 0; i < GetSheetCnt(); ++i)
        if (CShObject* focused = GetSheet(i)->GetFocusedObj()) {
          focused->SetColor(static_cast<COLORREF>(lParam));
          break;
        }
      Invalidate();
      return 1;
    case WM_CHART_UPDATEAXIS:
      // The worker names its sheet, and its scroll bar when the step is to be taken here; only a
      // sheet and bar this chart still holds are acted on.
      for (int i = 0; i < GetSheetCnt(); ++i) {
        CSheet* sheet = GetSheet(i);
        // The value from the message is compared as a number and never dereferenced, so a sheet
        // deleted in the meantime simply matches nothing.
        if (reinterpret_cast<WPARAM>(sheet) != wParam) continue;
        CXAxisScrollBarEx* bar = sheet->GetScaleBar();
        if (lParam && bar && reinterpret_cast<LPARAM>(bar) == lParam) return bar->AutoStep();
        if (!lParam) sheet->UpdateAxis(nullptr);
      }
      Invalidate();
      return 0;
    case WM_CHART_DELETEGRAPH:
      // The pointers come back in a message: only a sheet and a graph this chart still holds are
      // acted on.
      for (int i = 0; i < GetSheetCnt(); ++i) {
        CSheet* sheet = GetSheet(i);
        if (reinterpret_cast<WPARAM>(sheet) != wParam) continue;
        for (int f = 0; f < sheet->GetFrameCnt(); ++f)
          for (int g = 0; g < sheet->GetFrame(f)->GetGraphCnt(); ++g)
            if (reinterpret_cast<LPARAM>(sheet->GetFrame(f)->GetGraph(g)) == lParam) {
              // The search ends right after the deletion, because the pane and graph counts the
              // loops run on may have changed.
              sheet->ProcessDeleteGraph(sheet->GetFrame(f)->GetGraph(g));
              Invalidate();
              return 0;
            }
      }
      return 0;
    default: return CWnd::WindowProc(message, wParam, lParam);
  }
}

void CShChart::RemoveCrossIndicator() {
  for (INT_PTR i = 0; i < m_arrWndObj.GetSize(); ++i) {
    CShObject* object = m_arrWndObj[i];
    if (object->GetObjType() != SHOBJ_CROSSINDICATOR) continue;
    // The focus pointer and the capture entry are cleared before the delete; either would
    // otherwise point to a freed object.
    if (m_pFocusedObj == object) m_pFocusedObj = nullptr;
    ReleaseCapture(object);
    m_arrWndObj.RemoveAt(i);
    delete object;
    Invalidate();
    return;
  }
}

LRESULT CShChart::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The test takes the chart messages as one unbroken range. A message numbered outside these two
  // ends would not reach OnChartMessage.
  if (message >= WM_CHART_SETDEFAULTBRUSH && message <= WM_CHART_DELETEGRAPH)
    return OnChartMessage(message, wParam, lParam);
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---- the context menu ----

void CShChart::OnContextMenu(CContextMenu* menu, CPoint& point) {
  if (!menu) return;
  CPoint client = point;
  if (m_hWnd) ScreenToClient(&client);
  const int runMode = IsDesigner() ? 0 : 1;
  CCtrlBindableBase::OnContextMenu(menu, point);
  // Taken before the blank entry is added, to tell later whether the pager added anything. With 4
  // entries before, 5 means it did not and the sheets are asked; 7 means it did and they are
  // skipped.
  const int before = menu->GetCount();
  menu->AddRMenu("", -1, MENU_DESIGN, this);
  if (m_pPager && m_pPager->IsVisible()) m_pPager->MakeupRMenu(menu, client, runMode);
  if (menu->GetCount() == before + 1)
    for (int i = 0; i < GetSheetCnt(); ++i)
      if (GetSheet(i)->MakeupRMenu(menu, client, runMode)) break;
  menu->AddRMenu("", -1, MENU_BOTH, this);
  menu->AddRMenu("Property...", 1002, MENU_DESIGN, this, &CShChart::ExecuteRMenu);
  if (!ChkDisable(0x8000)) menu->AddRMenu("Return to the default chart", 1120, MENU_BOTH, this, &CShChart::ExecuteRMenu);
}

// Window objects and sheets see the command before the chart does, so they must refuse ids that
// are not theirs or the switch below is never reached.
int CShChart::ExecuteRMenu(int id, const char*, CPoint& point) {
  CPoint pt = point;
  // The point (-1, -1) stands for no mouse position and is passed on unconverted.
  if (m_hWnd && pt != CPoint(-1, -1)) ScreenToClient(&pt);
  for (INT_PTR i = 0; i < m_arrWndObj.GetSize(); ++i)
    if (m_arrWndObj[i]->IsVisible() && m_arrWndObj[i]->ExecuteRMenu(id, pt)) return 1;
  for (int i = 0; i < GetSheetCnt(); ++i)
    if (GetSheet(i)->ExecuteRMenu(id, pt)) return 1;
  switch (id) {
    case 1001:
      // The last remaining sheet is kept, and the layout is recalculated just when a sheet was
      // really deleted.
      if (GetSheetCnt() > 1 && DeleteSheet(GetSheet(pt))) CalcRect();
      return 1;
    case 1002: ModalChartSetDlg(nullptr); return 1;
    case 1021: DeleteAllTrendLine(this); return 1;
    // The four ids map to 1 to 4: 1032 gives 1032 - 1030 + 1 = 3.
    case 1030: case 1031: case 1032: case 1033: MakeLayout(id - 1030 + 1); return 1;
    case 1120: ReturnToDefaultChart(); return 1;
    default: return 0;
  }
}

int CShChart::OnContextCommand(int command, const char* text, CPoint& point) {
  return ExecuteRMenu(command, text, point);
}

// Opens a chart dialog through the form's application; the caller sets its values and runs it.
IComDialog* CShChart::CreateChartDialog(const char* id, HWND parent) {
  // Without a form control or an application the result is null, which callers have to test for. A
  // dialog obtained here goes back through DestroyChartDialog under the same id.
  IApplication* app = m_pFormCtrl ? m_pFormCtrl->GetApplication() : nullptr;
  if (!app) return nullptr;
  return app->CreateComDialog(id, 0, parent ? CWnd::FromHandle(parent) : nullptr);
}

void CShChart::DestroyChartDialog(const char* id, IComDialog* dialog) {
  IApplication* app = m_pFormCtrl ? m_pFormCtrl->GetApplication() : nullptr;
  if (app && dialog) app->DestroyComDialog(id, dialog, 1);
}

void CShChart::ModalChartSetDlg(CPropertyObject* initial) {
  static constexpr const char* kId = "Vantrel.ChartSet.1";
  IComDialog* dialog = CreateChartDialog(kId, nullptr);
  if (!dialog) return;
  dialog->SetValuePtr("CHART", this);
  dialog->SetValuePtr("INITPROP", initial);
  dialog->DoModalDlg();
  DestroyChartDialog(kId, dialog);
}

int CShChart::DeleteAllTrendLine(CPropertyObject* bag) {
  // The object's real type sets the scope: a pane in a sheet clears that pane, a sheet clears
  // itself, and anything else, such as null or the chart, clears every sheet.
  auto* frame = dynamic_cast<CSubFrame*>(bag);
  auto* sheet = dynamic_cast<CSheet*>(bag);
  if (frame && frame->GetSheet()) frame->GetSheet()->RemoveAllTrendLineInFrame(frame);
  else if (sheet) sheet->RemoveAllTrendLine();
  else
    for (int i = 0; i < GetSheetCnt(); ++i) GetSheet(i)->RemoveAllTrendLine();
  return 1;
}

// Moves a graph by building a copy in the target pane and deleting the original last, so a refusal
// or a failed creation leaves the source pane unchanged. After a return of 1 the caller should not
// use the graph pointer again.
int CShChart::ProcessDragAndDrop(CGraphBase* graph, CPoint point) {
  CSheet* target = GetSheet(point);
  CSubFrame* frame = target ? target->GetFrame(point) : nullptr;
  CSubFrame* source = graph ? graph->GetFrame() : nullptr;
  if (!frame || !source || frame == source) return 0;
  CXAxis* targetAxis = frame->GetXAxis();
  // The axis names are compared when both sides have an axis; a pane without one accepts any
  // graph.
  if (targetAxis && graph->GetXAxis() && targetAxis->GetName() != graph->GetXAxis()->GetName()) {
    ::MessageBox(m_hWnd, "Invalid X-Axis", nullptr, MB_OK);
    return 0;
  }
  CChartPropData copy = graph->GetPropData();
  CGraphBase* moved = frame->CreateGraphByProp(&copy, 0, 0);
  if (!moved) return 0;
  // Read before AppendGraph, since adding the graph may change the target's axis count.
  const bool hadXAxis = target->GetXAxisCnt() > 0 && targetAxis;
  frame->AppendGraph(moved);
  frame->AppendProperty(moved, 1);
  moved->Update();
  // The copied definition is followed by the Y-axis settings, which are taken while the original
  // graph still exists.
  if (moved->GetYAxis() && graph->GetYAxis()) moved->GetYAxis()->CopyProperty(graph->GetYAxis());
  if (hadXAxis) target->UpdateAxis(nullptr);
  else target->UpdateThis();
  CSheet* from = source->GetSheet();
  if (from) {
    // If the dragged graph was the pane's only one, the whole pane closes. With three graphs the
    // pane stays and keeps two.
    if (source->GetGraphCnt() < 2) from->ProcessCloseFrame(source);
    else from->ProcessDeleteGraph(graph);
  }
  return 1;
}

// A sheet's drawing passes over its panes and objects; the mouse, wheel and key input that reaches
// its scaling bars, drawing tools, panes and objects in the order of the drawing tool in use; its
// context-menu entries and commands, and the one way every chart object adds menu entries under
// the chart's disable flags.
#include <utility>

#include "ContextMenu.h"
#include "ShChart.h"
#include "ShSheetPager.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "tools/TrendLineBase.h"

namespace {

// Each value is a single bit, so several can be or-ed into one ChkDisable call, as AppendMenuA
// does.
enum : int {
  DISABLE_ADDINDICATOR = 0x2,
  DISABLE_LAYOUT = 0x4,
  DISABLE_KEYS = 0x8,
  DISABLE_DIALOGS = 0x20,
  DISABLE_DELETES = 0x40,
  DISABLE_DELETEGRAPH = 0x200,
  DISABLE_OBJECT_MENU = 0x400,
  DISABLE_SYSTRADE = 0x800,
  DISABLE_MOUSE = 0x4000,
  DISABLE_MENU = 0x8000,
  DISABLE_FRAME_MENU = 0x10000,
};
// A brush with neither value takes the default order in OfferPress, where panes and objects come
// before trend lines.
enum : int { BRUSH_SELECT = 0, BRUSH_CROSS = 400 };
// These equal the Win32 flags MF_GRAYED, MF_POPUP and MF_SEPARATOR, so callers can pass those to
// AppendMenuA.
enum : UINT { MENU_GRAYED = 1, MENU_POPUP = 16, MENU_SEPARATOR = 2048 };

// Offers an event to each object of the list in turn; the taker trades places with element 0
// when `toFront` is set. True when one took it.
template <class T, class F>
bool Offer(CArray<T*, T*>& list, bool reverse, bool toFront, F take) {
  const INT_PTR n = list.GetSize();
  for (INT_PTR k = 0; k < n; ++k) {
    // With three objects, reverse order visits 2, 1, 0. The first taker ends the walk, so later
    // objects never see the event.
    const INT_PTR i = reverse ? n - 1 - k : k;
    if (!take(list[i])) continue;
    // This is a swap, not a shift: if C takes the event in A B C D, the list becomes C B A D. A
    // forward walk then offers C the next event first.
    if (toFront && i > 0) std::swap(list[0], list[i]);
    return true;
  }
  return false;
}

// Such a label marks a command that opens a dialog, and AppendMenuA grays it under
// DISABLE_DIALOGS.
bool EndsWithDots(const CString& text) { return text.GetLength() >= 3 && text.Right(3) == "..."; }

}  // namespace

// Paints from back to front. Each pass covers all the visible panes before the next starts, so no
// pane's floor can cover a neighbour's axis or graph, and the sheet's border comes last.
void CSheet::Draw(CDC* dc) {
  if (!dc) return;
  for (int f = 0; f < GetFrameCnt(); ++f) {
    CSubFrame* frame = GetFrame(f);
    if (!frame->IsVisible()) continue;
    frame->DrawFloor(dc);
    if (frame->IsFocused()) frame->DrawFocusedFrame(dc);
  }
  for (int f = 0; f < GetFrameCnt(); ++f)
    if (GetFrame(f)->IsVisible()) GetFrame(f)->DrawAxis(dc, m_rcGraphFrames);
  for (int f = 0; f < GetFrameCnt(); ++f)
    if (GetFrame(f)->IsVisible()) GetFrame(f)->DrawGraph(dc);
  for (INT_PTR i = 0; i < m_arrObj.GetSize(); ++i)
    if (m_arrObj[i]->IsVisible()) m_arrObj[i]->Draw(dc);
  if (m_bUseFrameFuncBtn && GetFrameCnt() >= 2)
    for (int f = 0; f < GetFrameCnt(); ++f)
      if (GetFrame(f)->IsVisible()) GetFrame(f)->DrawFrameFuncBtn(dc);
  // Drawn from the last to the first, so element 0 ends up on top. With the select brush
  // OfferPress asks element 0 first, so of two overlapping lines the one seen on top gets the
  // press first.
  for (INT_PTR i = m_arrTrendLine.GetSize() - 1; i >= 0; --i) m_arrTrendLine[i]->Draw(dc);

  CPen pen(PS_SOLID, 1, m_clrBorder);
  CPen* oldPen = dc->SelectObject(&pen);
  const CRect r = GetRect();
  auto line = [dc](int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
  };
  // The fields of m_rcBorder serve as on/off switches for the sides. LineTo leaves out its end
  // pixel, so each side paints only its starting corner. For a sheet of 0,0 to 100,50 the top
  // covers x 0 to 98 and the right side starts at 99,0; with all four sides on, the corners close.
  if (m_rcBorder.left) line(r.left, r.bottom - 1, r.left, r.top);
  if (m_rcBorder.top) line(r.left, r.top, r.right - 1, r.top);
  if (m_rcBorder.right) line(r.right - 1, r.top, r.right - 1, r.bottom - 1);
  if (m_rcBorder.bottom) line(r.right - 1, r.bottom - 1, r.left, r.bottom - 1);
  // The old pen must be back in the device context before `pen` is destroyed at the end of the
  // function, because a GDI pen must not be deleted while it is selected.
  dc->SelectObject(oldPen);
}

void CSheet::UpdateColor(CDC* dc) {
  for (INT_PTR i = m_arrFrame.GetSize() - 1; i >= 0; --i) m_arrFrame[i]->UpdateColor(dc);
  for (INT_PTR i = m_arrTrendLine.GetSize() - 1; i >= 0; --i) m_arrTrendLine[i]->UpdateColor(dc);
}

// ---- mouse, wheel and keys ----

template <class F>
bool CSheet::OfferPress(F take) {
  // The lists are joined with ||, so a taker in one list keeps the press from the lists after it.
  // Panes keep their order in every case, while objects and trend lines are reordered by a press
  // they take.
  switch (GetChartBrush()) {
    case BRUSH_SELECT:
      return Offer(m_arrTrendLine, false, true, take) || Offer(m_arrFrame, false, false, take) ||
             Offer(m_arrObj, false, true, take);
    // Trend lines are not offered the press at all with this brush.
    case BRUSH_CROSS: return Offer(m_arrFrame, false, false, take) || Offer(m_arrObj, false, true, take);
    default:
      return Offer(m_arrFrame, false, false, take) || Offer(m_arrObj, false, true, take) ||
             Offer(m_arrTrendLine, true, true, take);
  }
}

int CSheet::OnLButtonDown(UINT flags, const CPoint& pt) {
  if (!IsVisible() || ChkDisable(DISABLE_MOUSE)) return 0;
  // The layout manager comes before everything else in the left press, release and move handlers,
  // so a drag of its scaling bars is not also taken by a pane or tool under the pointer.
  if (m_LayoutMgr.OnLButtonDown(flags, pt)) return 1;
  if (OfferPress([&](CShObject* object) { return object->OnLButtonDown(flags, pt) != 0; })) return 1;
  if (!HitTest(pt)) return 0;
  InvalidateChart();
  return 1;
}

// Unlike the left button, the right one is not stopped by DISABLE_MOUSE and does not go to the
// layout manager. A press that nothing takes inside the sheet gives the sheet itself the focus.
int CSheet::OnRButtonDown(UINT flags, const CPoint& pt) {
  if (!IsVisible()) return 0;
  if (OfferPress([&](CShObject* object) { return object->OnRButtonDown(flags, pt) != 0; })) return 1;
  if (!HitTest(pt)) return 0;
  if (m_pChart) m_pChart->SetFocusedObj(this);
  return 1;
}

int CSheet::OnLButtonDblClk(UINT flags, const CPoint& pt) {
  if (!IsVisible() || ChkDisable(DISABLE_MOUSE)) return 0;
  auto take = [&](CShObject* object) { return object->OnLButtonDblClk(flags, pt) != 0; };
  if (Offer(m_arrObj, false, true, take)) return 1;
  // With the cross brush a double click counts as handled even if no object took it, and trend
  // lines and panes do not get it.
  if (GetChartBrush() == BRUSH_CROSS) return 1;
  return Offer(m_arrTrendLine, false, false, take) || Offer(m_arrFrame, false, false, take) ? 1 : 0;
}

int CSheet::OnLButtonUp(UINT flags, const CPoint& pt) {
  if (!IsVisible() || ChkDisable(DISABLE_MOUSE)) return 0;
  if (m_LayoutMgr.OnLButtonUp(flags, pt)) return 1;
  auto up = [&](CShObject* object) { return object->OnLButtonUp(flags, pt) != 0; };
  if (!Offer(m_arrFrame, false, false, up) && !Offer(m_arrObj, false, false, up)) Offer(m_arrTrendLine, false, false, up);
  // The answer is 0 even when an object took the release; only the layout manager's claim above
  // returns 1.
  return 0;
}

int CSheet::OnRButtonUp(UINT flags, const CPoint& pt) {
  if (!IsVisible()) return 0;
  auto up = [&](CShObject* object) { return object->OnRButtonUp(flags, pt) != 0; };
  if (!Offer(m_arrFrame, false, false, up) && !Offer(m_arrObj, false, false, up)) Offer(m_arrTrendLine, false, false, up);
  return 0;
}

int CSheet::OnMouseMove(UINT flags, const CPoint& pt) {
  if (!IsVisible() || ChkDisable(DISABLE_MOUSE)) return 0;
  if (m_LayoutMgr.OnMouseMove(flags, pt)) return 1;
  auto move = [&](CShObject* object) { return object->OnMouseMove(flags, pt) != 0; };
  // Trend lines come first whatever the brush, and no list is reordered, so merely moving the
  // pointer never changes which object is asked first.
  return Offer(m_arrTrendLine, false, false, move) || Offer(m_arrFrame, false, false, move) ||
                 Offer(m_arrObj, false, false, move)
             ? 1
             : 0;
}

int CSheet::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  int result = 0;
  // The |= makes sure every object is called, even after one has answered.
  for (INT_PTR i = 0; i < m_arrObj.GetSize(); ++i) result |= m_arrObj[i]->OnSetCursor(wnd, hitTest, message);
  return result;
}

CXAxis* CSheet::GetFirstFrameXAxis() const { return GetFrameCnt() > 0 ? GetFrame(0)->GetXAxis() : nullptr; }

int CSheet::OnMouseWheel(UINT, short delta, CPoint pt) {
  CXAxis* axis = GetFirstFrameXAxis();
  if (!IsVisible() || !HitTest(pt) || !axis) return 0;
  // Only the sign of delta counts: 120 and 240 both give a step of 5, and zero counts as downward.
  const int n = delta < 1 ? -5 : 5;
  const int start = axis->GetShowStart(), end = axis->GetShowEnd();
  // GetKeyState sets the high bit while the key is down, which makes its signed result negative.
  if (::GetKeyState(VK_SHIFT) < 0) axis->ShowScale(n);
  else axis->ShowMove(n);
  // At the end of the data nothing moves and nothing needs painting.
  if (axis->GetShowStart() == start && axis->GetShowEnd() == end) return 1;
  UpdateAxis(axis);
  InvalidateChart();
  return 1;
}

int CSheet::OnKeyDown(int key) {
  if (ChkDisable(DISABLE_KEYS)) return 0;
  // A focused object gets every key, and its answer is final: the axis does not move even if the
  // object ignores the key.
  if (CShObject* focused = GetFocusedObj()) return focused->OnKeyDown(key);
  CXAxis* axis = GetFirstFrameXAxis();
  if (!axis) return 0;
  const bool shift = ::GetKeyState(VK_SHIFT) < 0;
  if (key == VK_LEFT) {
    if (shift) axis->ShowScale(1);
    else axis->ShowMove(1);
  } else if (key == VK_RIGHT) {
    // With shift only the start moves, so 10 to 50 becomes 9 to 50; without it both ends move,
    // giving 9 to 49. A start of 0 stays put, and then the end must stay too or the range would
    // shrink.
    if (shift) {
      if (axis->GetShowStart() > 0) axis->SetShowStart(axis->GetShowStart() - 1);
    } else if (axis->GetShowStart() > 0) {
      axis->SetShowStart(axis->GetShowStart() - 1);
      axis->SetShowEnd(axis->GetShowEnd() - 1);
    }
  } else {
    return 0;
  }
  UpdateAxis(axis);
  InvalidateChart();
  // A handled arrow key is also answered with 0, so only a focused object can return anything
  // else.
  return 0;
}

// ---- the context menu ----

int CSheet::AppendMenuA(CContextMenu* menu, UINT flags, UINT command, const char* text) {
  // Returns 1 for an entry let through and 0 for a grayed one or a menu that takes no entries.
  if (!menu || ChkDisable(DISABLE_MOUSE | DISABLE_MENU)) return 0;
  const CString label = text ? text : "";
  if (flags & MENU_SEPARATOR) {
    menu->AddRMenu(label == "-" ? "-" : "", -1, CContextMenu::kBoth, m_pChart);
    return 1;
  }
  struct Rule {
    UINT first, last;
    int bit;
  };
  // Both ends of a range are included: DISABLE_DELETES grays 1020, which lies in 1018 to 1024. A
  // new command id needs a rule here if a flag is to gray it.
  static constexpr Rule kRules[] = {{1003, 1003, DISABLE_ADDINDICATOR}, {1004, 1004, DISABLE_DELETEGRAPH},
                                    {1018, 1024, DISABLE_DELETES},      {1030, 1033, DISABLE_LAYOUT},
                                    {1060, 1060, DISABLE_SYSTRADE}};
  bool grayed = ChkDisable(DISABLE_OBJECT_MENU | DISABLE_MOUSE) != 0 || (ChkDisable(DISABLE_DIALOGS) && EndsWithDots(label));
  for (const Rule& rule : kRules)
    if (command >= rule.first && command <= rule.last && ChkDisable(rule.bit)) grayed = true;
  if (grayed) flags |= MENU_GRAYED;
  // The comparison is exact: a grayed popup carries 16 + 1 = 17, fails it and is added below as a
  // grayed command entry.
  if (flags == MENU_POPUP) {
    if (!(ChkDisable(DISABLE_FRAME_MENU) && label == "Frame")) menu->AddRMenu(label, 0, CContextMenu::kBoth, m_pChart);
  } else {
    // Gray wins over a check mark, since only one of the two states is passed on.
    menu->AddRMenu(label, command, CContextMenu::kBoth, m_pChart, &CShChart::OnContextCommand,
                   (flags & MENU_GRAYED) ? CContextMenu::kGrayed : static_cast<int>(flags & CContextMenu::kChecked));
  }
  return grayed ? 0 : 1;
}

int CSheet::MakeupRMenu(CContextMenu* menu, CPoint& pt, int runMode) {
  // Objects are asked only when the sheet is hidden or the point is outside it. Inside, trend
  // lines come first, then panes, and the sheet's own entries are the fallback.
  if (!IsVisible() || !HitTest(pt)) {
    for (INT_PTR i = 0; i < m_arrObj.GetSize(); ++i)
      if (m_arrObj[i]->MakeupRMenu(menu, pt, runMode)) return 1;
    return 0;
  }
  for (INT_PTR i = 0; i < m_arrTrendLine.GetSize(); ++i)
    if (m_arrTrendLine[i]->MakeupRMenu(menu, pt, runMode)) return 1;
  for (INT_PTR i = 0; i < m_arrFrame.GetSize(); ++i)
    if (m_arrFrame[i]->MakeupRMenu(menu, pt, runMode)) return 1;
  AddOwnMenu(menu);
  return 1;
}

void CSheet::AddOwnMenu(CContextMenu* menu) {
  const int sheets = m_pChart ? m_pChart->GetSheetCnt() : 0;
  // Without a pager one sheet counts as shown. "Delete Sheet" is grayed unless more sheets exist
  // than are shown: 3 with 2 shown allows it, 2 with 2 does not.
  const int shown = m_pChart && m_pChart->GetPager() ? m_pChart->GetPager()->GetVisibleCnt() : 1;
  struct Entry {
    int id;
    const char* text;
    bool grayed;
  };
  const Entry entries[] = {{1030, "-Basic Layout(o)", false},
                           {1031, "-Vert. Layout(|)", false},
                           {1032, "-Horz. Layout(-)", false},
                           {1033, "-Cross Layout(+)", false},
                           {-1, "-", false},
                           {1020, "-Delete all the trend lines in Sheet", m_arrTrendLine.IsEmpty() != 0},
                           {1001, "-Delete Sheet", sheets <= shown},
                           {-1, "", false},
                           {1034, "Save as CSV file...", false},
                           {1051, "Load Saved TrendLines...", false},
                           {1050, "Save TrendLines...", false},
                           {1041, "Load Saved Sheet...", false},
                           {1040, "Save Sheet...", false},
                           {-1, "", false},
                           {1110, "Set Default Color", false}};
  menu->AddRMenu("Sheet", 0, CContextMenu::kBoth, m_pChart);
  for (const Entry& e : entries) {
    if (e.id < 0) {
      menu->AddRMenu(e.text, -1, CContextMenu::kBoth, m_pChart);
      continue;
    }
    menu->AddRMenu(e.text, e.id, CContextMenu::kBoth, m_pChart, &CShChart::OnContextCommand,
                   e.grayed ? CContextMenu::kGrayed : 0);
  }
}

int CSheet::ExecuteRMenu(int id, CPoint& pt) {
  // Asks in the same order as MakeupRMenu, so that a command reaches the object whose entries were
  // shown at that point. Change the two together.
  if (!IsVisible() || !HitTest(pt)) {
    for (INT_PTR i = 0; i < m_arrObj.GetSize(); ++i)
      if (m_arrObj[i]->ExecuteRMenu(id, pt)) return 1;
    return 0;
  }
  for (INT_PTR i = 0; i < m_arrTrendLine.GetSize(); ++i)
    if (m_arrTrendLine[i]->ExecuteRMenu(id, pt)) return 1;
  for (INT_PTR i = 0; i < m_arrFrame.GetSize(); ++i)
    if (m_arrFrame[i]->ExecuteRMenu(id, pt)) return 1;
  switch (id) {
    case 1020:
      if (m_pChart) m_pChart->DeleteAllTrendLine(this);
      InvalidateChart();
      return 1;
    case 1034: ProcessSaveCSV(pt); return 1;
    case 1040: ProcessSaveTemplate(); return 1;
    case 1041: ProcessLoadTemplate(); return 1;
    // A press beside the panes saves and loads the tools through the first pane.
    case 1050: return GetFrameCnt() > 0 ? GetFrame(0)->ProcessSaveTrendLine(nullptr) : 0;
    case 1051: return GetFrameCnt() > 0 ? GetFrame(0)->ProcessLoadTrendLine(nullptr) : 0;
    case 1110: ProcessApplyDefColor(); return 1;
    // Ids without a case here, such as 1001 and 1030 to 1033 from AddOwnMenu, return 0, which
    // tells the caller that the sheet did not run them.
    default: return 0;
  }
}

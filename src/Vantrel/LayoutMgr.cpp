/*
 * Arranges a chart's objects as one pane, two halves or four quarters and keeps the scaling bars
 * between them. MakeLayout gives each object an unscaled original rectangle and a scaled one;
 * OnSize later derives the scaled ones afresh from the originals, so rounding does not build up
 * over repeated resizes. The bars are owned through m_arrBar and also registered as properties,
 * and both lists have to change together. Mouse input goes to the bars in order until one takes
 * it.
 */
#include "LayoutMgr.h"

#include "ChartLimits.h"
#include "ChartMath.h"
#include "Quillon/Log.h"
#include "ShChart.h"
#include "platform/messagebox.h"

using vantrel::Px;
using vantrel::Ratio;
using vantrel::ToInt;

CLayoutMgr::CLayoutMgr() {
  SetName("LAYOUTMGR");
  InitProperty();
}

CLayoutMgr::~CLayoutMgr() {
  for (INT_PTR i = 0; i < m_arrBar.GetSize(); ++i) delete m_arrBar[i];
}

void CLayoutMgr::InitProperty() {
  AppendProperty(PROP_RECT, "RECT", &CLayoutMgr::GetPropRect, &CLayoutMgr::SetPropRect);
  AppendProperty(PROP_INT, "TYPE", &CLayoutMgr::GetPropLayoutType, &CLayoutMgr::SetPropLayoutType);
}

CString CLayoutMgr::GetPropLayoutType() { return CString::Formatted("%d", m_nLayoutType); }
void CLayoutMgr::SetPropLayoutType(const CString& text) { m_nLayoutType = ToInt(text); }

// Both pointers are borrowed; the array and its objects must stay alive while the manager uses
// them.
void CLayoutMgr::Create(CShChart* chart, CArray<CShObject*, CShObject*>* objects) {
  m_pChart = chart;
  m_pArr = objects;
}

void CLayoutMgr::SetCursor(UINT id) {
  if (m_pChart) m_pChart->SetCursor(id);
}

CShObject* CLayoutMgr::FindObj(int idx) {
  if (!m_pArr) return nullptr;
  for (INT_PTR i = 0; i < m_pArr->GetSize(); ++i)
    if ((*m_pArr)[i]->GetIdx() == idx) return (*m_pArr)[i];
  return nullptr;
}

int CLayoutMgr::ReadDataHook(orvex::XmlNode node) {
  // A nonzero result from the base ends it here; only a node the base leaves is tried as a bar.
  if (CShObject::ReadDataHook(node)) return 1;
  if (node.GetNodeType() != orvex::XML_NODE_ELEMENT || node.GetNodeName().CompareNoCase("SCALINGBAR") != 0) return 1;
  if (m_arrBar.GetSize() >= vantrel::kMaxScalingBars) {
    ORVEX_LOG(CLog::Warning, "Chart layout: more than %d scaling bars; the rest is skipped", vantrel::kMaxScalingBars);
    return 1;
  }
  CObjScalingBar* bar = NewScalingBar();
  bar->SetMgr(this);
  bar->ReadIdx(node);
  for (orvex::XmlNode child = node.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
    bar->ReadDataHook(child);
  InsertProperty(bar, 0);
  return 1;
}

CObjScalingBar* CLayoutMgr::NewScalingBar() {
  auto* bar = new CObjScalingBar;
  // Ownership starts here: whatever is in m_arrBar is deleted by this class.
  m_arrBar.Add(bar);
  return bar;
}

CObjScalingBar* CLayoutMgr::AppendEmptyBar() {
  CObjScalingBar* bar = NewScalingBar();
  bar->SetMgr(this);
  AppendProperty(bar, 1);
  return bar;
}

void CLayoutMgr::DestroyBar(CObjScalingBar* bar) {
  for (INT_PTR i = 0; i < m_arrBar.GetSize(); ++i)
    if (m_arrBar[i] == bar) {
      m_arrBar.RemoveAt(i);
      break;
    }
  // Both lists drop the pointer before the delete, so neither is left pointing at freed memory.
  RemoveProperty(bar);
  delete bar;
}

void CLayoutMgr::RemoveAllScalingBar() {
  for (INT_PTR i = 0; i < m_arrBar.GetSize(); ++i) {
    RemoveProperty(m_arrBar[i]);
    delete m_arrBar[i];
  }
  // Cleared in one go after the loop, since removing entries inside it would shift the rest and
  // skip bars.
  m_arrBar.RemoveAll();
}

CObjScalingBar* CLayoutMgr::FindBar(int a, int b) {
  for (INT_PTR i = 0; i < m_arrBar.GetSize(); ++i) {
    CObjScalingBar* bar = m_arrBar[i];
    // Only a bar with exactly two infos can answer for a pair, in either order: (3, 5) and (5, 3)
    // find the same bar.
    if (bar->GetInfoCnt() != 2) continue;
    const int x = bar->GetInfo(0)->GetObjIdx(), y = bar->GetInfo(1)->GetObjIdx();
    if ((x == a && y == b) || (x == b && y == a)) return bar;
  }
  return nullptr;
}

void CLayoutMgr::DeleteBar(int a, int b) {
  if (CObjScalingBar* bar = FindBar(a, b)) DestroyBar(bar);
}

void CLayoutMgr::DeleteBar(int idx) {
  for (INT_PTR i = 0; i < m_arrBar.GetSize(); ++i)
    if (m_arrBar[i]->GetIdx() == idx) {
      DestroyBar(m_arrBar[i]);
      // DestroyBar has shortened the array, so the loop must not go on.
      return;
    }
}

void CLayoutMgr::ChangeIdxInfo(CArray<int, int>& from, CArray<int, int>& to) {
  if (from.GetSize() != to.GetSize()) return;
  for (INT_PTR i = 0; i < m_arrBar.GetSize(); ++i) m_arrBar[i]->ChangeIdxInfo(from, to);
}

void CLayoutMgr::Place(CShObject* object, const CRect& org, const CRect& rect) {
  // Read before SetRect, because ChangeRect needs the old rectangle beside the new one.
  const CRect old = object->GetRect();
  object->SetOrgRect(org.left, org.top, org.right, org.bottom);
  object->SetRect(rect);
  object->ChangeRect(old, rect);
}

void CLayoutMgr::InvalidateChart() {
  if (m_pChart && m_pChart->GetSafeHwnd()) m_pChart->Invalidate();
}

void CLayoutMgr::MakeLayout(int type, CArray<int, int>& idx) {
  const CRect org = GetOrgRect(), cur = GetRect();
  // Halves round down and the second pane takes the rest: with R at 1001, R2 is 500 and the panes
  // are 500 and 501 wide.
  const int R = org.right, B = org.bottom, R2 = R / 2, B2 = B / 2;
  const double xs = Ratio(cur.Width(), org.Width()), ys = Ratio(cur.Height(), org.Height());
  const INT_PTR count = idx.GetSize();
  struct Need {
    int type;
    INT_PTR indexes;
  };
  // The type is recorded only with enough indexes: type 4 with three of them leaves m_nLayoutType
  // alone.
  for (const Need& need : {Need{1, 1}, Need{2, 2}, Need{3, 2}, Need{4, 4}})
    if (type == need.type && count >= need.indexes) m_nLayoutType = type;

  if (type == LAYOUT_BASIC) {
    if (count < 1) return;
    CShObject* only = FindObj(idx[0]);
    if (!only) return;
    Place(only, org, cur);
    RemoveAllScalingBar();
  } else if (type == LAYOUT_VERT || type == LAYOUT_HORZ) {
    if (count < 2) {
      if (type == LAYOUT_VERT) ::MessageBox(nullptr, "Size Error.", nullptr, MB_OK);
      return;
    }
    CShObject* first = FindObj(idx[0]);
    CShObject* second = FindObj(idx[1]);
    // Checked before anything moves, so a missing object leaves the panes and bars as they were.
    if (!first || !second) return;
    CRect barRect;
    if (type == LAYOUT_VERT) {
      Place(first, CRect(0, 0, R2, B), CRect(0, 0, Px(R2, xs), Px(B, ys)));
      Place(second, CRect(R2, 0, R, B), CRect(Px(R2, xs), 0, Px(R, xs), Px(B, ys)));
      // Zero wide, on the edge both panes share. All three rectangles use the same scaled value,
      // so no gap can open between the panes.
      barRect = CRect(Px(R2, xs), 0, Px(R2, xs), Px(B, ys));
    } else {
      Place(first, CRect(0, 0, R, B2), CRect(0, 0, Px(R, xs), Px(B2, ys)));
      Place(second, CRect(0, B2, R, B), CRect(0, Px(B2, ys), Px(R, xs), Px(B, ys)));
      barRect = CRect(0, Px(B2, ys), Px(R, xs), Px(B2, ys));
    }
    RemoveAllScalingBar();
    CObjScalingBar* bar = AppendEmptyBar();
    bar->AddInfoByIdx(idx[0], idx[1]);
    bar->SetPropA("RECT", barRect);
  } else if (type == LAYOUT_CROSS) {
    if (count < 4) return;
    CShObject* objects[4];
    for (int k = 0; k < 4; ++k)
      if (!(objects[k] = FindObj(idx[k]))) return;
    // The order is top left, top right, bottom left, bottom right. Hence the vertical bar pairs 0
    // with 1 and 2 with 3, and the horizontal one 0 with 2 and 1 with 3.
    const CRect quarters[4] = {CRect(0, 0, R2, B2), CRect(R2, 0, R, B2), CRect(0, B2, R2, B), CRect(R2, B2, R, B)};
    for (int k = 0; k < 4; ++k) {
      const CRect& q = quarters[k];
      Place(objects[k], q, CRect(Px(q.left, xs), Px(q.top, ys), Px(q.right, xs), Px(q.bottom, ys)));
    }
    RemoveAllScalingBar();
    CObjScalingBar* vertical = AppendEmptyBar();
    vertical->AddInfoByIdx(idx[0], idx[1]);
    vertical->AddInfoByIdx(idx[2], idx[3]);
    vertical->SetPropA("RECT", CRect(cur.right / 2, cur.top, cur.right / 2, cur.bottom));
    CObjScalingBar* horizontal = AppendEmptyBar();
    horizontal->AddInfoByIdx(idx[0], idx[2]);
    horizontal->AddInfoByIdx(idx[1], idx[3]);
    horizontal->SetPropA("RECT", CRect(cur.left, cur.bottom / 2, cur.right, cur.bottom / 2));
  }
  InvalidateChart();
}

void CLayoutMgr::CalcRect() {
  for (INT_PTR i = 0; i < m_arrBar.GetSize(); ++i) m_arrBar[i]->CalcRect();
}

void CLayoutMgr::ChangeRect(CRect, CRect) { CalcRect(); }

// The size arguments are unused; GetRect must already hold the new size when this is called.
void CLayoutMgr::OnSize(int, int) {
  if (!m_pArr) return;
  const CRect org = GetOrgRect(), cur = GetRect();
  const double xs = Ratio(cur.Width(), org.Width()), ys = Ratio(cur.Height(), org.Height());
  for (INT_PTR i = 0; i < m_pArr->GetSize(); ++i) {
    CShObject* object = (*m_pArr)[i];
    const CRect o = object->GetOrgRect();
    const CRect r(Px(o.left, xs), Px(o.top, ys), Px(o.right, xs), Px(o.bottom, ys));
    object->SetPropA("RECT", r);
    object->OnSize(r.Width(), r.Height());
    object->CalcRect();
  }
  // Comes last, when the objects have their new rectangles.
  CalcRect();
}

int CLayoutMgr::OnLButtonDown(UINT flags, const CPoint& pt) {
  for (INT_PTR i = 0; i < m_arrBar.GetSize(); ++i)
    if (m_arrBar[i]->OnLButtonDown(flags, pt)) return 1;
  return 0;
}

int CLayoutMgr::OnLButtonUp(UINT flags, const CPoint& pt) {
  for (INT_PTR i = 0; i < m_arrBar.GetSize(); ++i)
    if (m_arrBar[i]->OnLButtonUp(flags, pt)) return 1;
  return 0;
}

int CLayoutMgr::OnMouseMove(UINT flags, const CPoint& pt) {
  // With a nonzero chart brush the bars get no mouse moves.
  if (m_pChart && m_pChart->GetChartBrush() != 0) return 0;
  for (INT_PTR i = 0; i < m_arrBar.GetSize(); ++i)
    if (m_arrBar[i]->OnMouseMove(flags, pt)) return 1;
  return 0;
}

void CLayoutMgr::ReleaseFocus() {
  CShObject::ReleaseFocus();
  for (INT_PTR i = 0; i < m_arrBar.GetSize(); ++i) m_arrBar[i]->ReleaseFocus();
}

// Closing a pane (its space goes to the first pane, or to the second when the first closes; the
// panes in between move toward the closed one's place) and letting a pane trade places with its
// neighbour, with the scaling bars renamed so that each still joins the panes it lies between.
#include <algorithm>

#include "ChartMath.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "graphs/GraphBase.h"

namespace {

CRect Union(const CRect& a, const CRect& b) {
  return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom));
}

void SetOrg(CSubFrame* frame, const CRect& r) { frame->SetOrgRect(r.left, r.top, r.right, r.bottom); }

// The bar between a and b, emptied and made to join them again.
void Rejoin(CLayoutMgr& mgr, int a, int b, int newA, int newB) {
  if (CObjScalingBar* bar = mgr.FindBar(a, b)) {
    bar->RemoveAllInfo();
    bar->AddInfoByIdx(newA, newB);
  }
}

void SetEntry(CObjScalingBar* bar, int from, int to) {
  if (!bar) return;
  if (CScalingInfo* info = bar->FindInfo(from)) info->SetPropA("OBJIDX", to);
}

void SwapEntries(CObjScalingBar* bar, int w, int q) {
  if (!bar) return;
  CScalingInfo* infoW = bar->FindInfo(w);
  CScalingInfo* infoQ = bar->FindInfo(q);
  if (infoW) infoW->SetPropA("OBJIDX", q);
  if (infoQ) infoQ->SetPropA("OBJIDX", w);
}

}  // namespace

int CSheet::ProcessCloseFrame(CSubFrame* frame) {
  const int n = GetFrameCnt();
  if (n < 2) return 1;
  const int i = GetFrameIdx(frame);
  if (i < 0) return 0;

  bool reload = false;
  CXAxis* frameAxis = frame->GetXAxis();
  for (int g = 0; g < frame->GetGraphCnt(); ++g)
    if (!frameAxis || frame->GetGraph(g)->GetDataSet() != frameAxis->GetDataSet()) reload = true;

  const int f = frame->GetIdx();
  CSubFrame* absorbing = nullptr;
  if (i == 0 || i == 1) {
    absorbing = GetFrame(i == 0 ? 1 : 0);
    absorbing->SetRect(Union(frame->GetRect(), absorbing->GetRect()));
    SetOrg(absorbing, Union(frame->GetOrgRect(), absorbing->GetOrgRect()));
    m_LayoutMgr.DeleteBar(absorbing->GetIdx(), f);
    if (i == 1 && n > 2) Rejoin(m_LayoutMgr, f, GetFrame(2)->GetIdx(), absorbing->GetIdx(), GetFrame(2)->GetIdx());
  } else {
    absorbing = GetFrame(i - 1);
    if (m_nFrameAlign == FRAMEALIGN_STACKED || m_nFrameAlign == FRAMEALIGN_SIDE) {
      const bool stacked = m_nFrameAlign == FRAMEALIGN_STACKED;
      const CRect before = frame->GetRect(), beforeOrg = frame->GetOrgRect();
      const CRect graph = frame->GetGraphRect();
      const int H = stacked ? graph.Height() : graph.Width();
      const int K = vantrel::Cut(static_cast<double>(H) * (stacked ? beforeOrg.Height() : beforeOrg.Width()) /
                                 std::max(1, stacked ? before.Height() : before.Width()));
      const int dx = stacked ? 0 : 1, dy = stacked ? 1 : 0;
      for (int j = 0; j <= i; ++j) {
        CSubFrame* pane = GetFrame(j);
        CRect cur = pane->GetRect(), org = pane->GetOrgRect();
        if (j == 0) {
          (stacked ? cur.bottom : cur.right) += H;
          (stacked ? org.bottom : org.right) += K;
        } else {
          cur.OffsetRect(H * dx, H * dy);
          org.OffsetRect(K * dx, K * dy);
        }
        pane->SetRect(cur);
        SetOrg(pane, org);
        if (j == 0) continue;
        const int upper = GetFrame(j - 1)->GetIdx(), lower = pane->GetIdx();
        if (j == i) m_LayoutMgr.DeleteBar(upper, lower);
        Rejoin(m_LayoutMgr, upper, lower, upper, lower);
      }
      CRect cur = absorbing->GetRect(), org = absorbing->GetOrgRect();
      if (i < n - 1) {
        CSubFrame* next = GetFrame(i + 1);
        (stacked ? cur.bottom : cur.right) = stacked ? next->GetRect().top : next->GetRect().left;
        (stacked ? org.bottom : org.right) = stacked ? next->GetOrgRect().top : next->GetOrgRect().left;
        absorbing->SetRect(cur);
        SetOrg(absorbing, org);
        Rejoin(m_LayoutMgr, f, next->GetIdx(), absorbing->GetIdx(), next->GetIdx());
      } else {
        // The closed pane's place as it was before the panes above it moved down.
        (stacked ? cur.bottom : cur.right) = stacked ? before.bottom : before.right;
        (stacked ? org.bottom : org.right) = stacked ? beforeOrg.bottom : beforeOrg.right;
        absorbing->SetRect(cur);
        SetOrg(absorbing, org);
        m_LayoutMgr.DeleteBar(f, absorbing->GetIdx());
      }
    }
  }

  m_arrFrame.RemoveAt(i);
  absorbing->UnionProperty(frame);
  AxisCleaning();
  DeleteFrame(frame);
  // The closed pane's graphs may have held the most bars.
  for (INT_PTR a = 0; a < m_arrXAxis.GetSize(); ++a) UpdateXAxisRange(m_arrXAxis[a]);
  if (reload) UpdateThis();
  else UpdateAxis(nullptr);
  absorbing->CalcRect();
  // The bars follow the panes' new edges at once, not at the next resize.
  m_LayoutMgr.CalcRect();
  InvalidateChart();
  return 1;
}

namespace {

// Puts the two panes into each other's places: list position, rectangles, switches and the
// order of their elements.
void Exchange(CSheet& sheet, CArray<CShObject*, CShObject*>& list, int i, int j) {
  CSubFrame* f = sheet.GetFrame(i);
  CSubFrame* q = sheet.GetFrame(j);
  std::swap(list[i], list[j]);
  const CRect fRect = f->GetRect(), fOrg = f->GetOrgRect();
  const CRect qRect = q->GetRect(), qOrg = q->GetOrgRect();
  q->SetRect(fRect);
  SetOrg(q, fOrg);
  f->SetRect(qRect);
  SetOrg(f, qOrg);
  f->SwapProperty(q);
  f->CalcRect();
  q->CalcRect();
  sheet.SwapProperty(f, q);
}

}  // namespace

void CSheet::MoveFrame(CSubFrame* frame, bool up) {
  const int n = GetFrameCnt();
  const int i = GetFrameIdx(frame);
  if (n < 2 || i < 0) return;
  const bool wraps = up ? i == 0 : i == n - 1;
  const int j = up ? (wraps ? n - 1 : i - 1) : (wraps ? 0 : i + 1);
  const int w = frame->GetIdx(), q = GetFrame(j)->GetIdx();
  Exchange(*this, m_arrFrame, i, j);
  CLayoutMgr& mgr = m_LayoutMgr;
  auto idx = [this](int position) { return GetFrame(position)->GetIdx(); };
  if (n == 2) {
    // Two panes share one bar, whichever way they trade places.
    SwapEntries(mgr.FindBar(w, q), w, q);
  } else if (up) {
    // Bars found before any changes: above the partner, between the two, below the moved pane.
    CObjScalingBar* a = i >= 2 ? mgr.FindBar(idx(i - 2), q) : i == 0 ? mgr.FindBar(idx(n - 2), q) : nullptr;
    CObjScalingBar* b = i > 0 ? mgr.FindBar(w, q) : nullptr;
    CObjScalingBar* c = i < n - 1 ? mgr.FindBar(w, idx(i + 1)) : nullptr;
    SetEntry(a, q, w);
    SwapEntries(b, w, q);
    SetEntry(c, w, q);
  } else {
    CObjScalingBar* a = i > 0 ? mgr.FindBar(idx(i - 1), w) : nullptr;
    CObjScalingBar* b = !wraps ? mgr.FindBar(w, q) : nullptr;
    CObjScalingBar* c = wraps ? mgr.FindBar(q, idx(1)) : i < n - 2 ? mgr.FindBar(q, idx(i + 2)) : nullptr;
    SetEntry(a, w, q);
    SwapEntries(b, w, q);
    SetEntry(c, q, w);
  }
  mgr.CalcRect();
  InvalidateChart();
}

void CSheet::MoveFramePre(CSubFrame* frame) { MoveFrame(frame, true); }

void CSheet::MoveFrameNext(CSubFrame* frame) { MoveFrame(frame, false); }

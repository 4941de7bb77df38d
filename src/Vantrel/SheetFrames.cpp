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

void CSheet::MoveFramePre(CSubFrame* frame) {
  const int n = GetFrameCnt();
  const int i = GetFrameIdx(frame);
  if (n < 2 || i < 0) return;
  const int j = i == 0 ? n - 1 : i - 1;
  CSubFrame* partner = GetFrame(j);
  const int w = frame->GetIdx(), q = partner->GetIdx();
  Exchange(*this, m_arrFrame, i, j);
  if (n == 2) {
    // Two panes share one bar, whichever way they trade places.
    SwapEntries(m_LayoutMgr.FindBar(w, q), w, q);
  } else {
    CObjScalingBar* a = nullptr;
    if (i >= 2) a = m_LayoutMgr.FindBar(GetFrame(i - 2)->GetIdx(), q);
    else if (i == 0) a = m_LayoutMgr.FindBar(GetFrame(n - 2)->GetIdx(), q);
    CObjScalingBar* b = i > 0 ? m_LayoutMgr.FindBar(w, q) : nullptr;
    CObjScalingBar* c = i < n - 1 ? m_LayoutMgr.FindBar(w, GetFrame(i + 1)->GetIdx()) : nullptr;
    SetEntry(a, q, w);
    SwapEntries(b, w, q);
    SetEntry(c, w, q);
  }
  m_LayoutMgr.CalcRect();
  InvalidateChart();
}

void CSheet::MoveFrameNext(CSubFrame* frame) {
  const int n = GetFrameCnt();
  const int i = GetFrameIdx(frame);
  if (n < 2 || i < 0) return;
  const bool last = i == n - 1;
  const int j = last ? 0 : i + 1;
  CSubFrame* partner = GetFrame(j);
  const int w = frame->GetIdx(), q = partner->GetIdx();
  Exchange(*this, m_arrFrame, i, j);
  if (n == 2) {
    SwapEntries(m_LayoutMgr.FindBar(w, q), w, q);
  } else {
    CObjScalingBar* a = i > 0 ? m_LayoutMgr.FindBar(GetFrame(i - 1)->GetIdx(), w) : nullptr;
    CObjScalingBar* b = !last ? m_LayoutMgr.FindBar(w, q) : nullptr;
    CObjScalingBar* c = nullptr;
    if (last) c = m_LayoutMgr.FindBar(q, GetFrame(1)->GetIdx());
    else if (i < n - 2) c = m_LayoutMgr.FindBar(q, GetFrame(i + 2)->GetIdx());
    SetEntry(a, w, q);
    SwapEntries(b, w, q);
    SetEntry(c, q, w);
  }
  m_LayoutMgr.CalcRect();
  InvalidateChart();
}

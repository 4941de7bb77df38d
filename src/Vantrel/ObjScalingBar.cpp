/*
 * Lets the user drag the edge shared by neighbouring chart objects and resizes those objects on
 * release. A bar holds entries that pair an object index with the face of that object lying on the
 * bar; objects are looked up through the layout manager at each use, so no object pointer is kept.
 * Button down starts a drag, moves shift an XOR line, and button up hands the last accepted point
 * to ProcessScaling. Entries sit both in an array, which owns them, and in the inherited property
 * list, which loads and saves them, so both must change together.
 */
#include "ObjScalingBar.h"

#include <algorithm>
#include <climits>

#include "ChartLimits.h"
#include "ChartMath.h"
#include "Quillon/Log.h"
#include "LayoutMgr.h"
#include "ShChart.h"
#include "platform/dc.h"
#include "platform/gdi.h"

using vantrel::Px;
using vantrel::Ratio;
using vantrel::ToInt;

// Chart cursors of the scaling bars.
enum : UINT { CURSOR_SIZE_WE = 8013, CURSOR_SIZE_NS = 8017 };

// ---- CScalingInfo ----

CScalingInfo::CScalingInfo() {
  // The bar's ReadDataHook creates entries for elements of this name, and the parent's property
  // node copies the name on insertion, so it has to be set before the entry is inserted.
  SetName("SCALINGINFO");
  InitProperty();
}

CScalingInfo::~CScalingInfo() = default;

void CScalingInfo::InitProperty() {
  AppendProperty(PROP_INT, "OBJIDX", &CScalingInfo::GetPropObjIdx, &CScalingInfo::SetPropObjIdx);
  AppendProperty(PROP_INT, "WHICHFACE", &CScalingInfo::GetPropWhichFace, &CScalingInfo::SetPropWhichFace);
}

CString CScalingInfo::GetPropObjIdx() { return CString::Formatted("%d", m_nObjIdx); }
void CScalingInfo::SetPropObjIdx(const CString& text) { m_nObjIdx = ToInt(text); }
CString CScalingInfo::GetPropWhichFace() { return CString::Formatted("%d", m_nFace); }
void CScalingInfo::SetPropWhichFace(const CString& text) { m_nFace = ToInt(text); }

// ---- CObjScalingBar ----

CObjScalingBar::CObjScalingBar() {
  SetName("SCALINGBAR");
  InitProperty();
}

CObjScalingBar::~CObjScalingBar() {
  for (INT_PTR i = 0; i < m_arrInfo.GetSize(); ++i) delete m_arrInfo[i];
}

void CObjScalingBar::InitProperty() {
  AppendProperty(PROP_RECT, "RECT", &CObjScalingBar::GetPropRect, &CObjScalingBar::SetPropRect);
  AppendProperty(PROP_INT, "BARTYPE", &CObjScalingBar::GetPropBarType, &CObjScalingBar::SetPropBarType);
}

CString CObjScalingBar::GetPropBarType() { return CString::Formatted("%d", m_nBarType); }
void CObjScalingBar::SetPropBarType(const CString& text) { m_nBarType = ToInt(text); }

int CObjScalingBar::ReadDataHook(orvex::XmlNode node) {
  if (CShObject::ReadDataHook(node)) return 1;
  if (node.GetNodeType() != orvex::XML_NODE_ELEMENT || node.GetNodeName().CompareNoCase("SCALINGINFO") != 0) return 1;
  if (m_arrInfo.GetSize() >= vantrel::kMaxScalingInfos) {
    ORVEX_LOG(CLog::Warning, "Chart scaling bar: more than %d entries; the rest is skipped", vantrel::kMaxScalingInfos);
    return 1;
  }
  auto* info = new CScalingInfo;
  m_arrInfo.Add(info);
  // The index is read before insertion, and the 0 passed to InsertProperty keeps it;
  // AppendEmptyInfo passes 1 and gets a fresh index.
  info->ReadIdx(node);
  for (orvex::XmlNode child = node.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
    info->ReadDataHook(child);
  InsertProperty(info, 0);
  return 1;
}

CShObject* CObjScalingBar::GetObj(int idx) { return m_pMgr ? m_pMgr->FindObj(idx) : nullptr; }

CScalingInfo* CObjScalingBar::AppendEmptyInfo() {
  auto* info = new CScalingInfo;
  m_arrInfo.Add(info);
  AppendProperty(info, 1);
  return info;
}

CScalingInfo* CObjScalingBar::AddInfo(int idx, int face) {
  CScalingInfo* info = AppendEmptyInfo();
  info->SetPropA("OBJIDX", idx);
  info->SetPropA("WHICHFACE", face);
  return info;
}

void CObjScalingBar::AddInfoByIdx(int a, int b) {
  CShObject* oa = GetObj(a);
  CShObject* ob = GetObj(b);
  if (!oa || !ob) return;
  const CRect A = oa->GetRect(), B = ob->GetRect();
  struct Case {
    bool touches;
    int type, faceA, faceB;
  };
  // The first touching case wins, so objects that meet only at a corner count as side by side.
  // With A at 0,0,100,200 and B at 100,0,300,200, A.right equals B.left: the bar is vertical, A is
  // entered with its right face and B with its left.
  const Case cases[] = {{A.right == B.left, BAR_VERT, FACE_RIGHT, FACE_LEFT},
                        {A.left == B.right, BAR_VERT, FACE_LEFT, FACE_RIGHT},
                        {A.bottom == B.top, BAR_HORZ, FACE_BOTTOM, FACE_TOP},
                        {A.top == B.bottom, BAR_HORZ, FACE_TOP, FACE_BOTTOM}};
  for (const Case& c : cases) {
    if (!c.touches) continue;
    SetPropA("BARTYPE", c.type);
    AddInfo(a, c.faceA);
    AddInfo(b, c.faceB);
    return;
  }
}

void CObjScalingBar::SetBarInfo(int type, CRect& org, CRect& rect) {
  SetPropA("BARTYPE", type);
  SetPropA("RECT", rect);
  SetOrgRect(org.left, org.top, org.right, org.bottom);
}

CScalingInfo* CObjScalingBar::FindInfo(int idx) {
  for (INT_PTR i = 0; i < m_arrInfo.GetSize(); ++i)
    if (m_arrInfo[i]->GetObjIdx() == idx) return m_arrInfo[i];
  return nullptr;
}

void CObjScalingBar::DeleteInfo(int idx) {
  // Runs backwards so that RemoveAt does not shift an unvisited entry past the loop.
  // RemoveProperty comes before delete because it reads the entry's name.
  for (INT_PTR i = m_arrInfo.GetSize() - 1; i >= 0; --i) {
    CScalingInfo* info = m_arrInfo[i];
    if (info->GetObjIdx() != idx) continue;
    RemoveProperty(info);
    delete info;
    m_arrInfo.RemoveAt(i);
  }
}

void CObjScalingBar::RemoveAllInfo() {
  for (INT_PTR i = 0; i < m_arrInfo.GetSize(); ++i) {
    RemoveProperty(m_arrInfo[i]);
    delete m_arrInfo[i];
  }
  m_arrInfo.RemoveAll();
}

void CObjScalingBar::ChangeIdxInfo(CArray<int, int>& from, CArray<int, int>& to) {
  for (INT_PTR i = 0; i < m_arrInfo.GetSize(); ++i) {
    CScalingInfo* info = m_arrInfo[i];
    // An entry is changed at most once. With from 1,2 and to 2,1, an entry for 1 becomes 2, and
    // the break keeps the second pair from turning it back into 1.
    for (INT_PTR j = 0; j < from.GetSize() && j < to.GetSize(); ++j)
      if (from[j] == info->GetObjIdx()) {
        info->SetPropA("OBJIDX", to[j]);
        break;
      }
  }
}

// Works out the object's rectangle with only the entry's face moved to pt; the object itself is
// not changed. The result is an empty rectangle if there is no object.
CRect CObjScalingBar::GetScalingRect(CScalingInfo* info, CPoint pt) {
  CShObject* object = info ? GetObj(info->GetObjIdx()) : nullptr;
  if (!object) return CRect();
  CRect r = object->GetRect();
  switch (info->GetFace()) {
    case FACE_LEFT: r.left = pt.x; break;
    case FACE_TOP: r.top = pt.y; break;
    case FACE_RIGHT: r.right = pt.x; break;
    case FACE_BOTTOM: r.bottom = pt.y; break;
    default: break;
  }
  return r;
}

// Places the bar between its objects: the object entered with its right face gives the bar's left
// side, the one with its left face gives the right side, and sides without a face take the
// outermost edges. For 0,0,100,200 (right face) and 100,0,300,200 (left face) the bar becomes
// 100,0,100,200, a line of no width.
void CObjScalingBar::CalcRect() {
  CShObject* faces[5] = {};
  int minLeft = INT_MAX, minTop = INT_MAX, maxRight = INT_MIN, maxBottom = INT_MIN;
  bool any = false;
  for (INT_PTR i = 0; i < m_arrInfo.GetSize(); ++i) {
    CShObject* object = GetObj(m_arrInfo[i]->GetObjIdx());
    if (!object) continue;
    const int face = m_arrInfo[i]->GetFace();
    // The setter accepts any number as a face, so the range is checked before it indexes the
    // array; an object with another face still counts towards the outer edges.
    if (face >= FACE_LEFT && face <= FACE_BOTTOM) faces[face] = object;
    const CRect r = object->GetRect();
    minLeft = std::min(minLeft, static_cast<int>(r.left));
    minTop = std::min(minTop, static_cast<int>(r.top));
    maxRight = std::max(maxRight, static_cast<int>(r.right));
    maxBottom = std::max(maxBottom, static_cast<int>(r.bottom));
    any = true;
  }
  if (!any) return;
  const CRect r(faces[FACE_RIGHT] ? faces[FACE_RIGHT]->GetRect().right : minLeft,
                faces[FACE_BOTTOM] ? faces[FACE_BOTTOM]->GetRect().bottom : minTop,
                faces[FACE_LEFT] ? faces[FACE_LEFT]->GetRect().left : maxRight,
                faces[FACE_TOP] ? faces[FACE_TOP]->GetRect().top : maxBottom);
  SetPropA("RECT", r);
}

// A bar of no width could not be hit, since PtInRect finds no point in an empty rectangle. With
// two pixels added on each side, a vertical bar at x 100 answers from 98 to 101; the right side is
// excluded.
CRect CObjScalingBar::HitArea() {
  CRect r = GetRect();
  r.InflateRect(2, 2);
  return r;
}

void CObjScalingBar::SetBarCursor() {
  if (CShChart* chart = m_pMgr ? m_pMgr->GetChart() : nullptr)
    chart->SetCursor(m_nBarType == BAR_HORZ ? CURSOR_SIZE_NS : CURSOR_SIZE_WE);
}

// Returns 1 if a bar at pt would leave an object smaller than its minimum size plus 20. An object
// with its right side at 400 and a minimum width of 50, held by its left face, needs 70: x 330 is
// accepted, 331 is refused.
int CObjScalingBar::ChkMinScale(CPoint pt) {
  for (INT_PTR i = 0; i < m_arrInfo.GetSize(); ++i) {
    CShObject* object = GetObj(m_arrInfo[i]->GetObjIdx());
    if (!object) continue;
    const CRect r = object->GetRect();
    const CSize m = object->GetMinSize();
    bool small = false;
    switch (m_arrInfo[i]->GetFace()) {
      case FACE_LEFT: small = r.right - pt.x < m.cx + 20; break;
      case FACE_TOP: small = r.bottom - pt.y < m.cy + 20; break;
      case FACE_RIGHT: small = pt.x - r.left < m.cx + 20; break;
      case FACE_BOTTOM: small = pt.y - r.top < m.cy + 20; break;
      default: break;
    }
    if (small) return 1;
  }
  return 0;
}

// Draws in XOR mode, so a second call with the same point takes the line away again. During a drag
// m_ptLast therefore has to hold the point of the line now on screen.
void CObjScalingBar::DrawScaling(CDC* dc, CPoint pt) {
  CShChart* chart = m_pMgr ? m_pMgr->GetChart() : nullptr;
  HWND window = chart ? chart->GetSafeHwnd() : nullptr;
  HDC clientDC = nullptr;
  if (!dc) {
    if (!window) return;
    clientDC = ::GetDC(window);
    dc = CDC::FromHandle(clientDC);
  }
  CRect r = GetRect();
  if (m_nBarType == BAR_HORZ) r.top = r.bottom = pt.y;
  else r.left = r.right = pt.x;
  CPen pen(PS_SOLID, 5, m_clrLine);
  CPen* oldPen = dc->SelectObject(&pen);
  const int oldRop = dc->SetROP2(R2_XORPEN);
  dc->MoveTo(r.left, r.top);
  dc->LineTo(r.right, r.bottom);
  dc->SetROP2(oldRop);
  // The pen is destroyed when the function ends and must not be selected then. Only a context
  // obtained here is released; one passed in stays with the caller.
  dc->SelectObject(oldPen);
  if (clientDC) ::ReleaseDC(window, clientDC);
}

int CObjScalingBar::OnLButtonDown(UINT flags, const CPoint& pt) {
  if (!HitArea().PtInRect(pt)) return 0;
  CShChart* chart = m_pMgr ? m_pMgr->GetChart() : nullptr;
  if (chart) chart->SetCapture(this);
  m_bDragging = 1;
  m_ptLast = pt;
  DrawScaling(nullptr, pt);
  OnMouseMove(flags, pt);
  if (chart) chart->SetFocusedObj(this);
  return 1;
}

int CObjScalingBar::OnMouseMove(UINT, const CPoint& pt) {
  CShChart* chart = m_pMgr ? m_pMgr->GetChart() : nullptr;
  if (!m_bDragging) {
    if (chart && !chart->GetFocusedObj() && HitArea().PtInRect(pt)) SetBarCursor();
    return 0;
  }
  // A refused point leaves m_ptLast and the line as they were, so the bar stops at the last
  // position ChkMinScale accepted.
  if (pt == m_ptLast || ChkMinScale(pt)) return 1;
  DrawScaling(nullptr, m_ptLast);
  DrawScaling(nullptr, pt);
  SetBarCursor();
  m_ptLast = pt;
  return 1;
}

int CObjScalingBar::OnLButtonUp(UINT, const CPoint& pt) {
  CShChart* chart = m_pMgr ? m_pMgr->GetChart() : nullptr;
  if (chart) {
    if (chart->GetFocusedObj() == this) chart->SetFocusedObj(nullptr);
    chart->ReleaseCapture(this);
  }
  if (!m_bDragging) return 0;
  DrawScaling(nullptr, m_ptLast);
  // The release point counts like a last move, without leaving a line behind.
  if (pt != m_ptLast && !ChkMinScale(pt)) m_ptLast = pt;
  m_bDragging = 0;
  ProcessScaling(m_ptLast);
  return 1;
}

void CObjScalingBar::ReleaseFocus() {
  CShObject::ReleaseFocus();
  m_bDragging = 0;
}

void CObjScalingBar::ProcessScaling(CPoint pt) {
  if (m_arrInfo.IsEmpty()) return;
  CRect bar = GetRect();
  if (m_nBarType == BAR_HORZ) bar.top = bar.bottom = pt.y;
  else bar.left = bar.right = pt.x;
  SetPropA("RECT", bar);

  CScalingInfo* first = m_arrInfo[0];
  CShObject* object = GetObj(first->GetObjIdx());
  if (!object) return;
  const CRect n = GetScalingRect(first, pt);
  CRect o = object->GetOrgRect();
  const CRect c = object->GetRect();
  // Both ratios are needed before the switch moves an edge of o. The old rectangle c is kept as
  // well, because ChangeRect is given it after SetRect has replaced it.
  const double rx = Ratio(o.Width(), c.Width()), ry = Ratio(o.Height(), c.Height());
  const int face = first->GetFace();
  int e = 0;
  switch (face) {
    case FACE_LEFT: e = o.left = Px(n.left, rx); break;
    case FACE_TOP: e = o.top = Px(n.top, ry); break;
    case FACE_RIGHT: e = o.right = Px(n.right, rx); break;
    case FACE_BOTTOM: e = o.bottom = Px(n.bottom, ry); break;
    default: break;
  }
  object->SetRect(n);
  object->SetOrgRect(o.left, o.top, o.right, o.bottom);
  object->ChangeRect(c, n);
  object->CalcRect();

  // The shared edge in original units, as the first object has it.
  CRect barOrg = GetOrgRect();
  if (face == FACE_LEFT || face == FACE_RIGHT) barOrg.left = barOrg.right = e;
  else barOrg.top = barOrg.bottom = e;

  // The other objects take their edge from bar and barOrg instead of scaling it by their own
  // ratio, so the original edges of neighbours agree and rounding cannot open a gap between them.
  for (INT_PTR i = 1; i < m_arrInfo.GetSize(); ++i) {
    CShObject* other = GetObj(m_arrInfo[i]->GetObjIdx());
    if (!other) continue;
    CRect pn = GetScalingRect(m_arrInfo[i], pt);
    CRect po = other->GetOrgRect();
    switch (m_arrInfo[i]->GetFace()) {
      case FACE_LEFT: pn.left = bar.right; po.left = barOrg.right; break;
      case FACE_TOP: pn.top = bar.bottom; po.top = barOrg.bottom; break;
      case FACE_RIGHT: pn.right = bar.left; po.right = barOrg.left; break;
      case FACE_BOTTOM: pn.bottom = bar.top; po.bottom = barOrg.top; break;
      default: break;
    }
    const CRect old = other->GetRect();
    other->SetRect(pn);
    other->SetOrgRect(po.left, po.top, po.right, po.bottom);
    other->ChangeRect(old, pn);
    other->CalcRect();
  }
}

/*
 * Gives chart objects their default behaviour: two stored rectangles, visible and focus flags, and
 * input handlers that mostly answer 0. The rectangles can also be set from text, through the
 * property setter or the XML reader, and text that does not parse leaves them as they were.
 */
#include "ShObject.h"

#include "ChartMath.h"

CShObject::CShObject() = default;

CShObject::~CShObject() = default;

void CShObject::SetThick(int) {}
void CShObject::SetColor(COLORREF) {}
void CShObject::CalcRect() {}
void CShObject::ChangeRect(CRect, CRect) {}
void CShObject::SetOrgRect(int left, int top, int right, int bottom) { m_rcOrg.SetRect(left, top, right, bottom); }
CRect CShObject::GetOrgRect() { return m_rcOrg; }
void CShObject::SetRect(CRect rect) { m_rcRect = rect; }
CRect CShObject::GetRect() { return m_rcRect; }
CSize CShObject::GetMinSize() { return CSize(0, 0); }
void CShObject::UpdateColor(CDC*) {}
void CShObject::Draw(CDC*) {}
int CShObject::Update() { return 0; }
void CShObject::RTUpdate(int) {}
void CShObject::UpdateAxis() {}
int CShObject::IsVisible() { return m_bVisible; }
void CShObject::SetVisible(int visible) { m_bVisible = visible; }

// The left and top edges count as inside, the right and bottom ones do not, so two objects that
// share an edge never both claim a point. For (0, 0, 10, 10), the point (9, 9) hits and (10, 9)
// misses.
int CShObject::HitTest(CPoint pt) {
  const CRect r = GetRect();
  return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom ? 1 : 0;
}

int CShObject::IsFocused() { return m_bFocus; }
void CShObject::SetFocus() { m_bFocus = 1; }
void CShObject::ReleaseFocus() { m_bFocus = 0; }
int CShObject::OnLButtonDown(UINT, const CPoint&) { return 0; }
int CShObject::OnLButtonUp(UINT, const CPoint&) { return 0; }
int CShObject::OnLButtonDblClk(UINT, const CPoint&) { return 0; }
int CShObject::OnRButtonDown(UINT, const CPoint&) { return 0; }
int CShObject::OnRButtonUp(UINT, const CPoint&) { return 0; }
int CShObject::OnRButtonDblClk(UINT, const CPoint&) { return 0; }
int CShObject::OnMouseMove(UINT, const CPoint&) { return 0; }
int CShObject::OnMouseWheel(UINT, short, CPoint) { return 0; }
int CShObject::OnKeyDown(int) { return 0; }
void CShObject::OnSize(int, int) {}
void CShObject::OnSpare(void*) {}
void CShObject::OnCaptureChanged(CWnd*) {}
int CShObject::OnSetCursor(CWnd*, UINT, UINT) { return 1; }
int CShObject::MakeupRMenu(CContextMenu*, CPoint&, int) { return 0; }
int CShObject::ExecuteRMenu(int, CPoint&) { return 0; }

// Sets the current rectangle only; m_rcOrg keeps its value.
void CShObject::SetPropRect(const CString& text) {
  RECT r;
  if (vantrel::ParseRect(text, r)) m_rcRect = r;
}

CString CShObject::GetPropRect() { return vantrel::FormatRect(GetRect()); }

int CShObject::ReadDataHook(orvex::XmlNode node) {
  // The element name is matched in any letter case, and nodes other than RECT elements go straight
  // to the base class.
  if (node.GetNodeType() != orvex::XML_NODE_ELEMENT || node.GetNodeName().CompareNoCase("RECT") != 0)
    return CPropertyObject::ReadDataHook(node);
  RECT r;
  // Parsing comes before both setters, so m_rcOrg and m_rcRect change together or not at all.
  if (!vantrel::ParseRect(node.GetText(), r)) return 1;
  SetOrgRect(r.left, r.top, r.right, r.bottom);
  SetRect(r);
  return CPropertyObject::ReadDataHook(node);
}

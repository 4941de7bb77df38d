/*
 * Snaps a dragged rectangle to a grid and to guide lines, draws the selected controls' frames
 * during the drag, and edits, loads, saves and paints the lines. A line is one signed int whose
 * sign tells which edge it is measured from; Resolve turns it into a pixel position within a given
 * rectangle. The hit code decides whether snapping shifts the whole rectangle or only the edges
 * being resized. While the base class tracks, the two drag indices route drawing to a guide line
 * or to the selection. The selection, start rectangle and hit code must be set before a selection
 * is tracked.
 */
#include "MultiRectTracker.h"

#include <algorithm>
#include <cstdlib>

#include "DesignFiles.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "XMLData.h"
#include "XMLParser.h"
#include "platform/file.h"
#include "platform/mfc.h"
#include "platform/path.h"
#include "platform/savefile.h"

namespace {

constexpr COLORREF kGridDot = RGB(128, 128, 128);
constexpr COLORREF kGuideLine = RGB(192, 192, 192);
constexpr UINT kStatusBarId = 59393;
constexpr UINT kSetStatusText = WM_USER + 1;

// GetKeyState sets the high bit while a key is down, which makes its SHORT result negative.
bool Held(int key) { return ::GetKeyState(key) < 0; }

// Integer division drops the remainder, so values round toward zero: with spacing 8, 23 becomes 16
// and -5 becomes 0.
int SnapValue(LONG value, int spacing) { return static_cast<int>(value / spacing * spacing); }

// Which edges a hit code moves: left, top, right, bottom.
struct Edges {
  bool left, top, right, bottom;
};
// The table follows the tracker's hit codes: four corners clockwise from the top left (0 to 3),
// the sides top, right, bottom, left (4 to 7), then the middle (8). Any other code, such as -1 for
// no hit, uses the middle's entry.
Edges EdgesOf(int hit) {
  static const Edges table[9] = {{true, true, false, false}, {false, true, true, false}, {false, false, true, true},
                                 {true, false, false, true}, {false, true, false, false}, {false, false, true, false},
                                 {false, false, false, true}, {true, false, false, false}, {true, true, false, false}};
  return table[(hit >= 0 && hit <= 8) ? hit : 8];
}

// A guide line's value as the file writes it: `pos x = "%d"` with the leading digits (and sign)
// of the attribute, 0 when there are none.
// A line lies within a million pixels of its edge, so that no file can take the geometry sums past an int.
int ParseLineValue(const CString& text) {
  constexpr long kFarthest = 1 << 20;
  return static_cast<int>(std::clamp(std::strtol(text.c_str(), nullptr, 10), -kFarthest, kFarthest));
}

// Appends to `lines` without clearing it, so a caller that wants only the file's lines empties the
// list first. A missing list adds nothing, nor does a `pos` element without the attribute.
void ReadLines(orvex::XmlNode root, const char* listName, const char* attribute, std::vector<int>& lines) {
  const orvex::XmlNode list = root.GetFirstChildElement(listName);
  if (list.IsNull()) return;
  for (orvex::XmlNode pos = list.GetFirstChild(); !pos.IsNull(); pos = pos.GetNextSibling()) {
    if (pos.GetNodeType() != orvex::XML_NODE_ELEMENT || pos.GetNodeName() != "pos") continue;
    for (const orvex::XmlNode& attr : pos.GetAttributes())
      if (attr.GetNodeName() == attribute) lines.push_back(ParseLineValue(attr.GetNodeValue()));
  }
}

// Writes straight to the main window's status bar when asked to and when that bar exists;
// otherwise the text goes through the log's status bar.
void ShowStatus(const CString& text, bool inMainStatusBar) {
  CWnd* main = inMainStatusBar ? AfxGetMainWnd() : nullptr;
  const HWND bar = main && main->GetSafeHwnd() ? ::GetDlgItem(main->GetSafeHwnd(), kStatusBarId) : nullptr;
  if (bar) {
    ::SendMessage(bar, kSetStatusText, 0, reinterpret_cast<LPARAM>(text.c_str()));
    ::UpdateWindow(bar);
    return;
  }
  CLog::SetStatusBar(text);
}

}  // namespace

// Load runs last because it needs only the two line lists; if the default file cannot be read,
// they simply stay empty.
CMultiRectTracker::CMultiRectTracker() {
  m_nStyle = dottedLine | resizeOutside;
  m_strUserData = CMemoryImpl::GetUserDataDir();
  Load(orvex::path::Join(CMemoryImpl::GetDataDir(), "Template/GuideLines/Default.xml"));
}

// ---- the grid ----

int CMultiRectTracker::GetGridX() { return m_nGridX; }
int CMultiRectTracker::GetGridY() { return m_nGridY; }

void CMultiRectTracker::SetGridSpacing(int x, int y) {
  m_nGridX = x;
  m_nGridY = y;
}

void CMultiRectTracker::SnapToGrid(CRect& r) const {
  // Besides switching snapping off, this keeps a zero spacing from reaching the division in
  // SnapValue.
  if (m_nGridX < 2 || m_nGridY < 2) return;
  r.NormalizeRect();
  // A move snaps the top-left corner and shifts the whole rectangle by the same amount, so its
  // size is kept: with spacing 8, left 21 and right 71 become 16 and 66.
  if (m_nHitCode == hitMiddle) {
    const int dx = SnapValue(r.left, m_nGridX) - r.left;
    const int dy = SnapValue(r.top, m_nGridY) - r.top;
    r.OffsetRect(dx, dy);
    return;
  }
  const Edges e = EdgesOf(m_nHitCode);
  if (e.left) r.left = SnapValue(r.left, m_nGridX);
  if (e.right) r.right = SnapValue(r.right, m_nGridX);
  if (e.top) r.top = SnapValue(r.top, m_nGridY);
  if (e.bottom) r.bottom = SnapValue(r.bottom, m_nGridY);
}

// ---- the guide lines ----

int CMultiRectTracker::Resolve(int stored, LONG low, LONG high) {
  if (stored > 0) return stored;
  if (stored < 0) return static_cast<int>(high + stored);
  return static_cast<int>(low + (high - low) / 2);
}

int CMultiRectTracker::NearestLine(int coordinate, const std::vector<int>& lines, LONG low, LONG high) {
  int best = -1;
  int bestDistance = 10;
  for (int stored : lines) {
    const int at = Resolve(stored, low, high);
    const int distance = std::abs(at - coordinate);
    if (distance < bestDistance) {
      best = at;
      bestDistance = distance;
    }
  }
  return best >= 0 && bestDistance <= kSnapDistance ? best : -1;
}

// Returns an index rather than a position, because a drag has to change or erase the stored entry.
// Skipping stored zeros means a centre line can be neither grabbed nor given a sizing cursor.
int CMultiRectTracker::LineAt(int coordinate, const std::vector<int>& lines, LONG low, LONG high) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] != 0 && std::abs(Resolve(lines[i], low, high) - coordinate) < 2) return static_cast<int>(i);
  return -1;
}

// Without a usable window the result is an empty rectangle, which AdjustRect takes as a sign not
// to confine the move.
CRect CMultiRectTracker::ReferenceClient() const {
  CRect client(0, 0, 0, 0);
  if (m_pRefWnd && m_pRefWnd->GetSafeHwnd()) m_pRefWnd->GetClientRect(&client);
  return client;
}

void CMultiRectTracker::SnapToGuideLines(CRect& r) const {
  if (!m_bGuideLinesShown) return;
  r.NormalizeRect();
  const CRect c = ReferenceClient();
  auto vertical = [&](LONG x) { return NearestLine(static_cast<int>(x), m_arrVLines, c.left, c.right); };
  auto horizontal = [&](LONG y) { return NearestLine(static_cast<int>(y), m_arrHLines, c.top, c.bottom); };
  if (m_nHitCode == hitMiddle) {
    const int width = r.Width();
    const int height = r.Height();
    // The left edge has priority and the right edge is tried only when the left finds no line; the
    // other edge follows to keep the width. With a line at 200, a rectangle from 150 to 195
    // becomes 155 to 200. Top and bottom work the same way.
    if (const int x = vertical(r.left); x > 0) r.left = x, r.right = x + width;
    else if (const int xr = vertical(r.right); xr > 0) r.right = xr, r.left = xr - width;
    if (const int y = horizontal(r.top); y > 0) r.top = y, r.bottom = y + height;
    else if (const int yb = horizontal(r.bottom); yb > 0) r.bottom = yb, r.top = yb - height;
    return;
  }
  const Edges e = EdgesOf(m_nHitCode);
  auto take = [](LONG& edge, int line) {
    if (line > 0) edge = line;
  };
  if (e.left) take(r.left, vertical(r.left));
  if (e.right) take(r.right, vertical(r.right));
  if (e.top) take(r.top, horizontal(r.top));
  if (e.bottom) take(r.bottom, horizontal(r.bottom));
}

// The grid comes first so that a guide line has the last word: with spacing 8 and a line at 100, a
// left edge at 103 goes to 96 and then to 100.
CRect CMultiRectTracker::Snapped(const CRect& rect) const {
  CRect r = rect;
  r.NormalizeRect();
  const CRect before = r;
  if (m_bGridShown) SnapToGrid(r);
  SnapToGuideLines(r);
  // A resize that snapping would take below the least size keeps the edges the pointer gave.
  if (m_nHitCode != hitMiddle) {
    // Width and height are checked separately, so a snap that fails in one direction is undone
    // there and kept in the other.
    if (r.Width() < m_sizeMin.cx) r.left = before.left, r.right = before.right;
    if (r.Height() < m_sizeMin.cy) r.top = before.top, r.bottom = before.bottom;
  }
  return r;
}

void CMultiRectTracker::Load(const char* path) {
  RemoveAll();
  LoadGuideLines(path);
}

void CMultiRectTracker::RemoveAll() {
  m_arrVLines.clear();
  m_arrHLines.clear();
}

// The table is indexed by GuideLineKind, so its order must match that enum. Values of 4 and -4
// place a line four pixels from the near or far edge, 0 in the middle; an unknown kind is ignored.
void CMultiRectTracker::Insert(int kind) {
  static const struct {
    bool vertical;
    int stored;
  } kinds[] = {{true, 0}, {true, 4}, {true, -4}, {false, 0}, {false, 4}, {false, -4}};
  if (kind < 0 || kind >= static_cast<int>(std::size(kinds))) return;
  (kinds[kind].vertical ? m_arrVLines : m_arrHLines).push_back(kinds[kind].stored);
}

// Adds to the lists already held; Load is the variant that empties them first. The result 1 means
// that a root was found, even if it held no lines.
int CMultiRectTracker::LoadGuideLines(const char* path) {
  CXMLParser parser;
  if (!path || !*path || !parser.Open(path)) return 0;
  const orvex::XmlNode root = parser.GetRoot();
  if (root.IsNull()) return 0;
  ReadLines(root, "VLines", "x", m_arrVLines);
  ReadLines(root, "HLines", "y", m_arrHLines);
  return 1;
}

// Writes the stored signed values, not resolved positions, so a line measured from the right or
// bottom stays so after loading. `ok` stands after each write, so writing goes on after a failure
// while the result stays 0.
int CMultiRectTracker::SaveGuideLines(CFile& file, int indent) {
  BOOL ok = CXMLData::WriteString(file, "<GuideLines>\r\n", indent);
  auto list = [&](const char* name, const char* attribute, const std::vector<int>& lines) {
    ok = CXMLData::WriteString(file, CString::Formatted("<%s>\r\n", name), indent + 1) && ok;
    for (int stored : lines)
      ok = CXMLData::WriteString(file, CString::Formatted("<pos %s = \"%d\" />\r\n", attribute, stored), indent + 2) && ok;
    ok = CXMLData::WriteString(file, CString::Formatted("</%s>\r\n", name), indent + 1) && ok;
  };
  list("VLines", "x", m_arrVLines);
  list("HLines", "y", m_arrHLines);
  ok = CXMLData::WriteString(file, "</GuideLines>\r\n", indent) && ok;
  return ok ? 1 : 0;
}

int CMultiRectTracker::SaveAs() {
  CString path;
  if (!design_files::AskSavePath(orvex::path::Join(m_strUserData, "Template/GuideLines"), m_pRefWnd, path)) return 0;
  CSaveFile file;
  if (!design_files::Begin(file, path)) return 0;
  SaveGuideLines(file, 0);
  return design_files::Finish(file) ? 1 : 0;
}

// Tests vertical lines first, as DragGuideLine does, so where two lines cross the cursor matches
// the line a press would grab.
int CMultiRectTracker::SetGuideLineCursor(const CRect& client, CWnd* wnd) const {
  if (!m_bGuideLinesShown || !wnd || !wnd->GetSafeHwnd()) return 0;
  CPoint point;
  ::GetCursorPos(&point);
  wnd->ScreenToClient(&point);
  LPCSTR cursor = nullptr;
  if (LineAt(point.x, m_arrVLines, client.left, client.right) >= 0) cursor = IDC_SIZEWE;
  else if (LineAt(point.y, m_arrHLines, client.top, client.bottom) >= 0) cursor = IDC_SIZENS;
  if (!cursor) return 0;
  ::SetCursor(::LoadCursor(nullptr, cursor));
  return 1;
}

// Tracks the line as a one-pixel-wide rectangle, then erases, changes or copies its stored entry.
// Setting a drag index before Track sends the base's drawing calls to DrawGuideLineDrag. Ctrl is
// read once at the start for grid snapping, Shift at the end for copying.
int CMultiRectTracker::DragGuideLine(CWnd* wnd) {
  if (!m_bGuideLinesShown || !wnd || !wnd->GetSafeHwnd()) return 0;
  CPoint point;
  ::GetCursorPos(&point);
  wnd->ScreenToClient(&point);
  CRect client;
  wnd->GetClientRect(&client);
  m_bSnapGrid = Held(VK_CONTROL) ? 1 : 0;
  m_nDragVLine = LineAt(point.x, m_arrVLines, client.left, client.right);
  if (m_nDragVLine < 0) m_nDragHLine = LineAt(point.y, m_arrHLines, client.top, client.bottom);
  if (m_nDragVLine < 0 && m_nDragHLine < 0) return 0;
  const bool vertical = m_nDragVLine >= 0;
  std::vector<int>& lines = vertical ? m_arrVLines : m_arrHLines;
  const int index = vertical ? m_nDragVLine : m_nDragHLine;
  const int stored = lines[index];
  if (vertical) {
    const int x = Resolve(stored, client.left, client.right);
    m_rect.SetRect(x, client.top, x + 1, client.bottom);
  } else {
    const int y = Resolve(stored, client.top, client.bottom);
    m_rect.SetRect(client.left, y, client.right, y + 1);
  }
  m_rectStart = m_rect;
  m_rectDragClient = client;
  const int hitCode = m_nHitCode;
  const UINT style = m_nStyle;
  // SnapToGrid reads the hit code, and a line must be shifted as a whole instead of having an edge
  // resized.
  m_nHitCode = hitMiddle;
  // The line is grabbed anywhere along it: no handles.
  m_nStyle = dottedLine;
  Track(wnd, point, FALSE, wnd);
  m_nStyle = style;
  CRect r = m_rect;
  // The drag drawing snaps only its own copy, so the final rectangle has to be snapped again here.
  if (m_bSnapGrid) SnapToGrid(r);
  // With a client width of 400, a vertical line let go at -11 or at 410 is removed, while one at
  // -10 survives and is stored as 1.
  const bool gone = vertical ? (r.left < client.left - kRemoveBeyond || r.right > client.right + kRemoveBeyond)
                             : (r.top < client.top - kRemoveBeyond || r.bottom > client.bottom + kRemoveBeyond);
  if (gone) {
    lines.erase(lines.begin() + index);
  } else if (r != m_rectStart || Held(VK_SHIFT)) {
    // A line keeps its anchoring: one from the right (bottom) stays negative, one from the left
    // (top) positive, whatever side of the edge it was let go on (0 would make it the middle).
    int value = vertical ? (stored < 0 ? r.left - client.right : r.left) : (stored < 0 ? r.top - client.bottom : r.top);
    value = stored < 0 ? std::min(value, -1) : std::max(value, 1);
    if (Held(VK_SHIFT)) lines.push_back(value);
    else lines[index] = value;
  }
  // Both indices must return to -1, or later selection drags would be drawn as guide-line drags
  // and AdjustRect would skip them.
  m_nDragVLine = m_nDragHLine = -1;
  m_nHitCode = hitCode;
  wnd->Invalidate(TRUE);
  return 1;
}

// Stretches the line over the client area, whatever the pointer does along it, and shows the
// position in the form it is stored: at 380 in a width of 400, a right-anchored line reads -20.
void CMultiRectTracker::DrawGuideLineDrag(const RECT* rect, CWnd* clipTo, CDC* dc, CWnd* wnd) {
  CRect r = *rect;
  r.NormalizeRect();
  if (m_bSnapGrid) SnapToGrid(r);
  const CRect& c = m_rectDragClient;
  const bool vertical = m_nDragVLine >= 0;
  if (vertical) r.top = c.top, r.bottom = c.bottom;
  else r.left = c.left, r.right = c.right;
  CRectTracker::DrawTrackerRect(&r, clipTo, dc, wnd);
  const std::vector<int>& lines = vertical ? m_arrVLines : m_arrHLines;
  const int stored = lines[vertical ? m_nDragVLine : m_nDragHLine];
  if (vertical) {
    ShowStatus(stored < 0 ? CString::Formatted("Right : %d", static_cast<int>(r.left - c.right))
                          : CString::Formatted("Left : %d", static_cast<int>(r.left)),
               true);
  } else {
    ShowStatus(stored < 0 ? CString::Formatted("Bottom : %d", static_cast<int>(r.top - c.bottom))
                          : CString::Formatted("Top : %d", static_cast<int>(r.top)),
               false);
  }
}

// ---- tracking the selection ----

void CMultiRectTracker::AdjustRect(int handle, RECT* rect) {
  // Only a move of the selection is confined; resizing, rubber bands and guide lines pass
  // unchanged, and a line has to leave the window to be removed.
  if (handle != hitMiddle || !m_pSelection || IsRubberBand() || m_nDragVLine >= 0 || m_nDragHLine >= 0) return;
  const CRect c = ReferenceClient();
  if (c.IsRectEmpty()) return;
  *rect = KeepCornerIn(CRect(*rect), c);
}

CRect CMultiRectTracker::KeepCornerIn(CRect rect, const CRect& area) {
  // An empty area would give std::clamp an upper bound below its lower one, which is undefined.
  if (area.IsRectEmpty()) return rect;
  // The far edge is exclusive, hence the minus one: in an area from 0 to 400, a left of 420
  // becomes 399 and the width is kept.
  const int dx = std::clamp<LONG>(rect.left, area.left, area.right - 1) - rect.left;
  const int dy = std::clamp<LONG>(rect.top, area.top, area.bottom - 1) - rect.top;
  rect.OffsetRect(dx, dy);
  return rect;
}

void CMultiRectTracker::DrawSelectionFrames(const CRect& snapped, CSize border, CDC* dc) {
  // Applies the tracked rectangle's edge changes since the start to a control's own rectangle. If
  // the tracked left and right both grow by 6, each frame shifts by 6; if only the right does,
  // each frame widens by 6.
  auto moved = [&](CCtrlBase* control, const CRect& to) {
    CRect r;
    control->GetGrapRect(&r);
    r.left += to.left - m_rectStart.left;
    r.top += to.top - m_rectStart.top;
    r.right += to.right - m_rectStart.right;
    r.bottom += to.bottom - m_rectStart.bottom;
    return r;
  };
  for (CCtrlBase* control : *m_pSelection) {
    const CRect now = moved(control, snapped);
    // The previous frame is rebuilt from the last snapped rectangle so that it can be replaced; on
    // the final erase no new frame is passed.
    if (m_bDrawn) {
      const CRect last = moved(control, m_rectLastSnapped);
      DrawDragFrame(dc, m_bFinalErase ? nullptr : &now, border, &last, m_sizeLastBorder);
    } else if (!m_bFinalErase) {
      DrawDragFrame(dc, &now, border, nullptr, CSize(0, 0));
    }
  }
}

void CMultiRectTracker::DrawTrackerRect(const RECT* rect, CWnd* clipTo, CDC* dc, CWnd* wnd) {
  if (m_nDragVLine >= 0 || m_nDragHLine >= 0) {
    DrawGuideLineDrag(rect, clipTo, dc, wnd);
    return;
  }
  if (!m_pSelection || IsRubberBand()) {
    CRectTracker::DrawTrackerRect(rect, clipTo, dc, wnd);
    return;
  }
  // An empty last rectangle and zero size mark a new drag, so no frame from an earlier one may be
  // passed as the previous frame.
  if (!m_bErase && !m_bFinalErase && m_rectLast.IsRectEmpty() && m_sizeLast == CSize(0, 0)) m_bDrawn = FALSE;
  // Storing the snapped rectangle in the tracker makes the drag's result agree with the frames on
  // screen.
  m_rect = Snapped(m_rect);
  CRect snapped = Snapped(CRect(*rect));
  if (clipTo && wnd && clipTo != wnd)
    ::MapWindowPoints(wnd->m_hWnd, clipTo->m_hWnd, reinterpret_cast<POINT*>(&snapped), 2);
  CSize border(0, 0);
  if (!m_bFinalErase) {
    const int size = (m_nStyle & hatchedBorder) ? std::max(1, GetHandleSize(&snapped) - 1) : 2;
    border = CSize(size, size);
  }
  // The base's intermediate erase calls draw nothing here, because the next draw replaces the old
  // frames itself.
  if (m_bFinalErase || !m_bErase) {
    DrawSelectionFrames(snapped, border, dc);
    m_bDrawn = !m_bFinalErase;
  }
  CLog::SetStatusBar(CString::Formatted("Left : %d, Top : %d, Width : %d, Height %d", static_cast<int>(snapped.left),
                                        static_cast<int>(snapped.top), snapped.Width(), snapped.Height()));
  m_rectLastSnapped = snapped;
  m_sizeLastBorder = border;
  // The base's record of what it drew, so that a new drag starts from nothing.
  m_rectLast = snapped;
  m_sizeLast = border;
}

// ---- drawing ----

void CMultiRectTracker::DrawGrid(CDC* dc, const CRect& rect) const {
  if (!dc) return;
  // A spacing of 0 would never advance these loops, so the dots need both spacings above 1.
  if (m_bGridShown && m_nGridX > 1 && m_nGridY > 1)
    for (LONG y = rect.top; y < rect.bottom; y += m_nGridY)
      for (LONG x = rect.left; x < rect.right; x += m_nGridX) dc->SetPixelV(x, y, kGridDot);
  if (!m_bGuideLinesShown) return;
  CPen pen(PS_SOLID, 1, kGuideLine);
  CPen* old = dc->SelectObject(&pen);
  for (int stored : m_arrVLines) {
    const int x = Resolve(stored, rect.left, rect.right);
    dc->MoveTo(x, rect.top);
    dc->LineTo(x, rect.bottom);
  }
  for (int stored : m_arrHLines) {
    const int y = Resolve(stored, rect.top, rect.bottom);
    dc->MoveTo(rect.left, y);
    dc->LineTo(rect.right, y);
  }
  // The old pen goes back before `pen` is destroyed at the end of the scope, as a GDI pen must not
  // be deleted while selected.
  dc->SelectObject(old);
}

// The tree view's painting: dotted lines, expand buttons, images, labels with selection, drop
// target and focus, and custom-drawn colours.
#include <algorithm>
#include <cstdint>

#include "platform/imagelist.h"
#include "treeview_control.h"

namespace orvex::controls {

namespace {
constexpr int kLabelPad = 2;
constexpr int kButtonHalf = 4;  // the button is 9 pixels square

void Fill(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = ::CreateSolidBrush(color);
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
}

// Every other pixel in the line colour, the rest in the background: the classic dotted line.
HBRUSH DotBrush(COLORREF line, COLORREF back) {
  // COLORREF keeps red in the low byte, while a 32-bit bitmap pixel keeps blue there, so the two
  // swap places: pure red goes in as 0x0000FF and comes out as 0xFF0000.
  auto packed = [](COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
  std::uint32_t pixels[64];
  // Row plus column decides the colour: pixels 0 and 9 get the line colour, 1 and 8 the
  // background. This checkerboard makes a one-pixel line dotted whether it runs across or down.
  for (int i = 0; i < 64; ++i) pixels[i] = ((i / 8 + i % 8) & 1) ? packed(back) : packed(line);
  HBITMAP bitmap = ::CreateBitmap(8, 8, 1, 32, pixels);
  HBRUSH brush = ::CreatePatternBrush(bitmap);
  ::DeleteObject(bitmap);
  // The brush doesn't need the bitmap once it is created. The caller owns the brush; Paint makes
  // one per pass and deletes it after the rows.
  return brush;
}
}  // namespace

// Built from the control's font on first use and then kept in m_bold. A later change of m_font
// doesn't reach it until m_bold is cleared.
HFONT TreeViewControl::BoldFont() {
  if (m_bold) return m_bold;
  LOGFONT lf{};
  ::GetObject(FontOr(m_font), sizeof(lf), &lf);
  lf.lfWeight = FW_BOLD;
  m_bold = ::CreateFontIndirect(&lf);
  return m_bold;
}

LRESULT TreeViewControl::OnPaint(WPARAM wParam, LPARAM) {
  PaintTarget target(m_hwnd, wParam);
  Paint(target.dc());
  return 0;
}

// Fills the background, asks the parent how to go on, draws rows from m_top down to the client's
// bottom edge, then reports the end. A notification runs the parent's code, so m_dead is tested
// before members are used again.
void TreeViewControl::Paint(HDC dc) {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  COLORREF bk = ColorOr(m_bk, COLOR_WINDOW);
  Fill(dc, client, bk);
  HGDIOBJ oldFont = ::SelectObject(dc, FontOr(m_font));
  ::SetBkMode(dc, TRANSPARENT);
  NMTVCUSTOMDRAW cd{};
  cd.nmcd.dwDrawStage = CDDS_PREPAINT;
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = client;
  // The reply steers the whole pass: CDRF_SKIPDEFAULT leaves only the filled background, and the
  // same flags go to PaintRow, which asks about an item only under CDRF_NOTIFYITEMDRAW.
  LRESULT notify = SendNotify(m_hwnd, nullptr, NM_CUSTOMDRAW, &cd.nmcd.hdr);
  if (m_dead) return;
  if (!(notify & CDRF_SKIPDEFAULT)) {
    HBRUSH dots = DotBrush(ColorOr(m_line, COLOR_GRAYTEXT), bk);
    RECT clip;
    ::GetClipBox(dc, &clip);
    int count = static_cast<int>(Rows().size());
    for (int r = m_top; r < count && !m_dead; ++r) {
      int top = RowTop(r);
      if (top >= client.bottom) break;
      // A row can be several item heights tall. With a top of 40, an item height of 16 and
      // integral 2 it ends at 72, so it is skipped when the clip begins at 72 or lower.
      if (top + ItemHeight() * Rows()[static_cast<size_t>(r)]->integral <= clip.top) continue;
      PaintRow(dc, r, static_cast<DWORD>(notify), dots);
      if (m_rowsDirty) break;  // the parent changed the tree while painting; a repaint follows
    }
    ::DeleteObject(dots);
  }
  if ((notify & CDRF_NOTIFYPOSTPAINT) && !m_dead) {
    cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
    SendNotify(m_hwnd, nullptr, NM_CUSTOMDRAW, &cd.nmcd.hdr);
  }
  ::SelectObject(dc, oldFont);
}

// Draws the node's own vertical piece and its branch to the right, then the lines of ancestors
// that merely pass through this row.
void TreeViewControl::PaintLines(HDC dc, const Parts& p, Node* node, HBRUSH dots) {
  bool rootLines = (Style() & TVS_LINESATROOT) != 0;
  int indent = Indent();
  int mid = p.row.top + ItemHeight() / 2;
  auto vertical = [&](int x, int from, int to) {
    RECT r{x, from, x + 1, to};
    if (to > from) ::FillRect(dc, &r, dots);
  };
  if (p.level > 0 || rootLines) {
    // Only the first top-level node has nothing above it, so its line starts at the middle. A last
    // sibling's line stops there: in a row from 20 to 36 with an item height of 16 it covers 20 to
    // 29.
    bool above = node->prev || node->parent != &m_root;
    vertical(p.buttonX, above ? p.row.top : mid, node->next ? p.row.bottom : mid + 1);
    RECT across{p.buttonX, mid, std::max<LONG>(p.buttonX + 1, p.state.left - 1), mid + 1};
    ::FillRect(dc, &across, dots);
  }
  int level = p.level;
  // An ancestor with a later sibling needs its line carried through this row, one indent further
  // left for each level up. For a node at level 3, the parent's line is at buttonX - indent and
  // the grandparent's at buttonX - 2 * indent.
  for (Node* a = node->parent; a && a != &m_root; a = a->parent) {
    --level;
    if (a->next && (level > 0 || rootLines)) vertical(p.buttonX - (p.level - level) * indent, p.row.top, p.row.bottom);
  }
}

void TreeViewControl::PaintButton(HDC dc, int x, int y, bool expanded) {
  RECT box{x - kButtonHalf, y - kButtonHalf, x + kButtonHalf + 1, y + kButtonHalf + 1};
  // The filled box hides the dotted lines beneath it, so the button has to come after PaintLines.
  Fill(dc, box, ::GetSysColor(COLOR_WINDOW));
  ::FrameRect(dc, &box, ::GetSysColorBrush(COLOR_BTNSHADOW));
  HBRUSH sign = ::GetSysColorBrush(COLOR_WINDOWTEXT);
  RECT minus{x - 2, y, x + 3, y + 1};
  ::FillRect(dc, &minus, sign);
  if (expanded) return;
  RECT plus{x, y - 2, x + 1, y + 3};
  ::FillRect(dc, &plus, sign);
}

// Draws from back to front. The node's id is kept because calls that reach the parent may delete
// the node; the id is looked up in m_nodes before the pointer is used again. Lines and button come
// before the item's notification, so skipping the default drawing doesn't remove them.
void TreeViewControl::PaintRow(HDC dc, int row, DWORD notify, HBRUSH dots) {
  Node* node = Rows()[static_cast<size_t>(row)];
  std::uint32_t id = node->id;
  Parts p = PartsOf(row);
  DWORD style = Style();
  if (style & TVS_HASLINES) PaintLines(dc, p, node, dots);
  bool buttonShown = (style & TVS_HASBUTTONS) && (p.level > 0 || (style & TVS_LINESATROOT));
  if (buttonShown && HasChildren(node)) PaintButton(dc, p.buttonX, p.row.top + ItemHeight() / 2, IsExpanded(node));
  if (m_dead || !m_nodes.count(id)) return;

  // While something is a drop target, only it shows as selected.
  bool selected = (node->state & TVIS_SELECTED) != 0;
  // Without focus a selected row shows only under TVS_SHOWSELALWAYS, and then in the button-face
  // colour, because active is false.
  bool drawSelected = node == m_drop || (selected && !m_drop && (m_hasFocus || (style & TVS_SHOWSELALWAYS)));
  bool active = m_hasFocus || node == m_drop;
  COLORREF bk = ColorOr(m_bk, COLOR_WINDOW);
  NMTVCUSTOMDRAW cd{};
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = p.row;
  cd.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(HandleOf(node));
  cd.nmcd.uItemState = (drawSelected ? CDIS_SELECTED : 0) | (node == m_caret && m_hasFocus ? CDIS_FOCUS : 0) |
                       (node == m_hot ? CDIS_HOT : 0);
  cd.nmcd.lItemlParam = node->param;
  cd.iLevel = p.level;
  // These two colours are proposals: the parent may overwrite them in cd, and the drawing below
  // reads them back from there.
  cd.clrText = drawSelected ? ::GetSysColor(active ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT) : ColorOr(m_text, COLOR_WINDOWTEXT);
  cd.clrTextBk = drawSelected ? ::GetSysColor(active ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : bk;
  LRESULT itemNotify = 0;
  // Saved before the bold font is selected and the parent is called, so that RestoreDC undoes
  // both.
  int saved = ::SaveDC(dc);
  if (node->state & TVIS_BOLD) ::SelectObject(dc, BoldFont());
  if (notify & CDRF_NOTIFYITEMDRAW) {
    cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    itemNotify = SendNotify(m_hwnd, nullptr, NM_CUSTOMDRAW, &cd.nmcd.hdr);
    if (m_dead || !m_nodes.count(id) || (itemNotify & CDRF_SKIPDEFAULT)) {
      if (!m_dead) ::RestoreDC(dc, saved);
      return;
    }
  }
  if (StateImages() && p.state.right > p.state.left) {
    int cy = 0;
    ImageList_GetIconSize(StateImages(), nullptr, &cy);
    // The state image's index sits in bits 12 to 15 of the state: 0x2000 gives image 2.
    ImageList_Draw(StateImages(), static_cast<int>((node->state & TVIS_STATEIMAGEMASK) >> 12), dc, p.state.left,
                   p.row.top + (ItemHeight() - cy) / 2, ILD_TRANSPARENT);
  }
  if (NormalImages()) {
    // Takes selected, not drawSelected, so the selected item keeps its selected image while
    // another row is the drop target.
    int image = ImageOf(node, selected);
    if (m_dead || !m_nodes.count(id)) return;
    int cy = 0;
    ImageList_GetIconSize(NormalImages(), nullptr, &cy);
    UINT look = ILD_TRANSPARENT | (node == m_drop ? ILD_SELECTED : 0) | ((node->state & TVIS_CUT) ? ILD_BLEND50 : 0);
    if (image >= 0) ImageList_Draw(NormalImages(), image, dc, p.icon.left, p.row.top + (ItemHeight() - cy) / 2, look);
  }
  RECT label = p.label;
  if (style & TVS_FULLROWSELECT) label.right = std::max(label.right, p.row.right);
  // An unselected row with an unchanged background needs no fill, since Paint has already laid
  // that colour down.
  if (drawSelected || cd.clrTextBk != bk) Fill(dc, label, cd.clrTextBk);
  std::string text = TextOf(node);
  if (m_dead || !m_nodes.count(id)) return;
  // One item height only, so the text of a taller row stays in its first line.
  RECT textRect{p.label.left + kLabelPad, p.row.top, p.label.right, p.row.top + ItemHeight()};
  bool hot = node == m_hot && (style & TVS_TRACKSELECT);
  ::SetTextColor(dc, hot && !drawSelected ? ::GetSysColor(COLOR_HOTLIGHT) : cd.clrText);
  ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &textRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (hot) {
    RECT underline{textRect.left, textRect.bottom - 3, p.label.right - kLabelPad, textRect.bottom - 2};
    Fill(dc, underline, ::GetSysColor(drawSelected ? COLOR_HIGHLIGHTTEXT : COLOR_HOTLIGHT));
  }
  if (node == m_caret && m_hasFocus && !m_drop) ::DrawFocusRect(dc, &label);
  ::RestoreDC(dc, saved);
  if (itemNotify & CDRF_NOTIFYPOSTPAINT) {
    // Sent after RestoreDC, so the parent gets the device context without the row's font and text
    // colour.
    cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
    SendNotify(m_hwnd, nullptr, NM_CUSTOMDRAW, &cd.nmcd.hdr);
  }
}

}  // namespace orvex::controls

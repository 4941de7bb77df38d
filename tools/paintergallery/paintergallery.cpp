// Draws the painter's controls -- buttons, edits, spin buttons, combos, checks, radios, panels and
// tabs -- in their normal, hot, pressed, focused, checked and disabled states, once per theme, and
// saves the picture as PNG. Each control is drawn the way its control calls the painter, with the
// theme's colours, in its own client coordinates (a viewport origin per cell).
#include <cstdio>
#include <functional>
#include <memory>

#include "Brushwright.h"
#include "DrawHelpers.h"
#include "FontRes.h"
#include "ResourceFactory.h"
#include "platform/gdi.h"
#include "platform/surface.h"
#include "platform/usage.h"

namespace {

// Sizes in pixels. A control of 104 by 26 in a cell of 120 by 44 leaves margins of 8 at the sides
// and 9 above and below.
constexpr int kLabelWidth = 96;
constexpr int kCellWidth = 120;
constexpr int kCellHeight = 44;
constexpr int kTitleHeight = 34;
constexpr int kHeaderHeight = 22;
constexpr int kControlWidth = 104;
constexpr int kControlHeight = 26;

// Theme colour numbers.
enum Colour {
  kControlBack = 0, kControlText = 1, kFormBack = 2, kButtonFace = 3, kButtonText = 4, kButtonBorder = 5,
  kLabelText = 7, kBorder = 8, kSelectedTabBack = 9, kSelectedTabText = 10, kFrameLine = 11,
  kHeadingBack = 12, kHeadingText = 13, kDisabledText = 36,
};
COLORREF Theme(int id) { return CResourceFactory::GetColor(id); }

// The order is shared by kStateNames, kFlags, the states column of kRows and the kinds in Panel,
// which are all indexed by it. A new state goes before kStateCount and needs an entry in each of
// them.
enum State { kNormal, kHot, kPressed, kFocused, kChecked, kDisabled, kStateCount };
const char* const kStateNames[kStateCount] = {"Normal", "Hot", "Pressed", "Focused", "Checked", "Disabled"};
// Disabled has no flag of its own here: it goes to the painter as normal, and the drawing methods
// show it through other colours.
constexpr int kFlags[kStateCount] = {BWS_NORMAL, BWS_HOT, BWS_PRESSED, BWS_FOCUSED, BWS_CHECKED, BWS_NORMAL};

constexpr int kText = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
constexpr int kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

// Draws the table of controls and states for the theme that is current at the time. The painter,
// DC and fonts are borrowed and must outlive their use. SetFonts has to come before DrawTheme,
// since the font pointers start as null and Write dereferences them.
class CGallery {
 public:
  CGallery(IBrushwright* painter, CDC* dc) : m_painter(painter), m_dc(dc) {}

  // One theme block at y; returns its height.
  int DrawTheme(const char* title, int y, int width) {
    // Eight rows make 34 + 22 + 352 + 10 = 418. The caller adds this to y to place the next block.
    int height = kTitleHeight + kHeaderHeight + kRowCount * kCellHeight + 10;
    CRect block(0, y, width, y + height);
    m_dc->FillSolidRect(block, Theme(kFormBack));
    CRect titleRect(12, y, width, y + kTitleHeight);
    Write(titleRect, title, kText, Theme(kHeadingText), m_title);

    // The right edge is where the last column ends: with a width of 824 it is 816, which is 96 + 6
    // * 120.
    CRect header(kLabelWidth, y + kTitleHeight, width - 8, y + kTitleHeight + kHeaderHeight);
    m_painter->DrawRoundHead(m_dc, header, Theme(kHeadingBack), 3);
    for (int s = 0; s < kStateCount; ++s) {
      CRect cell(kLabelWidth + s * kCellWidth, header.top, kLabelWidth + (s + 1) * kCellWidth, header.bottom);
      Write(cell, kStateNames[s], kCentred, Theme(kHeadingText), m_bold);
    }
    for (int row = 0; row < kRowCount; ++row) {
      int top = y + kTitleHeight + kHeaderHeight + row * kCellHeight;
      CRect label(12, top, kLabelWidth, top + kCellHeight);
      Write(label, kRows[row].name, kText, Theme(kLabelText), m_bold);
      for (int s = 0; s < kStateCount; ++s) DrawCell(row, static_cast<State>(s), kLabelWidth + s * kCellWidth, top);
    }
    return height;
  }

  void SetFonts(CFontRes* normal, CFontRes* bold, CFontRes* title) {
    m_normal = normal;
    m_bold = bold;
    m_title = title;
  }

 private:
  using Draw = void (CGallery::*)(State, CRect&);
  // One line of the picture. The drawing methods share one signature, so that a row can hold a
  // pointer to its own and DrawCell can call it without knowing the control.
  struct Row {
    const char* name;
    Draw draw;
    bool states[kStateCount];  // the states this control shows
  };
  static const Row kRows[];
  // Defined after kRows outside the class, because the length of the array is not known before its
  // initialiser.
  static const int kRowCount;

  // Moves the origin to the control's corner, so that the methods draw from 0,0. For the hot
  // button, x is 96 + 120 = 216 and the origin lands at 224; in the first block its y is 56 + 9 =
  // 65.
  void DrawCell(int row, State state, int x, int y) {
    const Row& r = kRows[row];
    // Controls draw in their own client coordinates.
    CPoint old = m_dc->SetViewportOrg(x + (kCellWidth - kControlWidth) / 2, y + (kCellHeight - kControlHeight) / 2);
    CRect client(0, 0, kControlWidth, kControlHeight);
    // A state the control does not have gets a dash, faded by mixing the disabled text colour with
    // the background.
    if (r.states[state])
      (this->*r.draw)(state, client);
    else
      Write(client, "-", kCentred, CDrawHelpers::MixColor(Theme(kDisabledText), Theme(kFormBack)), m_normal);
    // Row labels and headings are placed in surface coordinates, so the origin must be back before
    // the next of them is drawn.
    m_dc->SetViewportOrg(old);
  }

  // Selects font and colour for one text and puts the old ones back. This matters for the fonts:
  // main destroys them after each theme, and they must not still be selected then. The rectangle
  // is a copy, so the caller's stays as it was whatever the painter does with its pointer.
  void Write(RECT rect, const char* text, int format, COLORREF color, CFontRes* font, int flags = 0) {
    HGDIOBJ oldFont = m_dc->SelectObject(static_cast<HGDIOBJ>(static_cast<HFONT>(*font)));
    COLORREF oldColor = m_dc->SetTextColor(color);
    m_painter->DrawTextTransparent(m_dc, &rect, text, format, flags);
    m_dc->SetTextColor(oldColor);
    m_dc->SelectObject(oldFont);
  }

  COLORREF TextFor(State state, int enabledColour) { return Theme(state == kDisabled ? kDisabledText : enabledColour); }

  void Button(State state, CRect& client) {
    m_painter->DrawButton(m_dc, client, Theme(kButtonFace), Theme(kButtonBorder), Theme(kFormBack), kFlags[state]);
    // The button's text gets the state flags as well; the other texts in the gallery are written
    // with 0.
    Write(client, "Order", kCentred, TextFor(state, kButtonText), m_normal, kFlags[state]);
  }

  void Edit(State state, CRect& client) {
    COLORREF back = Theme(state == kDisabled ? kFormBack : kControlBack);
    m_painter->DrawEdit(m_dc, client, back, Theme(kBorder), Theme(kFormBack), kFlags[state]);
    CRect text(client);
    text.DeflateRect(6, 0);
    Write(text, "1,234,500", DT_RIGHT | DT_VCENTER | DT_SINGLELINE, TextFor(state, kControlText), m_normal);
    // The caret is drawn by hand, as there is no real edit window. The text is right-aligned, so
    // the bar goes at its right edge: x 98, from y 6, 14 high.
    if (state == kFocused) m_dc->FillSolidRect(text.right, 6, 1, client.Height() - 12, Theme(kControlText));
  }

  // A spin edit: an edit with the up and down buttons at its right; the state is the up button's.
  void Spin(State state, CRect& client) {
    // The last 17 pixels belong to the buttons: the edit covers 0 to 87, the up button the top 13
    // rows beside it.
    CRect edit(client.left, client.top, client.right - 17, client.bottom);
    COLORREF back = Theme(state == kDisabled ? kFormBack : kControlBack);
    m_painter->DrawEdit(m_dc, edit, back, Theme(kBorder), Theme(kFormBack), 0);
    edit.DeflateRect(6, 0);
    Write(edit, "15", DT_RIGHT | DT_VCENTER | DT_SINGLELINE, TextFor(state, kControlText), m_normal);
    COLORREF arrows = TextFor(state, kButtonText);
    CRect up(client.right - 17, client.top, client.right, client.top + client.Height() / 2);
    // Starts where the up button ends, so an odd height leaves no gap between the two.
    CRect down(up.left, up.bottom, up.right, client.bottom);
    m_painter->DrawSpinButton(m_dc, up, 1, Theme(kButtonFace), arrows, Theme(kFormBack), kFlags[state]);
    // Drawn with flags of 0 so that it stays at rest while the up button shows the state; only the
    // arrow colour follows the disabled state on both.
    m_painter->DrawSpinButton(m_dc, down, 0, Theme(kButtonFace), arrows, Theme(kFormBack), 0);
  }

  void Combo(State state, CRect& client) {
    COLORREF border = Theme(state == kDisabled ? kDisabledText : kButtonBorder);
    m_painter->DrawCombo(m_dc, client, Theme(kControlBack), border, Theme(kFormBack), kFlags[state]);
    // The text stops 22 pixels short of the right edge, to keep clear of the drop button. Unlike
    // the edit, a disabled combo keeps its normal background.
    CRect text(client.left + 6, client.top, client.right - 22, client.bottom);
    Write(text, "KOSPI 200", kText, TextFor(state, kControlText), m_normal);
  }

  void Check(State state, CRect& client) {
    COLORREF border = Theme(state == kDisabled ? kDisabledText : kBorder);
    m_painter->DrawCheck(m_dc, client, Theme(kButtonFace), border, Theme(kFormBack), kFlags[state]);
    Label(state, CRect(18, 0, client.right, client.bottom), "Confirm");
  }

  void Radio(State state, CRect& client) {
    // A square of 13 pixels around the middle: in a height of 26 it runs from y 7 to 20.
    CRect dot(2, client.Height() / 2 - 6, 15, client.Height() / 2 + 7);
    // The disabled dot is drawn with the same arguments as the normal one, so only the label's
    // colour tells the two apart.
    m_painter->DrawRadio(m_dc, dot, 0, 0, Theme(kFormBack), kFlags[state]);
    Label(state, CRect(18, 0, client.right, client.bottom), "Market");
  }

  // The label of a check or radio, with the focus rectangle the control draws around it.
  void Label(State state, CRect area, const char* text) {
    // The frame has a fixed width of 62 and is not measured from the text, so a longer label would
    // run out of it. The text starts 3 pixels inside the frame.
    CRect frame(area.left, area.top + 3, area.left + 62, area.bottom - 3);
    if (state == kFocused) m_dc->DrawFocusRect(frame);
    area.left += 3;
    Write(area, text, kText, TextFor(state, kLabelText), m_normal);
  }

  // Panels have no states: the row shows the border kinds a panel hands to the painter.
  void Panel(State state, CRect& client) {
    struct Kind {
      const char* name;
      int edge;
    };
    static const Kind kinds[kStateCount] = {{"Raised", BDR_RAISEDOUTER}, {"Sunken", BDR_SUNKENOUTER},
                                            {"Edge raised", EDGE_RAISED}, {"Edge sunken", EDGE_SUNKEN},
                                            {"Etched", EDGE_ETCHED},       {"Bump", EDGE_BUMP}};
    // The state serves merely as an index here: the Hot column shows "Sunken", for example. That
    // is why the panel's row in kRows has all its states on.
    m_painter->DrawPanel(m_dc, client, Theme(kFormBack), Theme(kFrameLine), kinds[state].edge);
    Write(client, kinds[state].name, kCentred, Theme(kLabelText), m_normal);
  }

  // A tab row as the tab control draws it: a rounded strip in the frame colour, the selected
  // tab as a block in the tab colour, other tabs as their labels alone.
  void Tab(State state, CRect& client) {
    CRect row(client.left, client.top + 2, client.right, client.bottom);
    m_dc->FillSolidRect(row, Theme(kFormBack));
    m_painter->DrawRoundHead(m_dc, row, Theme(kFrameLine), 0);
    // A focused tab is by nature the selected one, so both states draw the block.
    bool selected = state == kChecked || state == kFocused;
    CRect tab(row.left + 4, row.top + 2, row.left + 56, row.bottom);
    CRect other(tab.right + 2, tab.top, row.right - 2, row.bottom);
    if (selected) {
      m_painter->DrawTab(m_dc, tab, Theme(kSelectedTabBack), Theme(kFrameLine), Theme(kFormBack), 0x80);
      // The texts have no vertical centring, so the top of the rectangle sets their height. Here
      // it is 4 + 4 = 8; the unselected tab gets 4 + 1 + 3 = 8 and the other label 4 + 4 = 8,
      // which keeps the three on one line.
      tab.top += 4;
      Write(tab, "Chart", DT_CENTER | DT_SINGLELINE, Theme(kSelectedTabText), m_bold);
      if (state == kFocused) {
        // Measured from the top already moved for the text: 8 - 3 = 5, one pixel below the upper
        // edge of the block.
        CRect focus(tab.left + 2, tab.top - 3, tab.right - 2, tab.bottom);
        m_dc->DrawFocusRect(focus);
      }
    } else {
      tab.DeflateRect(1, 1);
      tab.top += 3;
      Write(tab, "Chart", DT_CENTER | DT_SINGLELINE, Theme(kHeadingText), m_normal);
    }
    other.top += 4;
    Write(other, "Order", DT_CENTER | DT_SINGLELINE, Theme(kHeadingText), m_normal);
  }

  IBrushwright* m_painter;
  CDC* m_dc;
  CFontRes* m_normal = nullptr;
  CFontRes* m_bold = nullptr;
  CFontRes* m_title = nullptr;
};

// The flags follow the order of State: normal, hot, pressed, focused, checked, disabled. The rows
// appear in the picture in this order.
const CGallery::Row CGallery::kRows[] = {
    {"Button", &CGallery::Button, {true, true, true, true, false, true}},
    {"Edit", &CGallery::Edit, {true, false, false, true, false, true}},
    {"Spin buttons", &CGallery::Spin, {true, true, true, true, false, true}},
    {"Combo", &CGallery::Combo, {true, true, true, true, false, true}},
    {"Check", &CGallery::Check, {true, false, false, true, true, true}},
    {"Radio", &CGallery::Radio, {true, false, false, true, true, true}},
    {"Panel", &CGallery::Panel, {true, true, true, true, true, true}},
    {"Tab", &CGallery::Tab, {true, false, false, true, true, false}},
};
const int CGallery::kRowCount = sizeof(kRows) / sizeof(kRows[0]);

}  // namespace

int main(int argc, char** argv) {
  orvex::AnswerHelp(argc, argv,
                    "usage: paintergallery [OUT.png]\n"
                    "Draws the painter's controls in each of their states, once per theme, and saves the\n"
                    "picture (default paintergallery.png).");
  const char* out = argc > 1 ? argv[1] : "paintergallery.png";
  struct ThemeBlock {
    const char* set;
    const char* title;
  };
  const ThemeBlock themes[] = {{"Resource", "Classic theme"}, {"Resource1", "Night theme"}};
  const int width = kLabelWidth + kStateCount * kCellWidth + 8;
  // Must give the same height as DrawTheme returns. The 8 stands for the number of rows in kRows,
  // which is private to the gallery, so a new row needs a change here too or the second block runs
  // off the surface.
  const int blockHeight = kTitleHeight + kHeaderHeight + 8 * kCellHeight + 10;
  // Room for the two themes, one above the other: 824 by 836.
  CSurface surface(width, blockHeight * 2);
  CDC dc;
  dc.Attach(CreateSurfaceDC(&surface, POINT{0, 0}, nullptr));

  // The painter goes back through DestroyBrushwright, the partner of the function that made it,
  // and not through delete. It is declared before the gallery, which borrows it.
  std::unique_ptr<IBrushwright, void (*)(IBrushwright*)> painter(CreateBrushwright(), DestroyBrushwright);
  if (!painter) {
    std::fprintf(stderr, "paintergallery: no painter\n");
    return 1;
  }
  CGallery gallery(painter.get(), &dc);
  int y = 0;
  for (const ThemeBlock& theme : themes) {
    // The theme is switched before the fonts are loaded and the block is drawn, because Theme asks
    // for its colours at the moment of drawing.
    CResourceFactory::OnThemeChange(theme.set);
    CFontRes normal, bold, big;
    normal.FromID(0);
    bold.FromID(1);
    big.FromID(2);
    // The fonts live for one pass of the loop, so the gallery needs the new pointers before it
    // draws again.
    gallery.SetFonts(&normal, &bold, &big);
    y += gallery.DrawTheme(theme.title, y, width);
  }
  // The DC is let go once drawing is over, before the surface beneath it is saved.
  dc.DeleteDC();
  if (!surface.SavePng(out)) {
    std::fprintf(stderr, "paintergallery: cannot write %s\n", out);
    return 1;
  }
  std::printf("%s\n", out);
  return 0;
}

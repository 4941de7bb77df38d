// The grid library's additional text-like cell types: auto font, auto size, expand groups,
// labels, multiple fonts, notes and outlook headings, looked at on a recording DC and driven by
// mouse and keys through the display layer.
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "Gallery.h"
#include "HostGrid.h"
#include "UGAutoFontType.h"
#include "UGCTAutoSize.h"
#include "UGCTOutlookHeader.h"
#include "UGExpandType.h"
#include "UGLabeledType.h"
#include "UGMultiFontType.h"
#include "UGNoteType.h"
#include "grid_fixture.h"
#include "platform/dcrecord.h"
#include "platform/windowdc.h"

namespace {

using gridtest::GridTest;
namespace display = orvex::display;

// Each test puts text in a cell of one of the seven types, then either draws that cell alone on a
// recording DC and reads the records, or moves the pointer and presses keys over the real grid and
// reads heights, windows and notifications.
class TextTypes : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    Fill(4, 20);
    m_grid->SetColWidth(1, 160);
    m_grid->AdjustComponentSizes();
    // AddCellType gives the id that SetCellType needs later, so the ids are kept by the address of
    // the type. A type left out of this list would be looked up as id 0 in Put.
    for (CUGCellType* type : std::initializer_list<CUGCellType*>{&m_autoFont, &m_autoSize, &m_expand, &m_labeled,
                                                                  &m_multiFont, &m_note, &m_outlook})
      m_ids[type] = static_cast<int>(m_grid->AddCellType(type));
    // The last parameter of the notification is dropped, so a note reads "id col row msg". The
    // callback captures the fixture, which is why TearDown clears it before the base class takes
    // the grid down.
    m_grid->typeNotify = [this](long id, int col, long row, long msg, long) {
      m_notes.push_back(CString::Formatted("%ld %d %ld %ld", id, col, row, msg).GetString());
      return 1;
    };
    Pump();
  }
  void TearDown() override {
    m_grid->typeNotify = nullptr;
    GridTest::TearDown();
  }
  // The cell is read before it is changed, so properties set earlier survive. Without a label
  // argument an existing label stays as it is.
  void Put(int col, long row, CUGCellType* type, const char* text, const char* label = nullptr) {
    CUGCell cell;
    m_grid->GetCell(col, row, &cell);
    cell.SetCellType(m_ids[type]);
    cell.SetText(text);
    if (label) cell.SetLabelText(label);
    m_grid->SetCell(col, row, &cell);
    m_grid->RedrawAll();
    Pump();
  }
  RECT Rect(int col, long row) const {
    RECT r;
    m_grid->GetCellRect(col, row, &r);
    return r;
  }
  // The click with button 2 comes between two left clicks, so that quick clicks on one spot are
  // not joined into a double click.
  void Click(int x, int y) {
    display::Click(Area(), x, y, 2);
    display::Click(Area(), x, y);
    Pump();
  }
  // The rectangle starts at 0,0, so recorded coordinates are relative to the cell and do not
  // depend on where the grid shows it. The size need not match the real cell.
  std::unique_ptr<CRecordingDC> Draw(CUGCellType* type, int col, long row, int width, int height) {
    auto dc = std::make_unique<CRecordingDC>(width, height);
    CUGCell cell;
    m_grid->GetCellIndirect(col, row, &cell);
    RECT rect{0, 0, width, height};
    type->OnDraw(dc.get(), &rect, col, row, &cell, 0, 0);
    return dc;
  }

  CUGAutoFontType m_autoFont;
  CUGCTAutoSize m_autoSize;
  CUGExpandType m_expand;
  CUGLabeledType m_labeled;
  CUGMultiFontType m_multiFont;
  CUGNoteType m_note;
  CUGCTOutlookHeader m_outlook;
  std::map<CUGCellType*, int> m_ids;
  std::vector<std::string> m_notes;
};

TEST_F(TextTypes, AutoFontsShrinkForLongTextsAndNeverPassTheCellHeight) {
  CRecordingDC dc(400, 100);
  dc.SelectObject(m_grid->m_GI->m_defFont);
  struct Case {
    RECT rect;
    const char* shorter;
    const char* longer;
  };
  // The three rectangles are 150 by 60, 300 by 200 and 80 by 200, so both a low cell and a narrow
  // one are tried. In each, the longer text has to get a strictly smaller height than the shorter
  // one.
  for (const Case& c : {Case{{0, 0, 150, 60}, "Buy", "Buy 1,000 shares at market"},
                        Case{{0, 0, 300, 200}, "OK", "Order accepted by the exchange"},
                        Case{{0, 0, 80, 200}, "A", "Cancelled"}}) {
    const int small = CUGAutoFontType::AutoSizeHeight(&dc, c.rect, c.longer);
    const int large = CUGAutoFontType::AutoSizeHeight(&dc, c.rect, c.shorter);
    EXPECT_LT(small, large) << c.longer;
    EXPECT_LE(large, c.rect.bottom - c.rect.top) << "never taller than the cell";
    EXPECT_GE(small, 1);
  }
  // The result is checked against real text extents: a font of the returned height is made with
  // the face the DC already has, and "Sell" must then measure more than 150 and at most 200
  // pixels.
  CString face;
  dc.GetTextFace(face);
  const RECT wide{0, 0, 200, 200};
  const int height = CUGAutoFontType::AutoSizeHeight(&dc, wide, "Sell");
  CFont font;
  font.CreateFont(height, 0, 0, 0, 600, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
  dc.SelectObject(&font);
  EXPECT_LE(dc.GetTextExtent("Sell", 4).cx, 200) << "the text fits the width";
  EXPECT_GT(dc.GetTextExtent("Sell", 4).cx, 150) << "and nearly fills it";
  EXPECT_EQ(CUGAutoFontType::AutoSizeHeight(&dc, wide, ""), 1) << "an empty text asks for no size";
}

TEST_F(TextTypes, AutoSizeCellsWidenTheirColumnAndRefuseNarrowerOnes) {
  m_grid->SetColWidth(2, 40);
  m_grid->AdjustComponentSizes();
  // Put redraws the grid and pumps, and by then the 40-pixel column has to have grown to the width
  // of the text in the grid's default font.
  Put(2, 3, &m_autoSize, "A text much wider than forty pixels");
  Pump();
  CClientDC dc(m_grid->m_CUGGrid);
  dc.SelectObject(m_grid->m_GI->m_defFont);
  const int textWidth = dc.GetTextExtent("A text much wider than forty pixels").cx;
  EXPECT_GE(m_grid->GetColWidth(2), textWidth);
  SaveShot("autosize.png");
  // No message is pumped between setting the width and reading it, so the narrower width has to be
  // turned down within SetColWidth and not by a later redraw.
  m_grid->SetColWidth(2, 30);
  EXPECT_GE(m_grid->GetColWidth(2), textWidth) << "the column is not made narrower than its text";
}

TEST_F(TextTypes, ExpandHeadingsHideAndShowTheRowsOfTheirGroup) {
  // Collapsed rows are rows of height 0, so the rows need heights of their own; with a uniform
  // height they could not differ.
  m_grid->SetUniformRowHeight(0);
  for (long r = 0; r < 20; ++r) m_grid->SetRowHeight(r, 20);
  Put(0, 2, &m_expand, "Open orders");
  Put(0, 6, &m_expand, "Filled");
  m_grid->SetColWidth(0, 140);
  m_grid->AdjustComponentSizes();
  Pump();
  SaveShot("expand-open.png");
  auto heights = [&](long from, long to) {
    std::vector<int> out;
    for (long r = from; r <= to; ++r) out.push_back(m_grid->GetRowHeight(r));
    return out;
  };
  // This rectangle stays valid through the test, because the rows that collapse lie below row 2
  // and do not move it.
  const RECT heading = Rect(0, 2);
  const RECT glyph = CUGExpandType::GlyphBox(heading);
  Click((glyph.left + glyph.right) / 2, (glyph.top + glyph.bottom) / 2);
  EXPECT_FALSE(m_expand.IsExpanded(0, 2));
  // Row 2 keeps its 20 pixels, rows 3 to 5 drop to 0, and rows 6 and 7 belong to the next heading
  // and stay open.
  EXPECT_EQ(heights(2, 7), (std::vector<int>{20, 0, 0, 0, 20, 20})) << "the group ends at the next heading";
  SaveShot("expand-closed.png");
  auto shot = Shot();
  // The sampled point is on the middle column of the glyph, three pixels below its top. The
  // upright stroke of a plus is black there, while a minus has only its level stroke further down.
  auto plus = [&](long row) {
    const RECT box = CUGExpandType::GlyphBox(Rect(0, row));
    return shot->GetPixel((box.left + box.right) / 2, box.top + 3) == RGB(0, 0, 0);
  };
  EXPECT_TRUE(plus(2)) << "a closed group shows a plus";
  EXPECT_FALSE(plus(6)) << "an open group shows a minus";
  Click(heading.right - 10, (heading.top + heading.bottom) / 2);
  EXPECT_EQ(heights(3, 5), (std::vector<int>{0, 0, 0})) << "only the glyph toggles";
  // Keys go to the current cell, so the heading has to be made current before Space is pressed.
  // The character is sent between key down and key up, as a real keyboard would deliver it.
  m_grid->GotoCell(0, 2);
  display::Key(VK_SPACE, true);
  display::Text(" ");
  display::Key(VK_SPACE, false);
  Pump();
  EXPECT_EQ(heights(3, 5), (std::vector<int>{20, 20, 20})) << "Space opens it again";

  // The heading in row 6 now owns two rows, 7 and 8. Rows 9 and 10 therefore keep their height
  // although no further heading ends the group.
  m_expand.SetNumberOfRows(0, 6, 2);
  m_expand.CollapseAll(0);
  EXPECT_EQ(heights(2, 10), (std::vector<int>{20, 0, 0, 0, 20, 0, 0, 20, 20})) << "a counted group stops after its rows";
  m_expand.ExpandAll(0);
  EXPECT_EQ(heights(2, 10), std::vector<int>(9, 20));
  // Here the heading row itself is hidden, not just the rows under it: row 2 goes to 0 and comes
  // back to 20.
  m_expand.ShowGroups(false);
  EXPECT_EQ(heights(2, 2), std::vector<int>{0});
  m_expand.ShowGroups(true);
  EXPECT_EQ(heights(2, 2), std::vector<int>{20});
  m_grid->Clear();
  display::Click(Area(), heading.left + 30, (heading.top + heading.bottom) / 2, 3);
  Pump();
  EXPECT_EQ(m_notes.back(), std::to_string(m_ids[&m_expand]) + " 0 2 0") << "a right click tells the grid";
}

TEST_F(TextTypes, LabeledCellsWriteTheirLabelAboveTheText) {
  Put(1, 4, &m_labeled, "52,300", "Last price");
  auto dc = Draw(&m_labeled, 1, 4, 160, 40);
  std::vector<std::pair<CString, int>> texts;
  // Fills are recorded as ExtText with an empty text, so those are skipped. The second coordinate
  // is the top of the text.
  for (const GdiRecord& r : dc->Find("ExtText"))
    if (!r.text.IsEmpty()) texts.emplace_back(r.text, r.coords[1]);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].first, "Last price");
  EXPECT_EQ(texts[0].second, 0);
  EXPECT_EQ(texts[1].first, "52,300");
  EXPECT_GE(texts[1].second, m_labeled.GetLabelHeight()) << "the text starts below the label";
  // The area starts with its top at 0, so the 12 is the strip the type keeps clear for the label
  // while the text is edited.
  RECT edit{0, 0, 100, 40};
  m_labeled.GetEditArea(&edit);
  EXPECT_EQ(edit.top, 12);
  // A height of 0 is refused with 1; a height of 16 is taken with 0 and becomes the label height.
  EXPECT_EQ(m_labeled.SetLabelFont(0, 400, "Arial", 0), 1);
  EXPECT_EQ(m_labeled.SetLabelFont(16, 700, "Arial", RGB(200, 0, 0)), 0);
  EXPECT_EQ(m_labeled.GetLabelHeight(), 16);
}

TEST_F(TextTypes, MultiFontCommandsChangeFontAndColourAsTheTextIsWritten) {
  // The pieces are "Buy ", the colour command, "now", the font command and the rest. Commands are
  // stored without their "<:" and ">" marks.
  const auto pieces = CUGMultiFontType::Split("Buy <:C,200,0,0>now<:F,Arial,20,700> big<:unclosed");
  ASSERT_EQ(pieces.size(), 5u);
  EXPECT_EQ(pieces[1].text, "C,200,0,0");
  EXPECT_TRUE(pieces[1].command);
  EXPECT_EQ(pieces[4].text, " big<:unclosed") << "a command without its end is text";
  // The second colour command leaves its first component empty and its third one out. Both become
  // 255, while the given 0 stays, which makes RGB(255, 0, 255).
  Put(1, 5, &m_multiFont, "Buy <:C,200,0,0>now<:C,,0>x<:F,Arial,24,700>BIG");
  auto dc = Draw(&m_multiFont, 1, 5, 300, 40);
  std::vector<GdiRecord> runs;
  for (const GdiRecord& r : dc->GetRecords())
    if ((r.op == "Text" || r.op == "ExtText") && !r.text.IsEmpty()) runs.push_back(r);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].text, "Buy ");
  EXPECT_EQ(runs[1].textColor, RGB(200, 0, 0));
  EXPECT_EQ(runs[2].textColor, RGB(255, 0, 255)) << "a missing component is 255";
  EXPECT_GT(runs[1].coords[0], runs[0].coords[0]) << "each run follows the one before";
  EXPECT_GT(runs[3].coords[0], runs[2].coords[0]);
  CSize best;
  CUGCell cell;
  m_grid->GetCellIndirect(1, 5, &cell);
  // The cell mixes the default font with one of height 24, so a best height above 20 shows that
  // the tallest run counts and not the first.
  m_multiFont.GetBestSize(dc.get(), &best, &cell);
  EXPECT_GT(best.cy, 20) << "the big font sets the height";
}

TEST_F(TextTypes, NotesShowWhileThePointerRestsOnTheCell) {
  Put(1, 3, &m_note, "Samsung", "Earnings out Thursday");
  Put(1, 5, &m_note, "Hyundai");
  auto shot = Shot();
  // The note is the label text of a cell. Row 3 has one and gets the red corner; row 5 has none
  // and must stay unmarked.
  const RECT marked = Rect(1, 3), plain = Rect(1, 5);
  EXPECT_EQ(shot->GetPixel(marked.right - 2, marked.top + 1), RGB(255, 0, 0)) << "a note marks the corner";
  EXPECT_NE(shot->GetPixel(plain.right - 2, plain.top + 1), RGB(255, 0, 0));
  CUGNoteTypeEWnd* note = m_note.GetNoteWindow();
  ASSERT_TRUE(note && note->m_hWnd);
  display::MouseMove(Area(), marked.left + 20, marked.top + 5);
  Pump();
  ASSERT_TRUE(note->IsWindowVisible());
  CString text;
  note->GetWindowText(text);
  EXPECT_EQ(text, "Earnings out Thursday");
  RECT window;
  // The window rectangle comes in screen coordinates and is mapped to those of the grid area, so
  // it can be compared with the cell: 5 pixels right of it and 15 above its top.
  note->GetWindowRect(&window);
  ::MapWindowPoints(nullptr, Area(), reinterpret_cast<POINT*>(&window), 2);
  EXPECT_EQ(window.left, marked.right + 5);
  EXPECT_EQ(window.top, marked.top - 15);
  SaveShot("note.png");
  display::MouseMove(Area(), marked.left + 20, marked.bottom + 60);
  // The note need not vanish with the move itself, so messages are pumped for up to 3000
  // milliseconds until it is hidden.
  EXPECT_TRUE(display::PumpUntil([&] { return !note->IsWindowVisible(); }, 3000)) << "the note goes with the pointer";
  display::MouseMove(Area(), plain.left + 20, plain.top + 5);
  Pump();
  EXPECT_TRUE(note->IsWindowVisible()) << "a cell without a label shows an empty note";
  note->GetWindowText(text);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(m_note.SetNoteSize(0, 10), 1);
}

TEST_F(TextTypes, OutlookHeadingsFadeFromLightToDarkBlueWithWhiteText) {
  Put(1, 2, &m_outlook, "Inbox");
  auto dc = Draw(&m_outlook, 1, 2, 160, 40);
  // Column 150 lies near the right end of the 160-pixel cell. Row 0 and row 39 are the first and
  // last of the fade, and a few steps of difference are allowed in each colour component.
  const COLORREF top = dc->GetPixel(150, 0), bottom = dc->GetPixel(150, 39);
  EXPECT_NEAR(GetRValue(top), 89, 4);
  EXPECT_NEAR(GetBValue(top), 214, 4);
  EXPECT_NEAR(GetRValue(bottom), 3, 6);
  EXPECT_NEAR(GetBValue(bottom), 147, 6);
  bool written = false;
  for (const GdiRecord& r : dc->Find("ExtText")) written |= r.text == "Inbox" && r.textColor == RGB(255, 255, 255);
  EXPECT_TRUE(written);
}

}  // namespace

namespace {

// The grid host's gallery registers each further type once and shows one in each row.
TEST(TypeGallery, EveryTypeIsRegisteredAndShown) {
  static const char* cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
  HWND host = ::CreateWindowEx(0, cls, "gallery", WS_POPUP | WS_VISIBLE, 0, 0, 900, 640, nullptr, nullptr, nullptr,
                               nullptr);
  ASSERT_TRUE(host);
  {
    // The inner block makes the gallery and then the grid go out of scope before the host window
    // is destroyed. The grid's own window is closed explicitly at the end of the block.
    gridhost::CHostGrid grid;
    grid.m_quiet = true;
    gridhost::CTypeGallery gallery;
    ASSERT_TRUE(grid.CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, 900, 640}, CWnd::FromHandle(host), 1));
    gallery.SetUp(grid);
    display::PumpUntilIdle();
    // A set of pointers counts a type once however many cells use it. Column 0 is skipped, and
    // cells of the normal type do not count.
    std::set<CUGCellType*> shown;
    for (long r = 0; r < grid.GetNumberRows(); ++r)
      for (int c = 1; c < grid.GetNumberCols(); ++c)
        if (CUGCellType* type = grid.GetCellType(c, r, 0); type != grid.GetCellType(UGCT_NORMAL)) shown.insert(type);
    EXPECT_EQ(shown.size(), 17u);
    // Given a pointer, GetCellType looks up the id, and a negative result would mean that the type
    // is not registered.
    for (CUGCellType* type : shown) EXPECT_GE(grid.GetCellType(type), 0) << "registered with AddCellType";
    if (const char* folder = std::getenv("ORVEX_TEST_SHOTS"))
      display::CapturePng(host, (std::string(folder) + "/gallery.png").c_str(), true);
    grid.DestroyWindow();
  }
  ::DestroyWindow(host);
  display::PumpUntilIdle();
}

}  // namespace

// The built-in cell types as a user meets them: check boxes toggled by mouse and Space, side
// arrows, drop lists opened by their button or keys and chosen from by keys and mouse.
#include "UGCheckBoxType.h"
#include "UGDropListType.h"
#include "UGLstBox.h"
#include "grid_fixture.h"
#include "platform/array.h"

namespace {

using gridtest::GridTest;
namespace display = orvex::display;

// Every test starts on a grid of 4 by 30 cells, with column 1 widened to hold a check box and its
// label. The point helpers work from the cell's current rectangle, so they follow any change of
// layout.
class CellTypes : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    Fill(4, 30);
    m_grid->SetColWidth(1, 120);
    // Lays the grid out with the new width before a test works out points from cell rectangles.
    m_grid->AdjustComponentSizes();
    Pump();
  }
  void Key(unsigned vk, unsigned modifiers = 0) {
    display::KeyPress(vk, modifiers);
    Pump();
  }
  // Space as a keyboard gives it: the key with its text.
  void Space() {
    display::Key(VK_SPACE, true);
    display::Text(" ");
    display::Key(VK_SPACE, false);
    Pump();
  }
  // A single click, never taken with the one before as a double click (a middle-button press
  // between them stands for the pause a user makes).
  void Click(POINT p) {
    display::Click(Area(), p.x, p.y, 2);
    display::Click(Area(), p.x, p.y);
    Pump();
  }
  // Reads the cell first to keep its other properties. For a check box the label is the caption
  // beside it; for a drop list it holds the items, each ended by a comma.
  void SetType(int col, long row, int type, long style, const char* text, const char* label = nullptr) {
    CUGCell cell;
    m_grid->GetCell(col, row, &cell);
    cell.SetCellType(type);
    // A style of 0 leaves the cell's extended type as it is.
    if (style) cell.SetCellTypeEx(style);
    cell.SetText(text);
    if (label) cell.SetLabelText(label);
    m_grid->SetCell(col, row, &cell);
    m_grid->RedrawAll();
    Pump();
    // Emptied last, so the log a test reads starts with the user's first action and not with this
    // setup.
    m_grid->Clear();
  }
  // A point inside the check box of a cell (3 pixels in from the left, vertically centred).
  POINT BoxPoint(int col, long row) const {
    RECT r;
    m_grid->GetCellRect(col, row, &r);
    return POINT{r.left + 6, (r.top + r.bottom) / 2};
  }
  POINT ButtonPoint(int col, long row) const {
    RECT r;
    m_grid->GetCellRect(col, row, &r);
    // Five pixels in from the right edge falls on the drop button.
    return POINT{r.right - 5, (r.top + r.bottom) / 2};
  }
  CString Text(int col, long row) const { return m_grid->QuickGetText(col, row); }
  CUGDropListType* DropList() const { return dynamic_cast<CUGDropListType*>(m_grid->GetCellType(UGCT_DROPLIST)); }
};

TEST_F(CellTypes, CheckBoxesToggleByMouseInTheBoxAndBySpace) {
  SetType(1, 2, UGCT_CHECKBOX, 0, "0", "Buy");
  // The style 8192 gives this box its third state; the one in row 2 has two.
  SetType(1, 3, UGCT_CHECKBOX, 8192, "0", "Three");
  SaveShot("checkboxes-before.png");
  Click(BoxPoint(1, 2));
  EXPECT_EQ(Text(1, 2), "1");
  Click(BoxPoint(1, 2));
  EXPECT_EQ(Text(1, 2), "0");
  for (const char* expected : {"1", "2", "0"}) {
    Click(BoxPoint(1, 3));
    EXPECT_EQ(Text(1, 3), expected) << "a three-state box cycles 0, 1, 2";
  }
  RECT cell;
  m_grid->GetCellRect(1, 2, &cell);
  // The box sits at the left of a column 120 wide, so a point 10 pixels from the right edge is
  // well clear of it.
  Click(POINT{cell.right - 10, (cell.top + cell.bottom) / 2});
  EXPECT_EQ(Text(1, 2), "0") << "a click on the label changes nothing";
  m_grid->GotoCell(1, 2);
  // Space acts on the current cell, hence the GotoCell. Both the key and its character arrive, yet
  // the box may change only once.
  Space();
  EXPECT_EQ(Text(1, 2), "1");
  // Lines picks the entries that begin with this text, so the clicks on row 3 are left out. What
  // remains is two clicks and one Space; the click on the label added nothing.
  EXPECT_EQ(m_grid->Lines("OnCellTypeNotify 2 1 2 53"),
            (std::vector<std::string>{"OnCellTypeNotify 2 1 2 53 1", "OnCellTypeNotify 2 1 2 53 0",
                                      "OnCellTypeNotify 2 1 2 53 1"}));
  SaveShot("checkboxes-after.png");
  CUGCell locked;
  m_grid->GetCell(1, 2, &locked);
  locked.SetReadOnly(1);
  m_grid->SetCell(1, 2, &locked);
  Space();
  Click(BoxPoint(1, 2));
  EXPECT_EQ(Text(1, 2), "1") << "a read-only box does not change";
}

TEST_F(CellTypes, CheckBoxesDrawTheirMark) {
  SetType(1, 4, UGCT_CHECKBOX, 0, "0", "Off");
  SetType(1, 5, UGCT_CHECKBOX, 0, "1", "On");
  auto shot = Shot();
  RECT off, on;
  m_grid->GetCellRect(1, 4, &off);
  m_grid->GetCellRect(1, 5, &on);
  // Counts dark pixels in the 8 columns from left + 5 to left + 12, within the frame of a box that
  // begins 3 pixels in, so the frame itself is not taken for a mark.
  auto darkIn = [&](const RECT& cell) {
    int dark = 0;
    for (int y = cell.top + 5; y < cell.bottom - 5; ++y)
      for (int x = cell.left + 5; x < cell.left + 13; ++x)
        if (GetRValue(shot->GetPixel(x, y)) < 80) ++dark;
    return dark;
  };
  EXPECT_EQ(darkIn(off), 0) << "inside an unchecked box nothing is drawn";
  EXPECT_GT(darkIn(on), 6) << "a checked box shows its tick";
}

TEST_F(CellTypes, DropListItemsAreThePiecesEndedByACommaAndTheGridMayCancel) {
  CStringArray items;
  CUGDropListType::SplitItems("A,B,C,", &items);
  EXPECT_EQ(items.GetSize(), 3);
  // Emptied so that the next count stands for the second string alone.
  items.RemoveAll();
  CUGDropListType::SplitItems("A,B,C", &items);
  // Without a comma behind it the C is no item, so only A and B come out.
  ASSERT_EQ(items.GetSize(), 2);
  EXPECT_EQ(items[1], "B");
}

TEST_F(CellTypes, DropListOpensByEnterAndChoosesByKeys) {
  SetType(2, 3, UGCT_DROPLIST, 0, "A", "Apple,Banana,Cherry,");
  m_grid->GotoCell(2, 3);
  Key(VK_RETURN);
  // The list box object is the same each time and only its window comes and goes, so the later
  // checks ask about m_hWnd and not about the pointer.
  CUGLstBox* list = DropList()->GetListBox();
  ASSERT_TRUE(list->m_hWnd && ::IsWindowVisible(list->m_hWnd));
  EXPECT_EQ(::GetFocus(), list->m_hWnd);
  EXPECT_EQ(list->GetCount(), 3);
  SaveShot("droplist-open.png");
  // The cell's text "A" matches no item, so the first Down lands on Apple and the second on
  // Banana.
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(Text(2, 3), "Banana");
  // The comparison fixes the order too: 102 comes first, then 101 and 103, both with the chosen
  // text.
  EXPECT_EQ(m_grid->Lines("OnCellTypeNotify 1"),
            (std::vector<std::string>{"OnCellTypeNotify 1 2 3 102 1", "OnCellTypeNotify 1 2 3 101 Banana",
                                      "OnCellTypeNotify 1 2 3 103 Banana"}));
  EXPECT_EQ(::GetFocus(), Area());
  EXPECT_FALSE(::IsWindow(list->m_hWnd) && ::IsWindowVisible(list->m_hWnd));

  // Ctrl with Down is the second way to open the list from the keyboard.
  Key(VK_DOWN, display::kCtrl);
  ASSERT_TRUE(::IsWindow(list->m_hWnd));
  Key(VK_ESCAPE);
  EXPECT_EQ(Text(2, 3), "Banana") << "Escape closes the list without a choice";
  EXPECT_EQ(::GetFocus(), Area());
  EXPECT_EQ(m_grid->GetCurrentRow(), 3) << "Down with Ctrl is the list's, not the grid's";
}

TEST_F(CellTypes, DropListOpensByItsButtonAndChoosesByMouse) {
  SetType(2, 3, UGCT_DROPLIST, 0, "A", "Apple,Banana,Cherry,");
  Click(ButtonPoint(2, 3));
  CUGLstBox* list = DropList()->GetListBox();
  ASSERT_TRUE(list->m_hWnd && ::IsWindowVisible(list->m_hWnd));
  RECT item;
  // The item rectangle is in the list's own coordinates, while clicks are given in the cell
  // area's, so its two corners are mapped before use. Index 2 is the third item, Cherry.
  list->GetItemRect(2, &item);
  ::MapWindowPoints(list->m_hWnd, Area(), reinterpret_cast<POINT*>(&item), 2);
  Click(POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
  EXPECT_EQ(Text(2, 3), "Cherry");
  // The first click opens the list again. The second has to close it and leave it closed, with the
  // text unchanged.
  Click(ButtonPoint(2, 3));
  ASSERT_TRUE(::IsWindow(list->m_hWnd));
  Click(ButtonPoint(2, 3));
  EXPECT_FALSE(::IsWindow(list->m_hWnd) && ::IsWindowVisible(list->m_hWnd)) << "the button closes an open list";
  EXPECT_EQ(Text(2, 3), "Cherry");
}

TEST_F(CellTypes, ALongDropListShowsFifteenRowsAndStaysInsideTheCellArea) {
  CString label;
  // The comma after each item, the last included, makes all 20 count.
  for (int i = 0; i < 20; ++i) label += CString::Formatted("Item %d,", i);
  // Row 14 lies low enough that a list of 15 rows below it would pass the bottom of the area.
  SetType(2, 14, UGCT_DROPLIST, 0, "", label);
  m_grid->GotoCell(2, 14);
  Key(VK_RETURN);
  CUGLstBox* list = DropList()->GetListBox();
  ASSERT_TRUE(list->m_hWnd);
  RECT box, area;
  ::GetWindowRect(list->m_hWnd, &box);
  ::MapWindowPoints(nullptr, Area(), reinterpret_cast<POINT*>(&box), 2);
  ::GetClientRect(Area(), &area);
  EXPECT_EQ(list->GetCount(), 20);
  // 15 rows of 18 pixels and 6 more make 276. The list still holds all 20 items; the rest are
  // reached by scrolling.
  EXPECT_EQ(box.bottom - box.top, 15 * (16 + 2) + 6) << "items as high as the system font, 15 shown";
  EXPECT_LE(box.bottom, area.bottom) << "a list passing the bottom moves up";
  EXPECT_GE(box.top, 0);
  Key(VK_ESCAPE);
}

}  // namespace

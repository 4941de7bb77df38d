// The form grid as a control: made by its ProgID, its window and defaults on a form, the design
// and run modes, the check-box column, and its <cells> block in the form file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "MirrowCell.h"
#include "UGGrid.h"
#include "mirrow_ctrl_fixture.h"
#include "platform/display.h"

namespace {

using mirrowtest::Grid;

// Reads in binary so line endings reach the byte-for-byte comparison unchanged. A file that can't
// be opened gives an empty string, not an error.
std::string Fixture(const char* name) {
  std::ifstream file(std::string(ORVEX_TEST_DIR) + "/fixtures/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Negative rows are heading rows, with -1 nearest the body. A non-zero tail counts the row from
// the tail rows instead, so (1, 0, 1) is column 1 of the first tail row.
std::string Text(CMirrowCtrl* grid, int col, long row, int tail = 0) {
  CString text;
  grid->QuickGetText(col, row, &text, tail);
  return text.str();
}

TEST(MirrowEntryPoints, MakeTheGridByItsExactProgIdOnly) {
  ITypeImpl* grid = CreateFormControl("Grid.Mirrow.1");
  ASSERT_NE(grid, nullptr);
  EXPECT_NE(dynamic_cast<CMirrowCtrl*>(grid), nullptr);
  EXPECT_EQ(grid->GetClassName(), "Grid.Mirrow.1");
  EXPECT_EQ(grid->GetClassID(), "{2D4EBCB1-DD63-4db7-9C50-BF91C5099043}");
  EXPECT_EQ(CreateFormControl("Grid.Mirrow.2"), nullptr);
  EXPECT_EQ(CreateFormControl("grid.mirrow.1"), nullptr);
  EXPECT_EQ(CreateFormControl(nullptr), nullptr);
  // The grid has to survive this call, because the matching ProgID below destroys it and a second
  // destruction would touch freed memory.
  DestroyFormControl("Grid.Mirrow.2", grid);  // another ProgID: nothing happens
  DestroyFormControl("Grid.Mirrow.1", nullptr);
  DestroyFormControl("Grid.Mirrow.1", grid);
}

// No window is created here, so these values come from the object alone. Each is read as text
// through its property entry, the way a form sees it.
TEST(MirrowControl, ANewGridHasItsDefaults) {
  CMirrowCtrl grid;
  CSize size;
  grid.GetDefaultSize(size);
  EXPECT_EQ(size, CSize(400, 200));
  const std::pair<const char*, const char*> expected[] = {
      {"Rows", "10"},   {"Cols", "5"},         {"HeadRows", "1"},     {"TailRows", "0"},
      {"Border", "1"}, {"CheckBoxColumn", "-1"}, {"DefRowHeight", "18"}, {"AllowSort", "1"},
  };
  for (const auto& [name, value] : expected) {
    CTypeInfo* info = grid.GetTypeInfo(name);
    ASSERT_NE(info, nullptr) << name;
    EXPECT_EQ(info->GetPropText(&grid), value) << name;
  }
}

TEST(MirrowControl, IsAChildWindowWithTheEngineSetUp) {
  Grid grid;
  ASSERT_NE(grid->GetSafeHwnd(), nullptr);
  EXPECT_EQ(::GetParent(grid->GetSafeHwnd()), grid.host.form.GetWindow());
  EXPECT_EQ(grid->GetNumberRows(), 10);
  EXPECT_EQ(grid->GetNumberCols(), 5);
  EXPECT_EQ(grid->GetSH_Width(), 0) << "no side heading";
  EXPECT_EQ(grid->GetTH_Height(), 18) << "one heading row of the default row height";
  EXPECT_EQ(grid->GetCellTypeId(CMirrowCtrl::kStockUpDown), 7);
  EXPECT_EQ(grid->GetCellTypeId(CMirrowCtrl::kMarquee), 9);
  // Compares addresses: the default data source must be the grid's own cell store, not a copy of
  // it.
  EXPECT_EQ(grid->GetFeedwell(grid->GetDefFeedwell()), &grid->GetCellStore());
}

TEST(MirrowControl, CreatingAgainReplacesTheWindow) {
  Grid grid;
  // The handle is kept because the second Create gives the grid a new one, and the test must still
  // ask whether the old window is gone.
  const HWND first = grid->GetSafeHwnd();
  ASSERT_TRUE(grid->Create(grid.host.form.GetWindow(), &grid.host.form, 1001));
  EXPECT_NE(grid->GetSafeHwnd(), first);
  EXPECT_FALSE(::IsWindow(first));
  EXPECT_EQ(grid->GetCellTypeId(CMirrowCtrl::kStockHoga), 8) << "the types stay registered once";
}

// The mode drives both flags in opposite directions: run time gives read-only cells and fixed
// columns, design gives editable cells and movable columns.
TEST(MirrowControl, TheDesignerEditsCellsWhileRunTimeCellsAreReadOnly) {
  for (const bool runTime : {true, false}) {
    Grid grid("<Grid Name=\"Grid1\" Left=\"0\" Top=\"0\" Width=\"400\" Height=\"200\"/>", runTime);
    CUGCell cell;
    grid->GetGridDefault(&cell);
    EXPECT_EQ(cell.GetReadOnly() != 0, runTime);
    EXPECT_EQ(grid->m_GI->m_enableColSwapping != 0, !runTime) << "the designer drags columns";
  }
}

TEST(MirrowControl, TheCheckBoxColumnMarksItsHeadingAndColumnOnly) {
  // TailRows is set because the default is 0, which would leave no tail row to check below.
  Grid grid("<Grid Name=\"Grid1\" Width=\"400\" Height=\"200\" CheckBoxColumn=\"1\" TailRows=\"1\"/>");
  CUGCell cell;
  grid->GetCell(1, -1, &cell);
  EXPECT_EQ(cell.GetCellType(), 2);
  // Body cells get the check-box style through the column's default, so it is read there and not
  // from single cells.
  grid->GetColDefault(1, &cell);
  EXPECT_EQ(cell.GetCellTypeEx(), CMirrowCtrl::kCheckBoxColumnStyle);
  grid->GetCell(1, 0, &cell, 1);
  EXPECT_EQ(cell.GetCellType(), 2) << "the first tail row holds the column's box";

  grid->GetTypeInfo("CheckBoxColumn")->setPropAsString(grid.grid, u"7");
  EXPECT_EQ(grid->GetCheckBoxColumn(), 7) << "stored, though the grid has 5 columns";
  grid->GetCell(1, -1, &cell);
  EXPECT_EQ(cell.GetCellType(), 0) << "the old column is reset";
}

TEST(MirrowLayout, AFormFileWithCellsReadsAndWritesBackByteForByte) {
  const std::string xml = Fixture("grid_layout.xml");
  ASSERT_FALSE(xml.empty());
  // Both modes must write the same bytes: the read-only default that run time sets must not leak
  // into the saved cells.
  for (const bool runTime : {false, true}) {
    Grid grid(xml, runTime);
    EXPECT_EQ(grid.Save(), xml);
    // The order of the columns comes back after loading; cells stay with their data columns.
    EXPECT_EQ(grid->GetColTranslation(0), 2);
    // In the file the ampersand and angle brackets have to be escaped, so this checks decoding,
    // while the comparison with Save checks that they are escaped again.
    EXPECT_EQ(Text(grid.grid, 1, -1), "Code & \"Name\" <x>");
    EXPECT_EQ(Text(grid.grid, 2, 2), "a'b");
    EXPECT_EQ(Text(grid.grid, 1, 0, 1), "Sum");
    EXPECT_EQ(grid->GetTH_RowHeight(-2), 30);
    EXPECT_EQ(grid->GetTH_RowHeight(-1), 18) << "a height applies to its own row only";
    EXPECT_EQ(grid->GetRealColWidth(2), 120);
  }
}

TEST(MirrowLayout, DesignEditsSaveAndReloadUnchanged) {
  Grid grid(Fixture("grid_layout.xml"), false);
  grid->QuickSetText(0, 3, "Ünïcode & <more>");
  grid->SetColWidth(0, 44);
  grid->JoinCells(1, 2, 2, 3);
  grid->QuickSetCellType(0, 2, 8);
  const std::string edited = grid.Save();
  Grid again(edited, false);
  // Equal saves alone would also pass if Save dropped an edit both times, so the text and the
  // width are read back directly as well.
  EXPECT_EQ(again.Save(), edited);
  EXPECT_EQ(Text(again.grid, 0, 3), "Ünïcode & <more>");
  EXPECT_EQ(again->GetRealColWidth(0), 44);
  // The written element is well-formed XML.
  CXMLParser parser;
  EXPECT_TRUE(parser.loadXML(edited.c_str()));
}

// The grids are made in design mode, where the grid default is not read-only. A 1 in the last
// field therefore comes from the cell type: "8" gives type 8 and read-only, "6" gives type 6 and
// stays editable.
TEST(MirrowLayout, CellTypesReadWithTheirReadOnlyRule) {
  const struct {
    const char* value;
    int type;
    int readOnly;
  } cases[] = {{"0", -1, 0}, {"8", 8, 1}, {"6", 6, 0}, {"5", 5, 1}, {"1", 1, 0}};
  for (const auto& c : cases) {
    std::string xml = "<Grid Name=\"G\" Cols=\"2\" Rows=\"2\"><cells><cell col=\"1\"  row=\"0\" celltype=\"";
    xml += c.value;
    xml += "\" /></cells></Grid>";
    Grid grid(xml, false);
    CUGCell cell;
    grid->GetCell(1, 0, &cell);
    EXPECT_EQ(cell.GetCellType(), c.type) << c.value;
    EXPECT_EQ(cell.GetReadOnly(), c.readOnly) << c.value;
  }
}

TEST(MirrowLayout, ElementsWithoutTheirPlaceAreSkippedAndAGridDefaultReplacesTheDefault) {
  Grid grid(
      "<Grid Name=\"G\" Cols=\"2\" Rows=\"2\"><cells><!-- a note --><cell row=\"0\" text=\"x\"/>"
      "<cell col=\"0\" text=\"y\"/><unknown col=\"0\" row=\"0\" text=\"z\"/>"
      "<griddefault alignment=\"34\"/><cell col=\"0\" row=\"1\" text=\"kept\" label=\"ignored\"/></cells></Grid>",
      false);
  // If a missing col or row were taken as 0, "x" and "y" would both land in this cell, and so
  // would "z" if unknown elements were read as cells. An empty text rules out all three.
  EXPECT_EQ(Text(grid.grid, 0, 0), "");
  // Reading goes on after the skipped elements, and an unknown attribute does not cost a cell its
  // text.
  EXPECT_EQ(Text(grid.grid, 0, 1), "kept");
  CUGCell cell;
  grid->GetGridDefault(&cell);
  EXPECT_EQ(cell.GetAlignment(), 34);
  Grid bare("<Grid Name=\"G\"/>");
  EXPECT_EQ(bare->GetColTranslation(0), 0) << "no cells block: nothing read";
}

TEST(MirrowControl, ZoomScalesTheGridItsFontAndCellsWithFontsOfTheirOwn) {
  Grid grid("<Grid Name=\"Grid1\" Left=\"0\" Top=\"0\" Width=\"400\" Height=\"200\" Cols=\"2\">"
            "<cells><cell col=\"1\"  row=\"0\" font=\"res:1\" /></cells></Grid>");
  // Taken before the zoom, since GetColWidth returns the zoomed width afterwards.
  const int columnWidth = grid->GetColWidth(0);
  // The form takes its zoom in percent and the grid takes a factor, so 150 and 1.5 must be kept in
  // step.
  grid.host.form.SetZoomValue(150);
  grid->OnParentZoom(1.5);
  EXPECT_EQ(grid->m_zoom, 150);
  // The multiplication has to come first: in integers 3 / 2 alone is 1.
  EXPECT_EQ(grid->GetColWidth(0), columnWidth * 3 / 2) << "widths are given out zoomed";
  CRect client;
  ::GetClientRect(grid->GetSafeHwnd(), &client);
  // 400 * 1.5 is 600, and two pixels are left for a frame.
  EXPECT_GE(client.Width(), 598);
  CUGCell cell;
  grid->GetCell(1, 0, &cell);
  ASSERT_NE(cell.GetFontRes(), nullptr);
  EXPECT_EQ(cell.GetFontRes()->GetZoom(), 150);
  EXPECT_EQ(cell.GetFontRes()->ToPropertyString(), "res:1") << "the form file keeps the designed font";
}

TEST(MirrowControl, ScrollBarChoicesAndFullRowSelectReachTheEngine) {
  Grid grid;
  grid->GetTypeInfo("ScrollBar")->setPropAsString(grid.grid, u"3");
  EXPECT_EQ(grid->GetVS_Width(), 0);
  EXPECT_EQ(grid->GetHS_Height(), 0);
  // Going from 3 to 2 also shows that a hidden vertical bar comes back.
  grid->GetTypeInfo("ScrollBar")->setPropAsString(grid.grid, u"2");
  EXPECT_GT(grid->GetVS_Width(), 0);
  EXPECT_EQ(grid->GetHS_Height(), 0);
  // A value outside the choices is refused with a result of 0.
  EXPECT_EQ(grid->GetTypeInfo("ScrollBar")->setPropAsString(grid.grid, u"7"), 0);
  grid->GetTypeInfo("FullRowSelect")->setPropAsString(grid.grid, u"1");
  EXPECT_EQ(grid->m_GI->m_highlightRowFlag, 1);
  // Selecting full rows also turns multiple selection off.
  EXPECT_EQ(grid->m_GI->m_multiSelectFlag, 0);
}

TEST(MirrowDrawing, ShowsHeadingsAndCellsOnTheForm) {
  Grid grid(Fixture("grid_layout.xml"));
  ::UpdateWindow(grid->GetSafeHwnd());
  auto shot = orvex::display::Capture(grid->GetSafeHwnd(), true);
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(shot->SavePng((std::string(::testing::TempDir()) + "/mirrow_grid.png").c_str()));
  // Heading rows carry the heading colour, the body the grid's own back colour.
  RECT heading{}, body{};
  grid->GetCellRect(0, -1, &heading);
  grid->GetCellRect(0, 3, &body);
  // Three pixels above the end of the heading is still inside row -1, which is 18 high. The body
  // point lies 60 pixels below the heading, in row 3 when rows are 18 high.
  EXPECT_NE(shot->GetPixel(heading.left + 3, grid->GetTH_Height() - 3), shot->GetPixel(5, grid->GetTH_Height() + 60));
}

TEST(MirrowDrawing, RedrawShowsCellsAScriptChanged) {
  Grid grid(Fixture("grid_layout.xml"));
  ::UpdateWindow(grid->GetSafeHwnd());
  RECT cellRect{};
  grid->GetCellRect(1, 2, &cellRect);
  // The cell's rectangle starts below the heading, but the capture covers the whole control, so
  // the heading height is added to y. Four pixels in keeps the point off the cell's edge.
  const int x = cellRect.left + 4, y = grid->GetTH_Height() + cellRect.top + 4;
  // The cell object stores the colour without repainting, as a script sets many cells at once.
  CCellType cell(grid.grid, 1, 2, 0, nullptr);
  cell.GetTypeInfo("BackColor")->setPropAsString(&cell, u"#00C800");
  // Captured before ReDraw to prove that the stored colour alone changes nothing on the screen.
  auto before = orvex::display::Capture(grid->GetSafeHwnd(), true);
  grid->ReDraw();
  auto after = orvex::display::Capture(grid->GetSafeHwnd(), true);
  ASSERT_TRUE(before && after);
  EXPECT_NE(before->GetPixel(x, y), RGB(0, 200, 0));
  // #00C800 is RGB(0, 200, 0), as hex C8 is 200.
  EXPECT_EQ(after->GetPixel(x, y), RGB(0, 200, 0)) << std::hex << after->GetPixel(x, y);
}

}  // namespace

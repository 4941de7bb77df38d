// The grid library's additional cell types as their users meet them: pies, progress bars,
// radio groups, sliders, spin and ellipsis buttons, drawn on a recording DC for their numbers
// and driven by mouse and keys through the display layer.
#include <cmath>
#include <ctime>
#include <map>

#include "UGAdvProgressType.h"
#include "UGCTDropGrid.h"
#include "UGCTMail.h"
#include "UGCTMailSort.h"
#include "UGEdit.h"
#include "UGEllipsisType.h"
#include "UGPieChartType.h"
#include "UGProgressType.h"
#include "UGRadioType.h"
#include "UGSliderType.h"
#include "UGSpinButtonType.h"
#include "grid_fixture.h"
#include "platform/dcrecord.h"

namespace {

using gridtest::GridTest;
namespace display = orvex::display;

// Ten types are registered once per test. A test places cells with Put, then reads numbers and
// colours from Draw, or uses Click, Drag and Space and compares the cell text with the recorded
// notifications. Tests that need an owner with a will of its own set m_answer.
class MoreTypes : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    Fill(5, 20);
    m_grid->SetColWidth(1, 160);
    m_grid->SetColWidth(2, 200);
    m_grid->AdjustComponentSizes();
    for (CUGCellType* type : std::initializer_list<CUGCellType*>{&m_pie, &m_progress, &m_advProgress, &m_radio,
                                                                  &m_slider, &m_spin, &m_ellipsis, &m_dropGrid, &m_mail, &m_mailSort})
      m_ids[type] = static_cast<int>(m_grid->AddCellType(type));
    // Each notification is recorded before it is answered, so refused requests show up in m_notes
    // too. Without an m_answer every notification is accepted with 1.
    m_grid->typeNotify = [this](long id, int col, long row, long msg, long param) {
      m_notes.push_back(CString::Formatted("%ld %d %ld %ld %ld", id, col, row, msg, param).GetString());
      return m_answer ? m_answer(id, col, row, msg, param) : 1;
    };
    Pump();
  }
  void TearDown() override {
    // The callback captures the fixture and is cleared first, so nothing the base class does while
    // closing the grid can reach it.
    m_grid->typeNotify = nullptr;
    GridTest::TearDown();
  }
  int Id(CUGCellType* type) { return m_ids[type]; }
  // A style of 0 means "leave it alone", not "set it to 0": the cell is read back first, so a
  // style given by an earlier Put on the same cell remains.
  void Put(int col, long row, CUGCellType* type, const char* text, const char* label = nullptr, long style = 0) {
    CUGCell cell;
    m_grid->GetCell(col, row, &cell);
    cell.SetCellType(Id(type));
    cell.SetText(text);
    if (label) cell.SetLabelText(label);
    if (style) cell.SetCellTypeEx(style);
    m_grid->SetCell(col, row, &cell);
    m_grid->RedrawAll();
    Pump();
  }
  RECT Rect(int col, long row) const {
    RECT r;
    m_grid->GetCellRect(col, row, &r);
    return r;
  }
  CString Text(int col, long row) const { return m_grid->QuickGetText(col, row); }
  // A press and a release, never taken with the click before as a double click.
  void Click(int x, int y) {
    display::Click(Area(), x, y, 2);
    display::Click(Area(), x, y);
    Pump();
  }
  // The button 2 click keeps the press from counting as a double click. A stop halfway gives the
  // type a move between the press and the end point, as a hand would, and the release comes only
  // after the moves are handled.
  void Drag(POINT from, POINT to) {
    display::Click(Area(), from.x, from.y, 2);
    display::MouseButton(Area(), from.x, from.y, 1, true);
    Pump();
    display::MouseMove(Area(), (from.x + to.x) / 2, (from.y + to.y) / 2);
    display::MouseMove(Area(), to.x, to.y);
    Pump();
    display::MouseButton(Area(), to.x, to.y, 1, false);
    Pump();
  }
  // The character is sent between key down and key up, so a type may react to either the key or
  // the character.
  void Space() {
    display::Key(VK_SPACE, true);
    display::Text(" ");
    display::Key(VK_SPACE, false);
    Pump();
  }
  // The type's drawing of a cell on a recording DC of the cell's size.
  std::unique_ptr<CRecordingDC> Draw(CUGCellType* type, int col, long row, int width = 120, int height = 60) {
    auto dc = std::make_unique<CRecordingDC>(width, height);
    CUGCell cell;
    m_grid->GetCellIndirect(col, row, &cell);
    RECT rect{0, 0, width, height};
    type->OnDraw(dc.get(), &rect, col, row, &cell, 0, 0);
    return dc;
  }

  CUGPieChartType m_pie;
  CUGProgressType m_progress;
  CUGAdvProgressType m_advProgress;
  CUGRadioType m_radio;
  CUGSliderType m_slider;
  CUGSpinButtonType m_spin;
  CUGEllipsisType m_ellipsis;
  CUGCTDropGrid m_dropGrid;
  CUGCTMail m_mail;
  CUGCTMailSort m_mailSort;
  std::map<CUGCellType*, int> m_ids;
  std::vector<std::string> m_notes;
  // The return value is what the cell type gets back from the grid. The drop-down tests use it to
  // refuse an opening or a pick.
  std::function<int(long, int, long, long, long)> m_answer;
};

// The angle in whole degrees, counter-clockwise from three o'clock, of a point seen from a centre.
int Degrees(int x, int y, double cx, double cy) {
  // Screen rows grow downwards, so the vertical distance is negated. Adding 360 before the
  // remainder brings negative angles into 0 to 359: straight down is -90 and becomes 270, and a
  // full turn becomes 0.
  const double degrees = std::atan2(-(y - cy), x - cx) * 180 / 3.14159265358979;
  return static_cast<int>(std::lround(degrees + 360)) % 360;
}

// The first text written on a recording DC (fills are written as empty texts).
CString Written(const CRecordingDC& dc) {
  for (const GdiRecord& record : dc.Find("ExtText"))
    if (!record.text.IsEmpty()) return record.text;
  return "";
}

TEST_F(MoreTypes, PieSlicesShareTheCircleAsTheBlockSharesItsSum) {
  struct Case {
    std::vector<const char*> values;
    std::vector<std::pair<int, int>> slices;  // start and end, an end of 360 read as 0
  };
  // The values 1, 1, 2 add up to 4, so they take 90, 90 and 180 degrees. A zero value draws no
  // slice, a sum of zero draws no pie, and a single value fills the circle, so its start and end
  // are both read as 0.
  const Case cases[] = {
      {{"1", "1", "2"}, {{0, 90}, {90, 180}, {180, 0}}},
      {{"0", "0", "0"}, {}},
      {{"1", "0", "3"}, {{0, 90}, {90, 0}}},
      {{"3", "3", "3"}, {{0, 120}, {120, 240}, {240, 0}}},
      {{"5", "", ""}, {{0, 0}}},
  };
  for (const Case& c : cases) {
    for (long r = 0; r < 3; ++r) {
      m_grid->QuickSetText(4, r, c.values[r]);
      m_grid->QuickSetHBackColor(4, r, RGB(40 * r, 100, 200));
    }
    // The text names the block as first column, first row, last column, last row: column 4, rows 0
    // to 2, which were just filled.
    Put(0, 10, &m_pie, "4\n0\n4\n2\n");
    auto dc = Draw(&m_pie, 0, 10, 100, 100);
    const auto pies = dc->Find("Pie");
    ASSERT_EQ(pies.size(), c.slices.size()) << c.values[0] << c.values[1] << c.values[2];
    for (std::size_t i = 0; i < pies.size(); ++i) {
      // The first four coordinates are the box around the circle, the next two the point where the
      // slice starts and the last two where it ends. Only the direction from the centre matters,
      // not the distance.
      const auto& p = pies[i].coords;
      const double cx = p[0] + (p[2] - p[0]) / 2, cy = p[1] + (p[3] - p[1]) / 2;
      EXPECT_EQ(Degrees(p[4], p[5], cx, cy), c.slices[i].first) << "slice " << i;
      EXPECT_EQ(Degrees(p[6], p[7], cx, cy), c.slices[i].second) << "slice " << i;
      // Slice i belongs to row i only when no value was left out. In the case 1, 0, 3 the second
      // slice comes from row 2, so colours are compared for three slices only.
      if (c.slices.size() == 3) {
        EXPECT_EQ(pies[i].brushColor, RGB(40 * static_cast<int>(i), 100, 200)) << "a slice wears its cell's colour";
      }
      EXPECT_EQ(p[2] - p[0], p[3] - p[1]) << "the pie is square";
    }
  }
}

TEST_F(MoreTypes, APieNeedsFourLinesAndAForwardBlock) {
  // The texts are, in turn: one line short, rows running backwards, empty, not numbers, and
  // columns running backwards. None of them may draw a slice.
  for (const char* text : {"4\n0\n4\n", "4\n2\n4\n0\n", "", "a\nb\nc\nd\n", "4\n0\n3\n2\n"}) {
    Put(0, 10, &m_pie, text);
    EXPECT_TRUE(Draw(&m_pie, 0, 10)->Find("Pie").empty()) << text;
  }
  int c1 = 0, c2 = 0;
  long r1 = 0, r2 = 0;
  // Lines after the fourth are ignored, and the numbers come back in the order column, row,
  // column, row.
  EXPECT_TRUE(CUGPieChartType::ParseBlock("1\n2\n3\n4\nignored\n", &c1, &r1, &c2, &r2));
  EXPECT_EQ((std::vector<long>{c1, r1, c2, r2}), (std::vector<long>{1, 2, 3, 4}));
  // The separation goes up to 64; 65 is refused with 1.
  EXPECT_EQ(m_pie.SetSeparation(65), 1);
  EXPECT_EQ(m_pie.SetSeparation(64), 0);
}

TEST_F(MoreTypes, ProgressBarsShowTheirValueCutToAHundred) {
  struct Case {
    const char* text;
    const char* shown;
    int filledPercent;
  };
  // Values above 100 and below 0 are cut to the range, an empty text counts as 0, and a fraction
  // is dropped, not rounded: 90.9 shows as 90.
  for (const Case& c : {Case{"150", "% 100", 100}, Case{"42", "% 42", 42}, Case{"", "% 0", 0}, Case{"-7", "% 0", 0},
                        Case{"90.9", "% 90", 90}}) {
    Put(1, 3, &m_progress, c.text);
    m_grid->QuickSetHBackColor(1, 3, RGB(0, 0, 255));
    m_grid->QuickSetBackColor(1, 3, RGB(255, 255, 255));
    auto dc = Draw(&m_progress, 1, 3, 200, 20);
    EXPECT_EQ(Written(*dc), c.shown) << c.text;
    // For 42 the split is 199 * 42 / 100 = 83, so column 81 must have the highlight colour and
    // column 85 the plain one. Testing two pixels to each side leaves room for rounding at the
    // edge.
    const int split = 199 * c.filledPercent / 100;  // the inner width leaves the grid's right line
    if (c.filledPercent > 0) {
      EXPECT_EQ(dc->GetPixel(split - 2, 3), RGB(0, 0, 255)) << c.text;
    }
    if (c.filledPercent < 100) {
      EXPECT_EQ(dc->GetPixel(split + 2, 3), RGB(255, 255, 255)) << c.text;
    }
  }
  Put(1, 3, &m_progress, "30", "Loading", 2);
  EXPECT_EQ(Written(*Draw(&m_progress, 1, 3)), "Loading") << "style 2 shows the label";
}

TEST_F(MoreTypes, AdvancedProgressSnapsPressesNearItsEndsAndFollowsADrag) {
  Put(2, 4, &m_advProgress, "50");
  const RECT r = Rect(2, 4);
  const int width = r.right - r.left, y = (r.top + r.bottom) / 2;
  struct Case {
    int percentOfWidth;
    const char* value;
  };
  // Presses at 99 and 1 per cent snap to 100 and 0, while 97 and 2 are kept as they are. The extra
  // pixel makes up for integer division: in a cell 200 pixels wide, 50 per cent presses pixel 101,
  // which is 50.5 and still reads as 50.
  for (const Case& c : {Case{99, "100"}, Case{1, "0"}, Case{50, "50"}, Case{97, "97"}, Case{2, "2"}}) {
    Click(r.left + width * c.percentOfWidth / 100 + 1, y);
    EXPECT_STREQ(Text(2, 4), c.value) << "pressed at " << c.percentOfWidth << " %";
  }
  Drag(POINT{r.left + width / 5, y}, POINT{r.left + width * 7 / 10 + 1, y});
  EXPECT_STREQ(Text(2, 4), "70");
  Drag(POINT{r.left + width / 2, y}, POINT{r.right + 50, y});
  EXPECT_STREQ(Text(2, 4), "100") << "a drag past the end stops at the end";
  SaveShot("advprogress.png");

  // This type is not registered with the grid; its click handler is called directly. With 0 as the
  // first argument it must decline the click by returning 0.
  CUGAdvProgressType fixed(0, 10, 0);
  RECT cell = r;
  POINT at{r.left + 5, y};
  EXPECT_EQ(fixed.OnLClicked(2, 4, 1, &cell, &at), 0) << "not adjustable";
}

TEST_F(MoreTypes, AdvancedProgressSectionsAndSettersKeepTheirRanges) {
  EXPECT_EQ(m_advProgress.GetSections().size(), 3u);
  // Four sections are spaced evenly from 0, so their ends are 0, 25, 50 and 75, and red falls by
  // 50 from one section to the next, from 255 to 105.
  EXPECT_EQ(m_advProgress.SetNumberSections(4), 0);
  std::vector<int> ends;
  std::vector<COLORREF> colors;
  for (const auto& s : m_advProgress.GetSections()) {
    ends.push_back(s.endPercent);
    colors.push_back(s.color);
  }
  EXPECT_EQ(ends, (std::vector<int>{0, 25, 50, 75}));
  EXPECT_EQ(colors, (std::vector<COLORREF>{RGB(255, 0, 0), RGB(205, 0, 0), RGB(155, 0, 0), RGB(105, 0, 0)}));
  // One hundred sections are the most; 101 is refused with 1 and changes nothing.
  EXPECT_EQ(m_advProgress.SetNumberSections(101), 1);
  EXPECT_EQ(m_advProgress.GetSections().size(), 4u) << "a refused count keeps the sections";
  // Ends must rise from section to section. Section 1 ends at 25, so 20 is too low for section 2,
  // while the last section may go up to 100. Index 4 is refused because four sections are numbered
  // 0 to 3.
  EXPECT_EQ(m_advProgress.SetSectionPercent(2, 20), 1) << "not above the section before";
  EXPECT_EQ(m_advProgress.SetSectionPercent(3, 100), 0);
  EXPECT_EQ(m_advProgress.SetSectionPercent(4, 100), 1);
  EXPECT_EQ(m_advProgress.SetSectionColor(4, 0), 1);
  EXPECT_EQ(m_advProgress.SetDirection(5), 1);
  EXPECT_EQ(m_advProgress.SetGraduationLinePercent(101), 1);
  // Given 255 as its last argument, the constructor stops at the same limit of 100 sections, and
  // the last of them ends at 100.
  CUGAdvProgressType hundred(1, 5, 255);
  ASSERT_EQ(hundred.GetSections().size(), 100u);
  EXPECT_EQ(hundred.GetSections()[99].endPercent, 100);
  EXPECT_EQ(hundred.GetSections()[99].color, RGB(255, 200, 20));
}

TEST_F(MoreTypes, RadioOptionsAreChosenByClickAndSpaceWrapsToTheFirst) {
  // The options are the lines of the label, and the cell text is the number of the chosen one,
  // counted from 0. The row is made 80 pixels high so that all three lines fit.
  Put(1, 2, &m_radio, "0", "Market\nLimit\nStop\n");
  m_grid->SetRowHeight(2, 80);
  m_grid->RedrawAll();
  Pump();
  SaveShot("radio-before.png");
  const RECT r = Rect(1, 2);
  CUGCell cell;
  m_grid->GetCellIndirect(1, 2, &cell);
  // Options are stacked one text line apart, so the line height is measured in the grid's default
  // font. The middle of the third option is then 2 * h + h / 2 below the top of the cell.
  CClientDC measure(m_grid->m_CUGGrid);
  if (CFont* font = m_grid->m_GI->m_defFont) measure.SelectObject(font);
  const int h = measure.GetTextExtent("X", 1).cy;
  Click(r.left + 30, r.top + 2 * h + h / 2);
  EXPECT_STREQ(Text(1, 2), "2");
  Click(r.left + 30, r.top + 3 * h + 4);
  EXPECT_STREQ(Text(1, 2), "2") << "a click below the last option chooses nothing";
  // The clicks above may have sent notifications, so the list is emptied to hold only those of the
  // four Space presses. Each is message 100 with the new choice as its parameter.
  m_notes.clear();
  for (const char* expected : {"0", "1", "2", "0"}) {
    Space();
    EXPECT_STREQ(Text(1, 2), expected);
  }
  const std::string id = std::to_string(Id(&m_radio));
  EXPECT_EQ(m_notes, (std::vector<std::string>{id + " 1 2 100 0", id + " 1 2 100 1", id + " 1 2 100 2",
                                               id + " 1 2 100 0"}));
  SaveShot("radio-after.png");
  // The choice is 0 by now. Space would move it to 1, and the click at h + h / 2 would pick 1 as
  // well, so an unchanged 0 shows that both ways are blocked.
  m_grid->GetCell(1, 2, &cell);
  cell.SetReadOnly(1);
  m_grid->SetCell(1, 2, &cell);
  Space();
  Click(r.left + 30, r.top + h + h / 2);
  EXPECT_STREQ(Text(1, 2), "0") << "a read-only group keeps its choice";
}

TEST_F(MoreTypes, SlidersMoveWhenTheirThumbIsDragged) {
  Put(2, 5, &m_slider, "20");
  const RECT r = Rect(2, 5);
  const int y = (r.top + r.bottom) / 2;
  // ThumbX gives the pixel for a value in this cell. Going from pixel back to value may lose one
  // step, so the result is compared within 1 and the real value is kept for the later checks.
  Drag(POINT{CUGSliderType::ThumbX(r, 20), y}, POINT{CUGSliderType::ThumbX(r, 75), y});
  const int moved = std::atoi(Text(2, 5));
  EXPECT_NEAR(moved, 75, 1);
  const std::string id = std::to_string(Id(&m_slider));
  ASSERT_FALSE(m_notes.empty());
  EXPECT_EQ(m_notes.back(), id + " 2 5 100 " + std::to_string(moved)) << "the grid hears the new value";
  // The thumb stands near 75 now, so a press at the place for 10 misses it and the drag must be
  // ignored.
  Drag(POINT{CUGSliderType::ThumbX(r, 10), y}, POINT{CUGSliderType::ThumbX(r, 40), y});
  EXPECT_EQ(std::atoi(Text(2, 5)), moved) << "a drag that does not start on the thumb moves nothing";
  // The press is 3 pixels beside the middle of the thumb and still takes hold of it. The drag ends
  // 30 pixels left of the cell, and the value stops at 0.
  Drag(POINT{CUGSliderType::ThumbX(r, moved) + 3, y}, POINT{r.left - 30, y});
  EXPECT_STREQ(Text(2, 5), "0");
  SaveShot("slider.png");
  CUGCell cell;
  m_grid->GetCell(2, 5, &cell);
  cell.SetReadOnly(1);
  m_grid->SetCell(2, 5, &cell);
  Drag(POINT{CUGSliderType::ThumbX(r, 0), y}, POINT{CUGSliderType::ThumbX(r, 50), y});
  EXPECT_STREQ(Text(2, 5), "0") << "a read-only slider stays";
}

TEST_F(MoreTypes, SpinButtonsAskTheOwnerToStepTheValue) {
  Put(1, 6, &m_spin, "10");
  // The button does not change the value itself: it sends 16 for the upper half and 17 for the
  // lower half, and this owner adds or takes away 1. Any other message leaves the number the same.
  m_answer = [this](long, int col, long row, long msg, long) {
    const int step = msg == 16 ? 1 : msg == 17 ? -1 : 0;
    m_grid->QuickSetNumber(col, row, m_grid->QuickGetText(col, row) ? std::atoi(m_grid->QuickGetText(col, row)) + step : 0);
    return 1;
  };
  const RECT r = Rect(1, 6);
  const int x = r.right - 5;
  // The two presses on the upper half take 10 to 12, and the one on the lower half brings it back
  // to 11.
  Click(x, r.top + 3);
  Click(x, r.top + 3);
  Click(x, r.bottom - 3);
  EXPECT_STREQ(Text(1, 6), "11");
  Click(r.left + 10, r.top + 3);
  EXPECT_STREQ(Text(1, 6), "11") << "the text part is not a button";
  const std::string id = std::to_string(Id(&m_spin));
  // Exactly three notes also prove that the click on the text part sent none.
  EXPECT_EQ(m_notes, (std::vector<std::string>{id + " 1 6 16 0", id + " 1 6 16 0", id + " 1 6 17 0"}));
  // Held down, the button shows pressed until the pointer leaves it.
  display::MouseButton(Area(), x, r.top + 3, 1, true);
  Pump();
  auto pressed = Shot();
  // The mouse button is still down when the second picture is taken, so the difference comes from
  // the pointer leaving and not from the release.
  display::MouseMove(Area(), r.left + 10, r.top + 3);
  Pump();
  auto left = Shot();
  display::MouseButton(Area(), r.left + 10, r.top + 3, 1, false);
  Pump();
  // Only the upper half of the 16-pixel button area is compared, so changes elsewhere in the grid
  // do not count.
  const RECT upper{r.right - 17, r.top + 1, r.right - 1, (r.top + r.bottom) / 2};
  EXPECT_GT(gridtest::CountDifferentPixels(*pressed, *left, upper), 0) << "the pressed look goes as the pointer leaves";
  // The press happens 40 pixels left of the cell and the release on the button. The button has to
  // look as it did when the pointer was away from it.
  Drag(POINT{r.left - 40, r.top + 3}, POINT{x, r.top + 3});
  EXPECT_EQ(gridtest::CountDifferentPixels(*left, *Shot(), upper), 0) << "a drag from elsewhere presses no button";
  SaveShot("spin.png");
}

TEST_F(MoreTypes, SpinCellsTakeTypedValuesInAnEditorBesideTheirButtons) {
  // With typingEdits on, the first character typed opens the editor, so no key is needed to start
  // it.
  m_grid->typingEdits = true;
  Put(1, 6, &m_spin, "10");
  m_grid->GotoCell(1, 6);
  Pump();
  display::Text("25");
  Pump();
  ASSERT_TRUE(m_grid->m_editInProgress);
  RECT editor;
  ::GetWindowRect(m_grid->m_CUGEdit->m_hWnd, &editor);
  ::MapWindowPoints(nullptr, Area(), reinterpret_cast<POINT*>(&editor), 2);
  // The space kept free at the right is as wide as a vertical scroll bar, and the editor has to
  // end before it.
  EXPECT_LE(editor.right, Rect(1, 6).right - ::GetSystemMetrics(SM_CXVSCROLL)) << "the buttons stay free";
  // Return has to store the value by itself: the Escape after it would otherwise throw "25" away.
  display::KeyPress(VK_RETURN);
  display::KeyPress(VK_ESCAPE);
  Pump();
  EXPECT_STREQ(Text(1, 6), "25");
}

TEST_F(MoreTypes, EllipsisButtonsReportAClickThatEndsOnThem) {
  Put(2, 7, &m_ellipsis, "C:/orders.csv");
  const RECT r = Rect(2, 7);
  Click(r.right - 5, (r.top + r.bottom) / 2);
  const std::string id = std::to_string(Id(&m_ellipsis));
  EXPECT_EQ(m_notes, (std::vector<std::string>{id + " 2 7 100 0"}));
  m_notes.clear();
  // The press is on the button but the release is not, so there must be no notification. A press
  // and release on the text part sends none either.
  Drag(POINT{r.right - 5, (r.top + r.bottom) / 2}, POINT{r.left + 10, (r.top + r.bottom) / 2});
  EXPECT_TRUE(m_notes.empty()) << "a press that leaves the button is no click";
  Click(r.left + 10, (r.top + r.bottom) / 2);
  EXPECT_TRUE(m_notes.empty());
  SaveShot("ellipsis.png");
}

class DropGrid : public MoreTypes {
 protected:
  void SetUp() override {
    MoreTypes::SetUp();
    // This lambda plays the owner. Message 100 asks for the contents before the pop-up opens, and
    // 0 refuses it; message 102 offers the picked cell, and 0 keeps it from being stored. The
    // parameter is a pointer to a different record for each, so it must be cast by the message.
    m_answer = [this](long, int, long, long msg, long param) {
      if (msg == 100) {
        auto* record = reinterpret_cast<CreateDropDownGrid*>(param);
        // The rectangle is copied before the refusal is decided, so a test can read where the
        // pop-up would have been.
        m_popup = record->rect;
        if (!m_open) return 0;
        record->grid->SetNumberCols(1, 0);
        record->grid->SetNumberRows(3, 0);
        record->grid->SetColWidth(0, 90);
        for (long r = 0; r < 3; ++r) record->grid->QuickSetText(0, r, kFruit[r]);
        return 1;
      }
      if (msg == 102) {
        m_picked = reinterpret_cast<SelectedGridItem*>(param)->cell->GetText();
        return m_store ? 1 : 0;
      }
      return 1;
    };
    // The type's id exists only after the base SetUp, so the cell is placed afterwards. The notes
    // are cleared last, which lets the tests compare the whole list from their own first key.
    Put(1, 3, &m_dropGrid, "Apple");
    m_grid->GotoCell(1, 3);
    Pump();
    m_notes.clear();
  }
  void Key(unsigned vk) {
    display::KeyPress(vk);
    Pump();
  }
  // The notifications without their parameters (pointers for 100 and 102).
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const std::string& note : m_notes) out.push_back(note.substr(0, note.rfind(' ')));
    return out;
  }
  // The host window may have no handle, before the first opening or after it is destroyed, so the
  // handle is checked before asking whether it is visible.
  bool Shown() { return m_dropGrid.GetHostWindow()->m_hWnd && m_dropGrid.GetHostWindow()->IsWindowVisible(); }

  static constexpr const char* kFruit[] = {"Apple", "Banana", "Cherry"};
  bool m_open = true;
  bool m_store = true;
  RECT m_popup{};
  CString m_picked;
};

TEST_F(DropGrid, EnterOpensThePopUpAndEnterThereStoresThePickTheGridAccepts) {
  Key(VK_RETURN);
  ASSERT_TRUE(Shown());
  CDropDownCug* small = m_dropGrid.GetDropDownGrid();
  ASSERT_TRUE(small);
  EXPECT_EQ(::GetFocus(), small->m_CUGGrid->m_hWnd);
  const RECT cell = Rect(1, 3);
  // The pop-up's rectangle is in the coordinates of the whole grid window, while the cell's are
  // those of the cell area. The side heading's width and the top heading's height make up the
  // difference.
  EXPECT_EQ(m_popup.left, cell.left + m_grid->GetSH_Width()) << "the pop-up starts under the cell";
  EXPECT_EQ(m_popup.top, cell.bottom + m_grid->GetTH_Height());
  EXPECT_EQ(m_popup.right - m_popup.left, 100);
  SaveShot("dropgrid-open.png");
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_STREQ(Text(1, 3), "Banana");
  EXPECT_EQ(m_picked, "Banana");
  const std::string id = std::to_string(Id(&m_dropGrid));
  // The order matters to an owner: the request to open, the pick, and then 101 for the closing.
  // Afterwards the focus is back on the cell area.
  EXPECT_EQ(Messages(), (std::vector<std::string>{id + " 1 3 100", id + " 1 3 102", id + " 1 3 101"}));
  EXPECT_FALSE(Shown());
  EXPECT_EQ(::GetFocus(), Area());

  // The owner still hears of the pick, as m_picked shows, but its answer 0 keeps "Banana" in the
  // cell. The pop-up closes all the same.
  m_store = false;
  m_grid->GotoCell(1, 3);
  display::KeyPress(VK_DOWN, display::kCtrl);
  Pump();
  ASSERT_TRUE(Shown()) << "Ctrl+Down opens too";
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(m_picked, "Cherry");
  EXPECT_STREQ(Text(1, 3), "Banana") << "a pick the grid refuses is not stored";
  EXPECT_FALSE(Shown());
}

TEST_F(DropGrid, ARefusedOpeningShowsNothingAndEscapeClosesWithoutAPick) {
  m_open = false;
  Key(VK_RETURN);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(m_dropGrid.GetDropDownGrid());
  // This picture, taken after a refused Enter, is the measure for the unpressed button. The click
  // with the refusal must match it, and the one that opens must not.
  auto refused = Shot();
  const RECT cell = Rect(1, 3);
  const RECT button{cell.right - 17, cell.top, cell.right - 1, cell.bottom - 1};
  Click(cell.right - 5, (cell.top + cell.bottom) / 2);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(gridtest::CountDifferentPixels(*refused, *Shot(), button), 0) << "a refused button is not left pressed";
  m_open = true;
  Click(cell.right - 5, (cell.top + cell.bottom) / 2);
  ASSERT_TRUE(Shown()) << "the button opens it";
  auto open = Shot();
  EXPECT_GT(gridtest::CountDifferentPixels(*refused, *open, button), 0) << "only an open drop-down shows its button pressed";
  Key(VK_ESCAPE);
  EXPECT_FALSE(Shown());
  EXPECT_STREQ(Text(1, 3), "Apple");
  const std::string id = std::to_string(Id(&m_dropGrid));
  // Enter, the refused click and the accepted click each send 100. Only the pop-up that opened
  // sends 101, and Escape sends no 102 because nothing was picked.
  EXPECT_EQ(Messages(), (std::vector<std::string>{id + " 1 3 100", id + " 1 3 100", id + " 1 3 100", id + " 1 3 101"}));
}

TEST_F(DropGrid, AWindowClosedWhileItsPopUpIsOpenTakesThePopUpWithIt) {
  Key(VK_RETURN);
  ASSERT_TRUE(Shown());
  ::DestroyWindow(m_host);
  Pump();
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(m_dropGrid.GetDropDownGrid());
}

TEST_F(DropGrid, APopUpNearTheCornerStaysInsideTheGridUnlessTheCellLetsItOut) {
  m_grid->SetColWidth(4, 60);
  m_grid->AdjustComponentSizes();
  // Scrolling to the top fixes which rows are in view, so the row just above the bottom one leaves
  // too little room for a pop-up below it.
  m_grid->SetTopRow(0);
  const long row = m_grid->GetBottomRow() - 1;
  Put(4, row, &m_dropGrid, "Apple");
  m_grid->GotoCell(4, row);
  Key(VK_RETURN);
  ASSERT_TRUE(Shown());
  RECT client;
  m_grid->GetClientRect(&client);
  EXPECT_LE(m_popup.bottom, client.bottom);
  EXPECT_LE(m_popup.right, client.right);
  Key(VK_ESCAPE);
  // The same cell gets extended style 2, and the pop-up may now reach below the client area.
  // Escape before this matters, since the first pop-up is still open.
  Put(4, row, &m_dropGrid, "Apple", nullptr, 2);
  m_grid->GotoCell(4, row);
  Key(VK_RETURN);
  EXPECT_GT(m_popup.bottom, client.bottom) << "extended style 2 lets the pop-up out";
  Key(VK_ESCAPE);
}

// A local time as seconds since 1970.
std::time_t Local(int year, int month, int day, int hour, int minute) {
  // The tm fields count years from 1900 and months from 0. A tm_isdst of -1 lets mktime find out
  // about summer time itself, so the tests give the same clock times in any zone.
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

TEST(MailEntry, TodayShowsTheTimeAloneAndOtherDaysTheWeekdayToo) {
  const std::time_t now = Local(2024, 3, 15, 14, 30);  // a Friday
  struct Case {
    std::time_t received;
    const char* shown;
  };
  // Midnight is written as 12:00 AM, and 23:59 counts as today although it lies after now. The
  // last case has the same day and month a year earlier and still gets its weekday, so the year is
  // compared too.
  for (const Case& c : {Case{Local(2024, 3, 15, 9, 5), "09:05 AM"}, Case{Local(2024, 3, 15, 0, 0), "12:00 AM"},
                        Case{Local(2024, 3, 15, 23, 59), "11:59 PM"}, Case{Local(2024, 3, 14, 21, 40), "Thu 09:40 PM"},
                        Case{Local(2023, 3, 15, 9, 5), "Wed 09:05 AM"}})
    EXPECT_EQ(CUGCTMail::TimeText(c.received, now), c.shown);
}

TEST(MailEntry, FieldsAreReadInOrderAndWrittenBackUnchanged) {
  const std::time_t now = Local(2024, 3, 15, 14, 30);
  auto plain = CUGCTMail::ParseText("Quarterly results", now);
  EXPECT_EQ(plain.subject, "Quarterly results") << "a text without a vertical tab is all subject";
  // An image number of -1 means that the entry has no image, since 0 is a real index.
  EXPECT_EQ(plain.itemImage, -1);
  EXPECT_EQ(plain.flagImage, -1);
  EXPECT_TRUE(plain.sender.IsEmpty());
  EXPECT_TRUE(plain.timeText.IsEmpty());

  // The fields are, in order: item image, sender, time in seconds, subject, flag image, read mark,
  // the seventh and eighth fields and the attachment, with a vertical tab between each two.
  const CString text = CString::Formatted("2\vKim Minji\v%lld\vMargin call\v1\v0\vfolder:inbox\v7\vstatement.pdf",
                                          static_cast<long long>(Local(2024, 3, 15, 8, 15)));
  const auto item = CUGCTMail::ParseText(text, now);
  EXPECT_EQ(item.itemImage, 2);
  EXPECT_EQ(item.sender, "Kim Minji");
  EXPECT_EQ(item.timeText, "08:15 AM");
  EXPECT_EQ(item.subject, "Margin call");
  EXPECT_EQ(item.flagImage, 1);
  EXPECT_FALSE(item.read);
  EXPECT_EQ(item.seventh, "folder:inbox");
  EXPECT_TRUE(item.extra);
  EXPECT_EQ(item.eighth, 7);
  EXPECT_EQ(item.attachment, "statement.pdf");
  // The shown time "08:15 AM" has lost its date, so writing the entry back without a change needs
  // the seconds kept as they were read.
  EXPECT_EQ(CUGCTMail::MakeText(item), text);
}

TEST_F(MoreTypes, AClickOnAMailFlagSwapsItBetweenFlagAndCheck) {
  CClientDC screen(m_grid->m_CUGGrid);
  CBitmap image;
  image.CreateCompatibleBitmap(&screen, 17, 15);
  // Indexes are given out from 0 in the order of adding, so list 1 holds 0 for the flag and 1 for
  // the check, as set further down.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(m_mail.AddImage(&image, 1, RGB(255, 0, 255)), i);
  EXPECT_EQ(m_mail.AddImage(&image, 2, RGB(255, 0, 255)), 0) << "there is no third list";
  m_grid->SetColWidth(0, 300);
  m_grid->SetRowHeight(4, 40);
  CUGCTMail::mailItem item;
  item.sender = "Lee";
  item.subject = "Fill report";
  item.flagImage = 0;
  item.received = std::time(nullptr);
  Put(0, 4, &m_mail, CUGCTMail::MakeText(item));
  const RECT r = Rect(0, 4);
  Click(r.right - 4, r.top + 5);
  // The second argument only affects how the time is shown, so 0 will do where the flag alone is
  // read.
  EXPECT_EQ(CUGCTMail::ParseText(Text(0, 4), 0).flagImage, 0) << "without a flag and a check index a click does nothing";
  m_mail.SetDefaultFlagIndex(0);
  m_mail.SetCheckIndex(1);
  // The flag starts at index 0, so the clicks take it to 1, back to 0 and to 1 again.
  for (int expected : {1, 0, 1}) {
    Click(r.right - 4, r.top + 5);
    EXPECT_EQ(CUGCTMail::ParseText(Text(0, 4), 0).flagImage, expected);
  }
  Click(r.left + 40, r.top + 5);
  EXPECT_EQ(CUGCTMail::ParseText(Text(0, 4), 0).flagImage, 1) << "only the flag toggles";
  const std::string id = std::to_string(Id(&m_mail));
  // Three notes in all: neither the click made before the two indexes were set nor the one beside
  // the flag sent any.
  EXPECT_EQ(m_notes, (std::vector<std::string>(3, id + " 0 4 2 0")));
  EXPECT_EQ(CUGCTMail::ParseText(Text(0, 4), 0).subject, "Fill report") << "the rest of the entry is kept";
}

TEST_F(MoreTypes, AMailSortHeadingNamesItsFieldAndFlipsByTheDirection) {
  EXPECT_STREQ(CUGCTMailSort::Heading(CUGCTMailSort::Size), "Arranged By: Size");
  EXPECT_STREQ(CUGCTMailSort::Direction(CUGCTMailSort::Size, true), "Smallest on top");
  EXPECT_STREQ(CUGCTMailSort::Direction(CUGCTMailSort::Size, false), "Largest on top");
  EXPECT_STREQ(CUGCTMailSort::Direction(CUGCTMailSort::Flag, false), "Red on top");
  m_grid->SetColWidth(1, 330);
  // Row -1 is the top heading, so the type is set on a heading cell and not on a data row.
  m_grid->QuickSetCellType(1, -1, Id(&m_mailSort));
  m_mailSort.SetSortOrder(CUGCTMailSort::Size);
  m_grid->AdjustComponentSizes();
  m_grid->RedrawAll();
  Pump();
  SaveShot("mailsort.png");
  RECT cell;
  m_grid->GetCellRect(1, -1, &cell);
  POINT right{cell.right - 20, (cell.top + cell.bottom) / 2}, left{cell.left + 20, right.y};
  RECT copy = cell;
  // The handler is called directly with a copy of the rectangle, so the original is not at risk.
  // Its result tells the two parts apart: 1 for the direction on the right, 0 for the field name
  // on the left.
  EXPECT_EQ(m_mailSort.OnLClicked(1, -1, 1, &copy, &right), 1);
  EXPECT_TRUE(m_mailSort.GetIsSortAscending());
  EXPECT_EQ(m_mailSort.OnLClicked(1, -1, 1, &copy, &left), 0);
  EXPECT_TRUE(m_mailSort.GetIsSortAscending()) << "the field name does not flip the direction";
  const std::string id = std::to_string(Id(&m_mailSort));
  ASSERT_EQ(m_notes.size(), 2u);
  // Only the part up to the message number is compared: " 1 -1 1 " is eight characters after the
  // id, and the parameter behind it is left out. Both presses notify the grid, with message 1 for
  // the direction and 0 for the field name.
  EXPECT_EQ(m_notes[0].substr(0, id.size() + 8), id + " 1 -1 1 ");
  EXPECT_EQ(m_notes[1].substr(0, id.size() + 8), id + " 1 -1 0 ");
}

}  // namespace

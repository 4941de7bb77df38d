// The form grid under a trader's hands, through the display's own input: a column hidden by
// dragging its heading edge is passed over by Home, the arrows and Tab and is never edited under
// its neighbour's look; Ctrl+C and Ctrl+V do what the context menu's copy and paste do; heading
// titles stand centred; selected text stands out from the selection colour in every theme.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "CellType.h"
#include "ResourceFactory.h"
#include "UGGrid.h"
#include "UGTopHdg.h"
#include "mirrow_ctrl_fixture.h"
#include "platform/clipboard.h"
#include "platform/display.h"

namespace {

namespace display = orvex::display;

const char* const kCodes[] = {"005930", "000660", "035420", "051910"};
const char* const kNames[] = {"Samsung", "SK Hynix", "Naver", "LG Chem"};
const char* const kPrices[] = {"71,200", "132,500", "201,000", "402,000"};

// A run-time grid of codes, names and prices; `editable` lets the user type into every body cell.
struct QuoteGrid : mirrowtest::Grid {
  // `attributes`: more of the grid's element, as a form gives them.
  explicit QuoteGrid(bool editable = true, const std::string& attributes = "")
      : Grid("<Grid Name=\"Grid1\" Width=\"420\" Height=\"160\" Cols=\"3\" Rows=\"4\" " + attributes + "/>") {
    grid->ShowWindow(SW_SHOW);
    const char* titles[] = {"Code", "Name", "Price"};
    for (int col = 0; col < 3; ++col) {
      grid->QuickSetText(col, -1, titles[col]);
      if (editable) {
        CUGCell cell;
        grid->GetColDefault(col, &cell);
        cell.SetReadOnly(0);
        grid->SetColDefault(col, &cell);
      }
    }
    for (int row = 0; row < 4; ++row) {
      grid->QuickSetText(0, row, kCodes[row]);
      grid->QuickSetText(1, row, kNames[row]);
      grid->QuickSetText(2, row, kPrices[row]);
    }
    grid->RedrawAll();
    display::PumpUntilIdle();
  }
  HWND Area() const { return grid->m_CUGGrid->GetSafeHwnd(); }
  HWND Heading() const { return grid->m_CUGTopHdg->GetSafeHwnd(); }
  std::string Text(int col, long row) const {
    const char* text = grid->QuickGetText(col, row);
    return text ? text : "";
  }
  std::pair<int, long> Current() const { return {grid->GetCurrentCol(), grid->GetCurrentRow()}; }
  bool Editing() const { return grid->m_editInProgress != 0; }

  void ClickCell(int col, long row, unsigned modifiers = 0) {
    RECT rect{};
    grid->GetCellRect(col, row, &rect);
    if (modifiers & display::kShift) display::Key(VK_LSHIFT, true);
    display::Click(Area(), (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    if (modifiers & display::kShift) display::Key(VK_LSHIFT, false);
    display::PumpUntilIdle();
  }
  static void Key(unsigned vk, unsigned modifiers = 0) {
    display::KeyPress(vk, modifiers);
    display::PumpUntilIdle();
  }
  static void Type(const char* text) {
    display::Text(text);
    display::PumpUntilIdle();
  }
  // The right edge of a column in the heading's coordinates.
  int RightEdge(int col) const {
    int left = 0, right = 0;
    grid->GetColumnSpan(col, col, &left, &right);
    return right;
  }
  // A press, moves and a release of the left button over the heading.
  void DragHeading(int fromX, int toX) {
    const int y = 8;
    display::MouseMove(Heading(), fromX, y);
    display::PumpUntilIdle();
    display::MouseButton(Heading(), fromX, y, 1, true);
    display::PumpUntilIdle();
    for (int i = 1; i <= 4; ++i) {
      display::MouseMove(Heading(), fromX + (toX - fromX) * i / 4, y);
      display::PumpUntilIdle();
    }
    display::MouseButton(Heading(), toX, y, 1, false);
    display::PumpUntilIdle();
  }
};

TEST(MirrowInput, AHiddenColumnIsPassedOverAndTypingEditsTheCellThatShows) {
  QuoteGrid board;
  // The trader drags the Code column's edge onto its left edge: the column is hidden.
  board.DragHeading(board.RightEdge(0), 0);
  ASSERT_EQ(board->GetColWidth(0), 0);
  board.ClickCell(2, 1);
  QuoteGrid::Key(VK_HOME);
  EXPECT_EQ(board.Current(), std::make_pair(1, 1L)) << "Home stops at the first column that shows";
  QuoteGrid::Key(VK_LEFT);
  EXPECT_EQ(board.Current(), std::make_pair(1, 1L));
  QuoteGrid::Key(VK_TAB);
  QuoteGrid::Key(VK_TAB);
  EXPECT_EQ(board.Current(), std::make_pair(1, 1L)) << "Tab wraps around the row past the hidden column";

  QuoteGrid::Type("Hynix");
  ASSERT_TRUE(board.Editing());
  RECT editor{}, cell{};
  ::GetWindowRect(::GetFocus(), &editor);
  ::MapWindowPoints(nullptr, board.Area(), reinterpret_cast<POINT*>(&editor), 2);
  board->GetCellRect(1, 1, &cell);
  EXPECT_EQ(editor.left, cell.left) << "the editor covers the cell that is edited";
  EXPECT_GT(editor.right - editor.left, 0);
  QuoteGrid::Key(VK_RETURN);
  QuoteGrid::Key(VK_ESCAPE);
  EXPECT_EQ(board.Text(1, 1), "Hynix");
  EXPECT_EQ(board.Text(0, 1), "000660") << "the hidden code is untouched";

  // A script that puts the current cell into the hidden column finds it moved to the neighbour,
  // and an edit asked for there opens no editor of no width.
  board->GotoCell(0, 2);
  EXPECT_EQ(board.Current(), std::make_pair(1, 2L));
  EXPECT_NE(board->StartEdit(0, 2, 'x'), 0);
  EXPECT_FALSE(board.Editing());
  EXPECT_EQ(board.Text(0, 2), "035420");
}

TEST(MirrowInput, CtrlCCopiesTheSelectionAndCtrlVPastesIntoCellsOneCouldTypeInto) {
  QuoteGrid board;
  board.ClickCell(0, 0);
  board.ClickCell(1, 1, display::kShift);
  QuoteGrid::Key('C', display::kCtrl);
  EXPECT_EQ(orvex::GetClipboardText(), "005930\tSamsung\n000660\tSK Hynix");
  EXPECT_FALSE(board.Editing()) << "Ctrl+C's control character starts no edit";
  orvex::SetClipboardText("");
  CPoint nowhere;
  board->fnCFCopySelected(20, "", nowhere);
  EXPECT_EQ(orvex::GetClipboardText(), "005930\tSamsung\n000660\tSK Hynix") << "the same as the menu's Copy Selected";

  orvex::SetClipboardText("035720\tKakao\n207940\tSamsung Bio");
  board.ClickCell(0, 2);
  QuoteGrid::Key('V', display::kCtrl);
  EXPECT_FALSE(board.Editing());
  EXPECT_EQ(board.Text(0, 2), "035720");
  EXPECT_EQ(board.Text(1, 2), "Kakao");
  EXPECT_EQ(board.Text(0, 3), "207940");
  EXPECT_EQ(board.Text(1, 3), "Samsung Bio");
  EXPECT_EQ(board.Text(2, 3), "402,000");

  // A board the user cannot type into takes no paste, but still copies.
  QuoteGrid fixed(false);
  fixed.ClickCell(1, 0);
  QuoteGrid::Key('V', display::kCtrl);
  EXPECT_EQ(fixed.Text(1, 0), "Samsung");
  EXPECT_EQ(fixed.Text(2, 1), "132,500");
  QuoteGrid::Key('C', display::kCtrl);
  EXPECT_EQ(orvex::GetClipboardText(), "Samsung");
}

// The columns of heading pixels that differ from the heading's background, within [left, right).
std::pair<int, int> InkSpan(const CSurface& image, int left, int right, int top, int bottom) {
  int first = right, last = left - 1;
  const std::uint32_t back = image.Row((top + bottom) / 2)[left + 3];
  for (int x = left + 3; x < right - 3; ++x)
    for (int y = top + 2; y < bottom - 2; ++y)
      if (image.Row(y)[x] != back) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  return {first, last};
}

TEST(MirrowInput, HeadingTitlesStandCentredInTheirColumns) {
  QuoteGrid board;
  auto image = display::Capture(board.Heading(), true);
  ASSERT_NE(image, nullptr);
  for (int col = 0; col < 3; ++col) {
    int left = 0, right = 0;
    board->GetColumnSpan(col, col, &left, &right);
    const auto [first, last] = InkSpan(*image, left, right, 0, image->Height());
    ASSERT_LE(first, last) << "column " << col << " shows its title";
    const int before = first - left, after = right - 1 - last;
    EXPECT_LE(std::abs(before - after), 3) << "column " << col << ": " << before << " px before the title, " << after
                                           << " after";
  }
}

// Relative luminance and contrast ratio as accessibility guidelines define them.
double Luminance(std::uint32_t pixel) {
  const auto linear = [](int c) {
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear((pixel >> 16) & 0xFF) + 0.7152 * linear((pixel >> 8) & 0xFF) + 0.0722 * linear(pixel & 0xFF);
}

double Contrast(std::uint32_t a, std::uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::uint32_t Pixel(COLORREF color) { return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color); }

TEST(MirrowInput, SelectedTextStandsOutFromTheSelectionColourInEveryTheme) {
  constexpr int kSelectionBack = 12;  // the palette colour selected cells are drawn on
  for (const char* theme : {"Resource", "Resource1", "Resource2", "Resource3"}) {
    ASSERT_TRUE(CResourceFactory::OnThemeChange(theme));
    const std::uint32_t back = Pixel(CResourceFactory::GetColor(kSelectionBack));
    // From the palette: the pair the grid picks for selected text.
    const COLORREF text = CUGCellType::MarkedTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT), CResourceFactory::GetColor(kSelectionBack));
    EXPECT_GE(Contrast(Pixel(text), back), 4.5) << theme;

    // On the screen: the selected names, their background and their strongest ink.
    QuoteGrid board;
    board.ClickCell(1, 0);
    board.ClickCell(1, 2, display::kShift);
    auto image = display::Capture(board.Area(), true);
    ASSERT_NE(image, nullptr);
    // Pictures for a person to look at, only where one asks for them.
    if (const char* folder = std::getenv("ORVEX_TEST_SHOTS"))
      display::CapturePng(board.Area(), (std::string(folder) + "/grid-selected-" + theme + ".png").c_str(), true);
    RECT cell{};
    board->GetCellRect(1, 1, &cell);
    EXPECT_EQ(image->Row(cell.top + 2)[cell.right - 4] & 0xFFFFFF, back) << theme << ": the selection colour";
    double strongest = 0;
    for (int y = cell.top + 1; y < cell.bottom - 1; ++y)
      for (int x = cell.left + 1; x < cell.right - 2; ++x) strongest = std::max(strongest, Contrast(image->Row(y)[x], back));
    EXPECT_GE(strongest, 4.5) << theme << ": selected text against the selection colour";
  }
  CResourceFactory::OnThemeChange("Resource");
}

// Odd rows shaded by the grid's odd colour (UseOddColor) follow the theme as the plain rows do:
// a shade apart from them and the grid text readable on both, in the light and the dark themes.
// An odd colour the form gives is kept as it gave it.
TEST(MirrowInput, OddRowsFollowTheThemeAndKeepTheirTextReadable) {
  constexpr int kGridText = 15;
  struct Case {
    const char* attributes;
    const char* oddColor;  // the property's text after the theme changes
  };
  const Case cases[] = {{"UseOddColor=\"1\"", "res:16"}, {"UseOddColor=\"1\" OddColor=\"#E8E8E8\"", "#E8E8E8"}};
  for (const Case& test : cases)
    for (const char* theme : {"Resource", "Resource1", "Resource2", "Resource3"}) {
      ASSERT_TRUE(CResourceFactory::OnThemeChange(theme));
      QuoteGrid board(false, test.attributes);
      board->OnThemeChanged();
      display::PumpUntilIdle();
      std::u16string odd;
      board->getOddColor(odd);
      EXPECT_EQ(CString::FromUtf16(odd), test.oddColor) << theme;
      auto image = display::Capture(board.Area(), true);
      ASSERT_NE(image, nullptr);
      if (const char* folder = std::getenv("ORVEX_TEST_SHOTS"))
        display::CapturePng(board.Area(), (std::string(folder) + "/grid-odd-" + theme + ".png").c_str(), true);
      const std::uint32_t text = Pixel(CResourceFactory::GetColor(kGridText));
      std::uint32_t backs[2] = {};
      for (long row : {2L, 3L}) {
        RECT cell{};
        board->GetCellRect(1, row, &cell);
        const std::uint32_t back = image->Row(cell.top + 2)[cell.right - 4] & 0xFFFFFF;
        backs[row % 2] = back;
        EXPECT_GE(Contrast(text, back), 4.5) << theme << " " << test.attributes << ": grid text on row " << row;
        double strongest = 0;
        for (int y = cell.top + 1; y < cell.bottom - 1; ++y)
          for (int x = cell.left + 1; x < cell.right - 2; ++x) strongest = std::max(strongest, Contrast(image->Row(y)[x], back));
        EXPECT_GE(strongest, 4.5) << theme << " " << test.attributes << ": the name on row " << row;
      }
      EXPECT_NE(backs[0], backs[1]) << theme << " " << test.attributes << ": odd rows shaded";
    }
  CResourceFactory::OnThemeChange("Resource");
}

}  // namespace

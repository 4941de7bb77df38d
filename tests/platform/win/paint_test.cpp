// Pixels: a top-level window with children painted into its surface with sibling clipping,
// non-client frames and scroll bars, the caret, scrolling.
#include "win_fixture.h"

using namespace wintest;
namespace display = orvex::display;

namespace {

constexpr COLORREF kRed = RGB(220, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);

class Painting : public WinTest {};

TEST_F(Painting, TopLevelWithTwoChildrenPaintsWithSiblingClipping) {
  HWND top = TopLevel(20, 20, 200, 120, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  // A lies above B (created first); both clip their siblings, so the overlap shows A.
  HWND a = Child(top, 1, 10, 10, 100, 60, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  HWND b = Child(top, 2, 80, 40, 100, 60, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER);
  Hooks()[a] = FillOnPaint(kRed);
  Hooks()[b] = FillOnPaint(kBlue);
  display::PumpUntilIdle();
  ASSERT_TRUE(display::CapturePng(top, "two_children.png"));
  auto image = display::Capture(top);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetPixel(5, 5), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(image->GetPixel(20, 20), kRed);
  EXPECT_EQ(image->GetPixel(150, 80), kBlue);
  EXPECT_EQ(image->GetPixel(95, 55), kRed);    // overlap: A is above
  EXPECT_EQ(image->GetPixel(80, 90), RGB(0, 0, 0));   // B's border
  EXPECT_EQ(image->GetPixel(179, 90), RGB(0, 0, 0));  // right border column is inside B
  EXPECT_EQ(image->GetPixel(180, 90), GetSysColor(COLOR_WINDOW));

  // Capturing one child gives its own pixels.
  auto child = display::Capture(b);
  ASSERT_TRUE(child);
  EXPECT_EQ(child->Width(), 100);
  EXPECT_EQ(child->GetPixel(0, 50), RGB(0, 0, 0));
  EXPECT_EQ(child->GetPixel(50, 50), kBlue);
  EXPECT_EQ(child->GetPixel(10, 10), kRed);  // the part A covers

  // Raising B brings its pixels over A.
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  display::PumpUntilIdle();
  image = display::Capture(top);
  EXPECT_EQ(image->GetPixel(95, 55), kBlue);
}

// A window is cut to the client area of every ancestor, whether what is left of it so far is one
// rectangle or, once a higher sibling has taken a corner, several.
TEST_F(Painting, NestedChildIsCutToEachAncestorAndItsHigherSiblings) {
  constexpr COLORREF kGreen = RGB(0, 160, 0), kYellow = RGB(230, 230, 0), kPurple = RGB(120, 0, 120);
  HWND top = TopLevel(0, 0, 200, 120, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  HWND outer = Child(top, 1, 10, 10, 120, 70);              // client (10,10)-(130,80) on the top
  HWND panel = Child(outer, 2, 0, 0, 150, 90);              // pokes out of `outer` right and below
  HWND corner = Child(panel, 3, 0, 0, 30, 30, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  HWND island = Child(panel, 5, 100, 40, 10, 10, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);  // inside inner
  HWND inner = Child(panel, 4, 10, 10, 200, 100, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  Hooks()[outer] = FillOnPaint(kGreen);
  Hooks()[panel] = FillOnPaint(kYellow);
  Hooks()[corner] = FillOnPaint(kBlue);
  Hooks()[island] = FillOnPaint(kPurple);
  Hooks()[inner] = FillOnPaint(kRed);
  display::PumpUntilIdle();
  const COLORREF background = GetSysColor(COLOR_WINDOW);
  struct Spot {
    int x, y;
    COLORREF painted, drawn;  // after the paint; after `inner` is filled green through its own DC
  };
  const Spot spots[] = {
      {100, 50, kRed, kGreen},             // inner, inside every ancestor
      {129, 79, kRed, kGreen},             // inner's last pixel inside `outer`
      {130, 50, background, background},   // inside panel and inner, outside `outer`
      {135, 90, background, background},
      {30, 30, kBlue, kBlue},              // the higher sibling keeps its corner
      {39, 39, kBlue, kBlue},
      {40, 40, kRed, kGreen},
      {110, 50, kPurple, kPurple},         // a higher sibling inside inner keeps its pixels
      {119, 59, kPurple, kPurple},
      {120, 60, kRed, kGreen},
      {45, 15, kYellow, kYellow},          // panel, outside inner and the corner
      {5, 5, background, background},
  };
  auto image = display::Capture(top);
  ASSERT_TRUE(image);
  for (const Spot& s : spots) EXPECT_EQ(image->GetPixel(s.x, s.y), s.painted) << s.x << "," << s.y;

  HDC dc = GetDC(inner);
  HBRUSH green = CreateSolidBrush(kGreen);
  RECT all{-50, -50, 400, 400};
  FillRect(dc, &all, green);
  DeleteObject(green);
  ReleaseDC(inner, dc);
  image = display::Capture(top);
  ASSERT_TRUE(image);
  for (const Spot& s : spots) EXPECT_EQ(image->GetPixel(s.x, s.y), s.drawn) << s.x << "," << s.y;
}

TEST_F(Painting, EraseUsesClassBrushAndPaintClipsToUpdateRegion) {
  HWND top = TopLevel(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, 0, RecordClass(CS_DBLCLKS, COLOR_BTNFACE));
  display::PumpUntilIdle();
  EXPECT_EQ(display::Capture(top)->GetPixel(50, 50), GetSysColor(COLOR_BTNFACE));
  // Paint the whole client red, but only the invalid part may change.
  Hooks()[top] = FillOnPaint(kRed);
  RECT part{0, 0, 40, 40};
  InvalidateRect(top, &part, FALSE);
  display::PumpUntilIdle();
  auto image = display::Capture(top);
  EXPECT_EQ(image->GetPixel(10, 10), kRed);
  EXPECT_EQ(image->GetPixel(60, 60), GetSysColor(COLOR_BTNFACE));
}

TEST_F(Painting, ScrollBarsAreDrawnAndClickedInTheNonClientArea) {
  HWND top = TopLevel(0, 0, 200, 200, WS_POPUP | WS_VISIBLE);
  HWND list = Child(top, 1, 0, 0, 120, 150, WS_CHILD | WS_VISIBLE | WS_BORDER);
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  SetScrollInfo(list, SB_VERT, &si, TRUE);
  EXPECT_TRUE(GetWindowLongPtr(list, GWL_STYLE) & WS_VSCROLL);  // shown because the range exceeds a page
  RECT rc;
  GetClientRect(list, &rc);
  EXPECT_EQ(rc.right, 120 - 2 - 17);
  display::PumpUntilIdle();
  auto image = display::Capture(list);
  ASSERT_TRUE(image);
  image->SavePng("scrollbar.png");
  EXPECT_NE(image->GetPixel(110, 75), GetSysColor(COLOR_WINDOW));  // the bar, not the client

  std::vector<std::pair<int, int>> scrolls;
  Hooks()[list] = [&](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_VSCROLL) return std::nullopt;
    scrolls.emplace_back(LOWORD(wp), static_cast<short>(HIWORD(wp)));
    if (LOWORD(wp) == SB_LINEDOWN) SetScrollPos(h, SB_VERT, GetScrollPos(h, SB_VERT) + 1, TRUE);
    if (LOWORD(wp) == SB_THUMBPOSITION) SetScrollPos(h, SB_VERT, static_cast<short>(HIWORD(wp)), TRUE);
    return 0;
  };
  // Down arrow at the bottom of the bar.
  display::Click(top, 110, 140);
  display::PumpUntilIdle();
  ASSERT_GE(scrolls.size(), 2u);
  EXPECT_EQ(scrolls.front().first, SB_LINEDOWN);
  EXPECT_EQ(scrolls.back().first, SB_ENDSCROLL);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 1);

  // Drag the thumb to the bottom of the track.
  scrolls.clear();
  display::MouseButton(top, 110, 20, 1, true);
  display::MouseMove(top, 110, 200);
  display::MouseButton(top, 110, 200, 1, false);
  display::PumpUntilIdle();
  ASSERT_GE(scrolls.size(), 3u);
  EXPECT_EQ(scrolls[0].first, SB_THUMBTRACK);
  EXPECT_EQ(scrolls[scrolls.size() - 2], (std::pair<int, int>{SB_THUMBPOSITION, 90}));  // max - page + 1
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 90);

  // A range that fits in a page hides the bar again.
  SCROLLINFO fits{sizeof(fits), SIF_RANGE | SIF_PAGE, 0, 5, 10, 0, 0};
  SetScrollInfo(list, SB_VERT, &fits, TRUE);
  EXPECT_FALSE(GetWindowLongPtr(list, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(Painting, CaretIsDrawnByInversionAndRemovedCleanly) {
  HWND top = TopLevel(0, 0, 100, 60, WS_POPUP | WS_VISIBLE);
  display::PumpUntilIdle();
  COLORREF back = GetSysColor(COLOR_WINDOW);
  ASSERT_TRUE(CreateCaret(top, nullptr, 2, 16));
  SetCaretPos(10, 5);
  ShowCaret(top);
  auto shown = display::Capture(top);
  EXPECT_EQ(shown->GetPixel(10, 10), back ^ 0xFFFFFF);
  EXPECT_EQ(shown->GetPixel(12, 10), back);
  // Painting under the caret does not leave inverted pixels behind.
  InvalidateRect(top, nullptr, TRUE);
  UpdateWindow(top);
  EXPECT_EQ(display::Capture(top)->GetPixel(10, 10), back ^ 0xFFFFFF);
  HideCaret(top);
  EXPECT_EQ(display::Capture(top)->GetPixel(10, 10), back);

  // A caret that stops blinking (INFINITE) shows at once, also when the blink had it off, and
  // stays shown: a picture then shows what was typed whenever it is taken.
  SetCaretBlinkTime(10);
  ShowCaret(top);
  const auto caretOff = [&] { return display::Capture(top)->GetPixel(10, 10) == back; };
  ASSERT_TRUE(display::PumpUntil(caretOff, 10000)) << "the caret does not blink";
  SetCaretBlinkTime(INFINITE);
  EXPECT_FALSE(caretOff());
  EXPECT_FALSE(display::PumpUntil(caretOff, 100)) << "ten blinks of the old time went by";
  SetCaretBlinkTime(0);
  DestroyCaret();
}

TEST_F(Painting, ScrollWindowMovesPixelsAndInvalidatesTheUncoveredStrip) {
  HWND top = TopLevel(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  int row = 0;
  Hooks()[top] = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT band{0, 0, 100, 10};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_WINDOW));
    OffsetRect(&band, 0, row);
    FillRect(dc, &band, red);
    DeleteObject(red);
    EndPaint(h, &ps);
    return 0;
  };
  display::PumpUntilIdle();
  Log().clear();
  row = -100;  // a repaint of the moved rows would show no band: only the strip may repaint
  ScrollWindow(top, 0, 30, nullptr, nullptr);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(top, &update, FALSE));
  EXPECT_EQ(update.top, 0);
  EXPECT_EQ(update.bottom, 30);
  display::PumpUntilIdle();
  EXPECT_EQ(Count(top, WM_PAINT), 1);
  auto image = display::Capture(top);
  EXPECT_EQ(image->GetPixel(50, 35), kRed);  // moved, not repainted
  EXPECT_EQ(image->GetPixel(50, 5), GetSysColor(COLOR_WINDOW));
}

}  // namespace

TEST(Paint, ScreenDcOfNoWindowAndOfTheDesktopIsAFullColourDevice) {
  for (HWND hwnd : {static_cast<HWND>(nullptr), GetDesktopWindow()}) {
    HDC hdc = GetDC(hwnd);
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(GetDeviceCaps(hdc, BITSPIXEL), 32);
    EXPECT_GT(GetDeviceCaps(hdc, HORZRES), 1);
    EXPECT_EQ(ReleaseDC(hwnd, hdc), 1);
  }
}

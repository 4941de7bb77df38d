// The "Static" class: clicks only with SS_NOTIFY, colours from the parent, transparency,
// sunken and bitmap statics.
#include "stdctl_fixture.h"

using namespace ctltest;
namespace display = orvex::display;

namespace {

using Static = ControlTest;

// The log is not cleared in this test, so its counts add up. The click on the quiet static reaches
// the host as the one WM_LBUTTONDOWN, and a count still at 1 after two clicks on the notifying
// static shows that those stayed with the control.
TEST_F(Static, OnlyNotifyingStaticsTakeTheMouse) {
  HWND quiet = Make(WC_STATIC, "quiet", SS_LEFT, 10, 10, 100, 20, 100);
  HWND notifying = Make(WC_STATIC, "notify", SS_LEFT | SS_NOTIFY, 10, 40, 100, 20, 101);
  display::Click(quiet, 10, 10);
  Pump();
  EXPECT_EQ(CountMessages(WM_LBUTTONDOWN), 1);  // went through to the host
  display::Click(notifying, 10, 10);
  // A second click on the same spot, close behind the first, makes a double click, so it is
  // expected as STN_DBLCLK and not as a second STN_CLICKED.
  display::Click(notifying, 10, 10);
  Pump();
  EXPECT_EQ(Codes(notifying), (std::vector<UINT>{STN_CLICKED, STN_DBLCLK}));
  EXPECT_EQ(CountMessages(WM_LBUTTONDOWN), 1);
  ::EnableWindow(notifying, FALSE);
  // Codes keeps the order of arrival, so back() is the newest notification. There is no Pump
  // before it: the code must be in the log by the time EnableWindow returns.
  EXPECT_EQ(Codes(notifying).back(), static_cast<UINT>(STN_DISABLE));
  EXPECT_TRUE(Codes(quiet).empty());
}

TEST_F(Static, ParentColoursAndTransparency) {
  HBRUSH green = ::CreateSolidBrush(RGB(0, 200, 0));
  // Returning nullopt leaves a message to DefWindowProc. The lambda holds green by reference and
  // outlives this test body, since TearDown resets m_hook later, so the statics that ask for the
  // brush are destroyed before it is deleted.
  m_hook = [&](UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_CTLCOLORSTATIC) return std::nullopt;
    ::SetTextColor(reinterpret_cast<HDC>(wp), RGB(255, 0, 0));
    return reinterpret_cast<LRESULT>(green);
  };
  HWND painted = Make(WC_STATIC, "WWW", SS_LEFT, 10, 10, 100, 20, 100);
  HWND clear = Make(WC_STATIC, "WWW", SS_LEFT, 10, 40, 100, 20, 101, WS_EX_TRANSPARENT);
  auto shot = display::Capture(painted, true);
  // The point lies near the right end, well past the short left-aligned text, so it shows the
  // background brush alone.
  EXPECT_EQ(shot->GetPixel(95, 15), RGB(0, 200, 0));
  bool red = false;
  for (int x = 0; x < 30; ++x)
    for (int y = 0; y < 20; ++y) {
      COLORREF c = shot->GetPixel(x, y);
      red |= GetRValue(c) > 200 && GetGValue(c) < 120 && GetBValue(c) < 120;  // text edges are smoothed
    }
  EXPECT_TRUE(red);
  auto seeThrough = display::Capture(clear, true);
  // The hook offers the green brush to this static too, as it does not look at which control asks.
  // The face colour here therefore means the background was not filled with it.
  EXPECT_EQ(seeThrough->GetPixel(95, 15), ::GetSysColor(COLOR_BTNFACE));  // the host shows
  ::DestroyWindow(painted);
  ::DestroyWindow(clear);
  ::DeleteObject(green);
}

TEST_F(Static, SunkenAndBitmapStatics) {
  HWND sunken = Make(WC_STATIC, "web", SS_SUNKEN | SS_CENTER, 10, 10, 100, 40, 100);
  // The style given at creation must come back as an extended style. Its edge takes one pixel on
  // each side, which leaves 100 - 2 = 98 for the client width.
  EXPECT_TRUE(::GetWindowLongPtr(sunken, GWL_EXSTYLE) & WS_EX_STATICEDGE);
  RECT client;
  ::GetClientRect(sunken, &client);
  EXPECT_EQ(client.right, 98);
  HBITMAP bitmap = ::CreateBitmap(24, 16, 1, 32, nullptr);
  HWND picture = Make(WC_STATIC, "", SS_BITMAP, 10, 60, 100, 100, 101);
  // STM_SETIMAGE gives back the previous image, and there was none.
  EXPECT_EQ(::SendMessage(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)), 0);
  RECT r;
  ::GetWindowRect(picture, &r);
  // The control was made 100 by 100 and must have shrunk to the 24 by 16 bitmap.
  EXPECT_EQ(r.right - r.left, 24);
  EXPECT_EQ(r.bottom - r.top, 16);
  EXPECT_EQ(reinterpret_cast<HBITMAP>(::SendMessage(picture, STM_GETIMAGE, IMAGE_BITMAP, 0)), bitmap);
  ::DestroyWindow(picture);
  ::DeleteObject(bitmap);
}

// The looks, read from the pixels: each alignment puts its text where it says, long text wraps
// onto a second line, the frames and rectangles are the colours they name, disabled text is grey.
TEST_F(Static, Look) {
  HWND wraps = Make(WC_STATIC, "Left aligned text that wraps onto a second line", SS_LEFT, 10, 10, 150, 34, 100);
  HWND centred = Make(WC_STATIC, "Centred", SS_CENTER, 10, 50, 150, 20, 101);
  HWND right = Make(WC_STATIC, "Right", SS_RIGHT, 10, 74, 150, 20, 102);
  HWND sunken = Make(WC_STATIC, "Sunken centre", SS_SUNKEN | SS_CENTER | SS_CENTERIMAGE, 10, 100, 150, 24, 103);
  HWND etched = Make(WC_STATIC, "", SS_ETCHEDFRAME, 180, 10, 100, 50, 104);
  HWND black = Make(WC_STATIC, "", SS_BLACKFRAME, 180, 70, 100, 20, 105);
  HWND grey = Make(WC_STATIC, "", SS_GRAYRECT, 180, 100, 100, 20, 106);
  Make(WC_STATIC, "", SS_ETCHEDHORZ, 10, 140, 270, 2, 107);
  HWND disabled = Make(WC_STATIC, "Disabled label", SS_LEFT, 10, 150, 150, 20, 108);
  ::EnableWindow(disabled, FALSE);
  Pump();
  SaveShot(m_host, "static.png");
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);

  auto wrapsShot = Shot(wraps);
  EXPECT_LT(InkBounds(*wrapsShot, face).left, 3);
  EXPECT_GT(Dark(*wrapsShot, RECT{0, 0, 150, 15}), 20);
  EXPECT_GT(Dark(*wrapsShot, RECT{0, 17, 150, 34}), 20) << "the second line";
  // InkBounds returns a plain RECT, so the temporary picture may go at the end of the statement.
  const RECT middle = InkBounds(*Shot(centred), face);
  // The right bound is exclusive, so 150 - right is the number of empty columns after the text, to
  // be compared with the empty columns before it.
  EXPECT_NEAR(middle.left, 150 - middle.right, 2);
  EXPECT_GT(middle.left, 30);
  const RECT end = InkBounds(*Shot(right), face);
  EXPECT_GT(end.right, 146);
  EXPECT_GT(end.left, 100);

  // Sunken: a shadow edge above and left, its text centred both ways.
  auto sunkenShot = Shot(sunken);
  RECT client;
  ::GetClientRect(sunken, &client);
  // The two-pixel inset keeps the outermost pixels from being measured as text.
  const RECT text = InkBounds(*sunkenShot, face, RECT{2, 2, client.right - 2, client.bottom - 2});
  EXPECT_NEAR(text.left, client.right - text.right, 3);
  EXPECT_NEAR(text.top, client.bottom - text.bottom, 3);
  RECT outer;
  ::GetWindowRect(sunken, &outer);
  EXPECT_GT(outer.right - outer.left, client.right) << "the sunken edge takes room";

  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  auto etchedShot = Shot(etched);
  // The strip is two rows of 100 pixels. More than 90 in each colour means that shadow and
  // highlight both run nearly the whole width.
  EXPECT_GT(Count(*etchedShot, shadow, RECT{0, 0, 100, 2}), 90);
  EXPECT_GT(Count(*etchedShot, highlight, RECT{0, 0, 100, 2}), 90);
  auto blackShot = Shot(black);
  EXPECT_EQ(Count(*blackShot, ::GetSysColor(COLOR_WINDOWFRAME), RECT{0, 0, 100, 1}), 100);
  // Without a one-pixel frame on each side, 98 by 18 pixels remain, and all of them must still be
  // the host's colour: the frame does not fill its inside.
  EXPECT_EQ(Count(*blackShot, face, RECT{1, 1, 99, 19}), 98 * 18);
  EXPECT_EQ(Count(*Shot(grey), shadow), 100 * 20);
  auto disabledShot = Shot(disabled);
  // No dark pixels would also be true of a missing text, so the next check looks for ink of any
  // colour.
  EXPECT_EQ(Dark(*disabledShot), 0);
  EXPECT_GT(InkBounds(*disabledShot, face).right, 50) << "the grey text is there";
}

}  // namespace

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "BrushwrightImpl.h"
#include "ResourceFactory.h"
#include "painter_fixture.h"

namespace {

COLORREF Light(COLORREF c, int p) { return CDrawHelpers::LightColor(c, p); }
COLORREF Dark(COLORREF c, int p) { return CDrawHelpers::DarkColor(c, p); }

const COLORREF kFace = RGB(225, 229, 236);
const COLORREF kBorder = RGB(140, 150, 168);
const COLORREF kCorner = RGB(236, 238, 242);

class BrushwrightTest : public PainterTest {
 protected:
  // A 40 x 24 button at (4, 4).
  static constexpr int L = 4, T = 4, R = 44, B = 28;
  void DrawButton(int flags) {
    CRect rect(L, T, R, B);
    m_painter.DrawButton(&m_dc, rect, kFace, kBorder, kCorner, flags);
  }
  // Text is smoothed: its ink is every pixel the drawing changed.
  PixelSet InkOf(const std::function<void()>& draw) {
    Reset(96, 32, kPaper);
    auto before = Copy();
    draw();
    return DiffersFrom(before);
  }
  static constexpr COLORREF kPaper = RGB(200, 220, 240);

  CBrushwrightImpl m_painter;
};

TEST_F(BrushwrightTest, PressedButtonIsOneColourTwentyPercentDarker) {
  DrawButton(BWS_PRESSED | BWS_HOT);
  for (int y = T + 2; y < B - 2; ++y)
    for (int x = L + 2; x < R - 2; ++x) ASSERT_EQ(Pixel(x, y), Dark(kFace, 20)) << x << "," << y;
}

TEST_F(BrushwrightTest, NormalAndHotButtonsAreGradientsOfTheirFace) {
  WithoutGradientPrimitive exact;
  struct Case {
    int flags;
    COLORREF face;
  };
  for (Case c : {Case{BWS_NORMAL, kFace}, Case{0, kFace}, Case{BWS_HOT, Dark(kFace, 10)}}) {
    DrawButton(c.flags);
    for (int y = T + 2; y < B - 2; ++y) {
      COLORREF expected = CDrawHelpers::BlendColors(Light(c.face, 20), Dark(c.face, 20), 1.0f - (y - T) / 24.0f);
      EXPECT_EQ(Pixel(20, y), expected) << "flags " << c.flags << " row " << y;
    }
  }
}

TEST_F(BrushwrightTest, PressedFrameIsTheNormalFrameTurnedOver) {
  struct Case {
    int flags;
    COLORREF topLeft, bottomRight;
  };
  for (Case c : {Case{0, Light(kFace, 30), Dark(kFace, 30)}, Case{BWS_PRESSED, Dark(kFace, 30), Light(kFace, 30)}}) {
    DrawButton(c.flags);
    for (int x = L + 2; x < R - 2; ++x) {
      EXPECT_EQ(Pixel(x, T + 1), c.topLeft) << x;
      EXPECT_EQ(Pixel(x, B - 2), c.bottomRight) << x;
    }
    for (int y = T + 2; y < B - 2; ++y) {
      EXPECT_EQ(Pixel(L + 1, y), c.topLeft) << y;
      EXPECT_EQ(Pixel(R - 2, y), c.bottomRight) << y;
    }
  }
}

TEST_F(BrushwrightTest, OutlineAndRoundedCorners) {
  DrawButton(0);
  const PixelSet corners = {{L, T}, {R - 1, T}, {L, B - 1}, {R - 1, B - 1}};
  for (auto [x, y] : Frame(L, T, R, B))
    EXPECT_EQ(Pixel(x, y), corners.count({x, y}) ? kCorner : kBorder) << x << "," << y;
  EXPECT_EQ(Pixel(L + 1, T + 1), Light(kBorder, 30));
  EXPECT_EQ(Pixel(R - 2, T + 1), Light(kBorder, 30));
  EXPECT_EQ(Pixel(L + 1, B - 2), Light(kBorder, 30));
  EXPECT_EQ(Pixel(R - 2, B - 2), kBorder);
  EXPECT_EQ(Pixel(L - 1, T), RGB(255, 255, 255));
}

TEST_F(BrushwrightTest, FocusRectangleLiesTwoPixelsInside) {
  DrawButton(BWS_HOT);
  auto unfocused = Copy();
  DrawButton(BWS_HOT | BWS_FOCUSED);
  PixelSet changed = DiffersFrom(unfocused);
  const PixelSet ring = Frame(L + 2, T + 2, R - 2, B - 2);
  EXPECT_GT(changed.size(), ring.size() / 3);
  for (auto p : changed) EXPECT_TRUE(ring.count(p)) << p.first << "," << p.second;
}

TEST_F(BrushwrightTest, EditIsFilledAndSunken) {
  const COLORREF back = RGB(255, 250, 214);
  CRect rect(L, T, R, B);
  m_painter.DrawEdit(&m_dc, rect, back, kBorder, kCorner, BWS_HOT);
  EXPECT_EQ(Pixel(20, T + 1), Dark(back, 30));
  EXPECT_EQ(Pixel(L + 1, 15), Dark(back, 30));
  EXPECT_EQ(Pixel(20, B - 2), Light(back, 30));
  EXPECT_EQ(Pixel(20, 15), back);
  EXPECT_EQ(Pixel(L, T), kCorner);
}

TEST_F(BrushwrightTest, SpinButtonArrowPointsTheAskedWay) {
  const COLORREF arrow = RGB(20, 40, 60);
  CRect rect(0, 0, 20, 16);  // arrow centred on (10, 8)
  m_painter.DrawSpinButton(&m_dc, rect, 1, kFace, arrow, kCorner, 0);
  EXPECT_EQ(Pixel(10, 6), arrow);
  EXPECT_EQ(Pixel(6, 10), arrow);
  EXPECT_NE(Pixel(6, 6), arrow);
  m_painter.DrawSpinButton(&m_dc, rect, 0, kFace, arrow, kCorner, 0);
  EXPECT_EQ(Pixel(10, 10), arrow);
  EXPECT_EQ(Pixel(6, 6), arrow);
  EXPECT_NE(Pixel(6, 10), arrow);
}

TEST_F(BrushwrightTest, ComboHasADropButtonAtItsRightInTheBorderColour) {
  const COLORREF back = RGB(255, 255, 255);
  Reset(64, 24, RGB(0, 0, 0));
  CRect rect(0, 0, 60, 22);
  m_painter.DrawCombo(&m_dc, rect, back, kBorder, kCorner, 0);
  // The drop button spans 17 pixels (the scroll-thumb width) ending 2 inside the right edge.
  EXPECT_EQ(Pixel(41, 10), kBorder);
  EXPECT_EQ(Pixel(57, 10), kBorder);
  EXPECT_EQ(Pixel(41, 2), back);  // its corner takes the combo's back colour
  EXPECT_EQ(Pixel(49, 13), back);  // tip of the down arrow
  EXPECT_EQ(Pixel(45, 9), back);
  EXPECT_EQ(Pixel(10, 10), back);
  EXPECT_EQ(Pixel(0, 0), kCorner);
}

TEST_F(BrushwrightTest, CheckBoxSitsAtTheDcsLeftAndShowsTheMarkWhenChecked) {
  const COLORREF back = RGB(236, 238, 242);
  for (int flags : {0, int{BWS_CHECKED}}) {
    Reset(64, 24, RGB(255, 255, 255));
    CRect rect(30, 0, 60, 20);  // h = 20: the box spans (2, 4)-(14, 16) whatever the left edge
    m_painter.DrawCheck(&m_dc, rect, kFace, kBorder, back, flags);
    for (auto [x, y] : Frame(2, 4, 14, 16)) EXPECT_EQ(Pixel(x, y), kBorder) << x << "," << y;
    EXPECT_EQ(Pixel(30, 0), back);
    EXPECT_EQ(Pixel(59, 19), back);
    PixelSet mark = PixelsOf(CBrushwrightImpl::m_clrIndicate);
    EXPECT_EQ(mark.empty(), flags == 0);
    for (auto [x, y] : mark) EXPECT_TRUE(x > 2 && x < 13 && y > 4 && y < 15) << x << "," << y;
  }
}

TEST_F(BrushwrightTest, RadioIsABlackRingWithAWhiteInsideAndADotWhenChecked) {
  const COLORREF back = RGB(236, 238, 242);
  CRect rect(10, 10, 24, 24);
  m_painter.DrawRadio(&m_dc, rect, 0, 0, back, 0);
  EXPECT_EQ(Pixel(10, 10), back);
  EXPECT_EQ(Pixel(10, 17), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(11, 17), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(23, 17), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(22, 17), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(17, 10), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(17, 11), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(17, 17), RGB(255, 255, 255));
  m_painter.DrawRadio(&m_dc, rect, 0, 0, back, BWS_CHECKED);
  EXPECT_EQ(Pixel(17, 17), CBrushwrightImpl::m_clrIndicate);
  EXPECT_EQ(Pixel(12, 17), RGB(255, 255, 255));
}

TEST_F(BrushwrightTest, RadioKeepsTheCallersClipping) {
  CRect rect(10, 10, 24, 24);
  m_painter.DrawRadio(&m_dc, rect, 0, 0, kFace, BWS_CHECKED);
  CRgn probe;
  probe.CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(::GetClipRgn(m_dc, probe), 0);

  Reset(64, 48, RGB(255, 255, 255));
  m_dc.IntersectClipRect(0, 0, 17, 48);
  m_painter.DrawRadio(&m_dc, rect, 0, 0, kFace, BWS_CHECKED);
  ASSERT_EQ(::GetClipRgn(m_dc, probe), 1);
  CRect box;
  probe.GetRgnBox(&box);
  EXPECT_EQ(box, CRect(0, 0, 17, 48));
  for (int y = 0; y < 48; ++y)
    for (int x = 17; x < 64; ++x) ASSERT_EQ(Pixel(x, y), RGB(255, 255, 255)) << x << "," << y;
}

TEST_F(BrushwrightTest, PanelIsFilledAndFramedByTheEdge) {
  CRect rect(4, 4, 40, 30);
  m_painter.DrawPanel(&m_dc, rect, kFace, RGB(1, 2, 3), EDGE_SUNKEN);
  EXPECT_EQ(Pixel(20, 15), kFace);
  EXPECT_NE(Pixel(4, 15), kFace);
  EXPECT_NE(Pixel(39, 15), kFace);
  EXPECT_EQ(Pixel(3, 15), RGB(255, 255, 255));
  m_painter.DrawPanel(&m_dc, rect, kFace, RGB(1, 2, 3), 0);
  EXPECT_EQ(Pixel(4, 15), kFace);
}

TEST_F(BrushwrightTest, TabRoundsItsUpperCornersOnlyWhenTallerThanSix) {
  const COLORREF tab = RGB(255, 255, 255);
  Reset(64, 48, RGB(0, 0, 0));
  CRect low(4, 10, 40, 16);
  m_painter.DrawTab(&m_dc, low, tab, kBorder, kCorner, 0x80);
  for (int x = 4; x < 40; ++x) {
    for (int y = 10; y < 13; ++y) ASSERT_EQ(Pixel(x, y), RGB(0, 0, 0)) << x << "," << y;
    for (int y = 13; y < 16; ++y) ASSERT_EQ(Pixel(x, y), tab) << x << "," << y;
  }
  Reset(64, 48, RGB(0, 0, 0));
  CRect high(4, 10, 40, 30);
  m_painter.DrawTab(&m_dc, high, tab, kBorder, kCorner, 0x80);
  EXPECT_EQ(Pixel(4, 10), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(39, 10), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(20, 10), tab);
  EXPECT_EQ(Pixel(4, 13), tab);
  EXPECT_EQ(Pixel(39, 29), tab);
  EXPECT_EQ(Pixel(20, 30), RGB(0, 0, 0));
}

TEST_F(BrushwrightTest, RoundHeadIsARoundedGradient) {
  WithoutGradientPrimitive exact;
  const COLORREF colour = RGB(120, 144, 186);
  Reset(64, 48, RGB(0, 0, 0));
  CRect flat(0, 10, 40, 30);
  m_painter.DrawRoundHead(&m_dc, flat, colour, 0);
  for (int y = 10; y < 30; ++y)
    EXPECT_EQ(Pixel(0, y), CDrawHelpers::BlendColors(Light(colour, 20), Dark(colour, 20), 1.0f - (y - 10) / 20.0f));

  Reset(64, 48, RGB(0, 0, 0));
  m_painter.DrawRoundHead(&m_dc, flat, colour, 4);
  EXPECT_EQ(Pixel(0, 10), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(20, 10), Light(colour, 20));
  EXPECT_EQ(Pixel(0, 14), Light(colour, 20));
  EXPECT_EQ(Pixel(0, 29), CDrawHelpers::BlendColors(Light(colour, 20), Dark(colour, 20), 1.0f - 15 / 16.0f));
}

TEST_F(BrushwrightTest, PressedTextMovesOneDownRightAndLeavesTheRectangle) {
  const int format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  auto draw = [&](int flags) {
    return InkOf([&] {
      m_dc.SetTextColor(RGB(16, 24, 40));
      CRect rect(0, 0, 96, 32);
      m_painter.DrawTextTransparent(&m_dc, rect, "Hello", format, flags);
      EXPECT_EQ(rect, CRect(0, 0, 96, 32));
    });
  };
  PixelSet normal = draw(BWS_HOT), pressed = draw(BWS_PRESSED);
  ASSERT_GT(normal.size(), 20u);
  PixelSet shifted;
  for (auto [x, y] : normal) shifted.insert({x + 1, y + 1});
  EXPECT_EQ(pressed, shifted);
}

TEST_F(BrushwrightTest, TransparentTextKeepsTheBackgroundAndOpaqueTextFillsIt) {
  const COLORREF back = RGB(255, 255, 255);
  auto draw = [&](bool opaque) {
    InkOf([&] {
      m_dc.SetTextColor(RGB(0, 0, 0));
      m_dc.SetBkColor(back);
      m_dc.SetBkMode(opaque ? TRANSPARENT : OPAQUE);  // the painter sets its own and restores this
      CRect rect(0, 0, 96, 32);
      const int format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
      if (opaque)
        m_painter.DrawTextOpaque(&m_dc, rect, "Label", format, 0);
      else
        m_painter.DrawTextTransparent(&m_dc, rect, "Label", format, 0);
      EXPECT_EQ(m_dc.GetBkMode(), opaque ? TRANSPARENT : OPAQUE);
    });
    return PixelsOf(back);
  };
  EXPECT_TRUE(draw(false).empty());
  EXPECT_GT(draw(true).size(), 50u);
}

TEST_F(BrushwrightTest, DisabledTextIsDrawnInTheThemesDisabledColour) {
  const COLORREF face = CResourceFactory::GetColor(3);
  const COLORREF disabled = CResourceFactory::GetColor(36);
  ASSERT_NE(disabled, CResourceFactory::GetColor(4));
  Reset(96, 32, face);
  auto before = Copy();
  m_dc.SetTextColor(disabled);
  CRect rect(0, 0, 96, 32);
  m_painter.DrawTextTransparent(&m_dc, rect, "Disabled", DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0);
  PixelSet ink = DiffersFrom(before);
  ASSERT_GT(ink.size(), 20u);
  // Smoothed edges mix the text colour into the face: every channel stays between the two,
  // which the darker enabled text colour would leave.
  auto between = [](int v, int a, int b) { return v >= std::min(a, b) - 1 && v <= std::max(a, b) + 1; };
  for (auto [x, y] : ink) {
    COLORREF p = Pixel(x, y);
    ASSERT_TRUE(between(GetRValue(p), GetRValue(face), GetRValue(disabled)) &&
                between(GetGValue(p), GetGValue(face), GetGValue(disabled)) &&
                between(GetBValue(p), GetBValue(face), GetBValue(disabled)))
        << x << "," << y;
  }
}

// Every operation leaves the caller's pen, brush, background mode and colours in place.
TEST_F(BrushwrightTest, OperationsRestoreTheDcState) {
  using Op = std::function<void(IBrushwright&, CDC*, RECT*)>;
  const std::vector<std::pair<const char*, Op>> ops = {
      {"button", [](IBrushwright& p, CDC* dc, RECT* r) { p.DrawButton(dc, r, kFace, kBorder, kCorner, 0x2E); }},
      {"edit", [](IBrushwright& p, CDC* dc, RECT* r) { p.DrawEdit(dc, r, kFace, kBorder, kCorner, 0); }},
      {"spin", [](IBrushwright& p, CDC* dc, RECT* r) { p.DrawSpinButton(dc, r, 1, kFace, kBorder, kCorner, 4); }},
      {"combo", [](IBrushwright& p, CDC* dc, RECT* r) { p.DrawCombo(dc, r, kFace, kBorder, kCorner, 8); }},
      {"check", [](IBrushwright& p, CDC* dc, RECT* r) { p.DrawCheck(dc, r, kFace, kBorder, kCorner, 0x20); }},
      {"radio", [](IBrushwright& p, CDC* dc, RECT* r) { p.DrawRadio(dc, r, kFace, kBorder, kCorner, 0x20); }},
      {"panel", [](IBrushwright& p, CDC* dc, RECT* r) { p.DrawPanel(dc, r, kFace, kBorder, EDGE_RAISED); }},
      {"tab", [](IBrushwright& p, CDC* dc, RECT* r) { p.DrawTab(dc, r, kFace, kBorder, kCorner, 0x80); }},
      {"transparent", [](IBrushwright& p, CDC* dc, RECT* r) { p.DrawTextTransparent(dc, r, "x", 0, 4); }},
      {"opaque", [](IBrushwright& p, CDC* dc, RECT* r) { p.DrawTextOpaque(dc, r, "x", 0, 0); }},
      {"round head", [](IBrushwright& p, CDC* dc, RECT* r) { p.DrawRoundHead(dc, r, kFace, 3); }},
      {"body", [](IBrushwright& p, CDC* dc, RECT* r) { p.DrawButtonBody(dc, r, kFace, 0); }},
      {"border", [](IBrushwright& p, CDC* dc, RECT* r) { p.DrawButtonBorder(dc, r, kFace, kBorder, kCorner, 1); }},
      {"edge", [](IBrushwright& p, CDC* dc, RECT* r) { p.DrawButtonEdge(dc, r, kBorder, kCorner); }},
      {"decoration", [](IBrushwright& p, CDC* dc, RECT* r) { p.DrawButtonDecoration(dc, r, 8); }},
  };
  CPen pen(PS_DOT, 1, RGB(1, 2, 3));
  CBrush brush(RGB(4, 5, 6));
  for (const auto& [name, op] : ops) {
    HGDIOBJ oldPen = m_dc.SelectObject(static_cast<HGDIOBJ>(pen));
    HGDIOBJ oldBrush = m_dc.SelectObject(static_cast<HGDIOBJ>(brush));
    m_dc.SetBkMode(OPAQUE);
    m_dc.SetBkColor(RGB(7, 8, 9));
    m_dc.SetTextColor(RGB(10, 11, 12));
    CRect rect(2, 2, 50, 30);
    op(m_painter, &m_dc, rect);
    EXPECT_EQ(::GetCurrentObject(m_dc, OBJ_PEN), static_cast<HGDIOBJ>(pen)) << name;
    EXPECT_EQ(::GetCurrentObject(m_dc, OBJ_BRUSH), static_cast<HGDIOBJ>(brush)) << name;
    EXPECT_EQ(m_dc.GetBkMode(), OPAQUE) << name;
    EXPECT_EQ(m_dc.GetBkColor(), RGB(7, 8, 9)) << name;
    EXPECT_EQ(m_dc.GetTextColor(), RGB(10, 11, 12)) << name;
    EXPECT_EQ(rect, CRect(2, 2, 50, 30)) << name;
    op(m_painter, nullptr, rect);  // no context or no rectangle: nothing happens
    op(m_painter, &m_dc, nullptr);
    m_dc.SelectObject(oldPen);
    m_dc.SelectObject(oldBrush);
  }
}

// A painter that replaces parts changes every composite built from them.
class CountingBrushwright : public CBrushwrightImpl {
 public:
  void DrawButtonBody(CDC* dc, RECT* rect, COLORREF face, int pressed) override {
    calls += "body ";
    CBrushwrightImpl::DrawButtonBody(dc, rect, face, pressed);
  }
  void DrawButtonBorder(CDC* dc, RECT* rect, COLORREF face, COLORREF border, COLORREF corner, int pressed) override {
    calls += "border ";
    CBrushwrightImpl::DrawButtonBorder(dc, rect, face, border, corner, pressed);
  }
  void DrawButtonEdge(CDC* dc, RECT* rect, COLORREF border, COLORREF corner) override {
    calls += "edge ";
    CBrushwrightImpl::DrawButtonEdge(dc, rect, border, corner);
  }
  void DrawButtonDecoration(CDC* dc, RECT* rect, int flags) override {
    calls += "decoration ";
    CBrushwrightImpl::DrawButtonDecoration(dc, rect, flags);
  }
  void DrawButton(CDC* dc, RECT* rect, COLORREF face, COLORREF border, COLORREF corner, int flags) override {
    calls += "[button] ";
    CBrushwrightImpl::DrawButton(dc, rect, face, border, corner, flags);
  }
  void DrawEdit(CDC* dc, RECT* rect, COLORREF back, COLORREF border, COLORREF corner, int flags) override {
    calls += "[edit] ";
    CBrushwrightImpl::DrawEdit(dc, rect, back, border, corner, flags);
  }
  std::string calls;
};

TEST_F(BrushwrightTest, CompositesCallTheirPartsThroughTheInterface) {
  CountingBrushwright painter;
  IBrushwright& p = painter;
  CRect rect(0, 0, 60, 22);
  struct Case {
    std::function<void()> draw;
    const char* calls;
  };
  const Case cases[] = {
      {[&] { p.DrawButton(&m_dc, rect, kFace, kBorder, kCorner, 0); }, "[button] body border edge decoration "},
      {[&] { p.DrawEdit(&m_dc, rect, kFace, kBorder, kCorner, 0); }, "[edit] border edge "},
      {[&] { p.DrawSpinButton(&m_dc, rect, 1, kFace, kBorder, kCorner, 0); },
       "[button] body border edge decoration "},
      {[&] { p.DrawCombo(&m_dc, rect, kFace, kBorder, kCorner, 0); },
       "[edit] border edge [button] body border edge decoration "},
  };
  for (const Case& c : cases) {
    painter.calls.clear();
    c.draw();
    EXPECT_EQ(painter.calls, c.calls);
  }
}

}  // namespace

// The windowless label and shape: painted into their container's device context, the label's
// mouse events, and both printed on the report page that holds their bottom edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ColorContrast.h"
#include "ResourceFactory.h"
#include "StdLabelCtrl.h"
#include "StdShapeCtrl.h"
#include "button_fixture.h"
#include "platform/printinfo.h"

namespace {

using button_test::Canvas;
using button_test::FormTest;
using button_test::IsReddish;
using button_test::RedColumns;

// Pure colours let most checks compare pixels for equality. Fills are blue and borders red on a
// white canvas, so one pixel tells which part was drawn there.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kRed = RGB(255, 0, 0);

// The fixed names Label1 and Shape1 matter to the scripts: a handler is found by the control's
// name, as in Label1_OnLButtonDown.
class WindowlessTest : public FormTest {
 protected:
  CStdLabelCtrl* Label(const std::string& attributes) {
    return Place<CStdLabelCtrl>("Standard.LabelCtrl.1", "Label1", "<Label " + attributes + " />");
  }
  CStdShapeCtrl* Shape(const std::string& attributes) {
    return Place<CStdShapeCtrl>("Standard.ShapeCtrl.1", "Shape1", "<Shape " + attributes + " />");
  }
  // What the container paints: the control drawn into a white canvas.
  static void Draw(CCtrlBase* control, Canvas& canvas) {
    // The clip covers the whole canvas and not just the control, so a control painting outside its
    // own rectangle would show up in the checks of outside pixels.
    CRect clip(0, 0, canvas.surface->Width(), canvas.surface->Height());
    CColorRes back(kWhite);
    control->OnDrawProc(&canvas.dc, &clip, back);
  }
};

TEST_F(WindowlessTest, ANewLabelShowsLabelCentredWithoutBackgroundOrBorder) {
  CStdLabelCtrl* label = Label("Left=\"0\" Top=\"0\" Width=\"150\" Height=\"30\" ForeColor=\"#FF0000\"");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetHwnd(), nullptr);
  EXPECT_EQ(GetProp(*label, "Text"), "Label");
  EXPECT_EQ(label->GetTypeInfo("Tooltip"), nullptr) << "windowless controls have no tooltip";

  Canvas canvas(150, 30);
  Draw(label, canvas);
  const auto [first, last] = RedColumns(*canvas.surface);
  ASSERT_GE(first, 0) << "no text drawn";
  // The middle between the first and last red column must lie within 6 pixels of 75, half the
  // label's width; glyph widths and side bearings keep it from being exact.
  EXPECT_NEAR((first + last) / 2, 75, 6);
  for (const POINT p : {POINT{0, 0}, POINT{149, 0}, POINT{0, 29}, POINT{149, 29}})
    EXPECT_EQ(canvas.Pixel(p.x, p.y), kWhite) << p.x << "," << p.y;

  // A hidden label must leave the canvas untouched. RedColumns answers -1 when it finds no red,
  // which needs a new canvas without the earlier text.
  SetProp(*label, "Show", "0");
  Canvas hidden(150, 30);
  Draw(label, hidden);
  EXPECT_EQ(RedColumns(*hidden.surface).first, -1);
}

// A label in a colour of the theme follows what it is drawn on: the night theme's light label
// colour on the white form is drawn dark enough to read (4.5:1), while a colour of the form's own
// stays as it was chosen, even a pale one.
TEST_F(WindowlessTest, AThemeColouredLabelReadsOnWhatItIsDrawnOn) {
  ASSERT_TRUE(CResourceFactory::OnThemeChange("Resource1"));
  CStdLabelCtrl* label = Label("Left=\"0\" Top=\"0\" Width=\"150\" Height=\"30\" ForeColor=\"res:7\"");
  ASSERT_NE(label, nullptr);
  // The colour of the text's strokes that stands out most from the white behind it.
  const auto strongest = [&] {
    Canvas canvas(150, 30);
    Draw(label, canvas);
    double best = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 150; ++x) best = std::max(best, rastwick::Contrast(canvas.Pixel(x, y), kWhite));
    return best;
  };
  EXPECT_GE(strongest(), rastwick::kReadableContrast);
  // The pale red has a contrast of about 1.3 against white, so staying below 1.5 shows that it was
  // not darkened.
  SetProp(*label, "ForeColor", "#FFD8D8");
  EXPECT_LT(strongest(), 1.5) << "the form's own colour was changed";
  // The theme is not tied to this label and would outlast the test, so the default one is put back
  // for the tests that follow.
  CResourceFactory::OnThemeChange("Resource");
}

TEST_F(WindowlessTest, LabelBackgroundAndBorders) {
  // The text is empty so that no glyph covers the centre pixel. The label spans x 10 to 69 and y
  // 10 to 29, which puts (40, 20) inside, (5, 5) outside and (10, 10) on the corner of the border.
  CStdLabelCtrl* label = Label(
      "Left=\"10\" Top=\"10\" Width=\"60\" Height=\"20\" Text=\"\" Transparent=\"0\" BackColor=\"#0000FF\" "
      "Border=\"1\" BorderColor=\"#FF0000\"");
  ASSERT_NE(label, nullptr);
  struct Case {
    const char* type;
    bool flatFrame;
  };
  // Types 0 and 9 draw the corner in BorderColor, the others do not. The 9 stands for an unknown
  // type, which falls back to the flat frame.
  const Case cases[] = {{"0", true}, {"1", false}, {"2", false}, {"3", false},
                        {"4", false}, {"5", false}, {"6", false}, {"9", true}};
  for (const Case& c : cases) {
    SetProp(*label, "BorderType", c.type);
    Canvas canvas(80, 40);
    Draw(label, canvas);
    EXPECT_EQ(canvas.Pixel(40, 20), kBlue) << "inside, type " << c.type;
    EXPECT_EQ(canvas.Pixel(5, 5), kWhite) << "outside, type " << c.type;
    const COLORREF corner = canvas.Pixel(10, 10);
    EXPECT_NE(corner, kBlue) << "no border drawn, type " << c.type;
    EXPECT_EQ(corner == kRed, c.flatFrame) << "type " << c.type;
  }
}

TEST_F(WindowlessTest, LabelMouseEventsCarryThePointInsideTheLabel) {
  ASSERT_TRUE(host.RunScript(
      "def Label1_OnLButtonDown(self, x, y):\n    self.Text = 'down %d %d' % (x, y)\n"
      "def Label1_OnLButtonUp(self, x, y):\n    self.Text = 'up %d %d' % (x, y)\n"));
  CStdLabelCtrl* label = Label("Left=\"10\" Top=\"10\" Width=\"100\" Height=\"20\"");
  ASSERT_NE(label, nullptr);
  // Takes a point in the pane's client area and converts it, as MSG.pt is in screen coordinates.
  // Both message parameters stay 0, so the label has only pt to work from.
  auto at = [&](UINT message, int x, int y) {
    MSG msg{pane.m_hWnd, message, 0, 0, 0, {x, y}};
    ::ClientToScreen(pane.m_hWnd, &msg.pt);
    return label->OnMouseProc(&msg);
  };
  EXPECT_EQ(at(WM_LBUTTONDOWN, 30, 25), 1);
  // The script sees the point relative to the label's corner at (10, 10): (30, 25) becomes (20,
  // 15), and (11, 12) below becomes (1, 2).
  EXPECT_EQ(GetProp(*label, "Text"), "down 20 15");
  EXPECT_EQ(at(WM_LBUTTONUP, 11, 12), 1);
  EXPECT_EQ(GetProp(*label, "Text"), "up 1 2");
  EXPECT_EQ(at(WM_MOUSEMOVE, 30, 25), 0);

  // A disabled label returns 0 for the same click that returned 1 before, and the unchanged text
  // shows that no handler ran.
  SetProp(*label, "Enable", "0");
  EXPECT_EQ(at(WM_LBUTTONDOWN, 30, 25), 0);
  EXPECT_EQ(GetProp(*label, "Text"), "up 1 2");
}

// The script does have a matching handler, so the result 0 and the default text come from the form
// being in design mode.
TEST(LabelDesign, AClickInTheDesignerRaisesNoEvent) {
  ScriptedForm host(false);
  ASSERT_TRUE(host.RunScript("def Label1_OnLButtonDown(self, x, y):\n    self.Text = 'down'\n"));
  CStdLabelCtrl label;
  label.SetName("Label1");
  label.SetFormCtrl(&host.form);
  ASSERT_TRUE(label.Create(host.form.GetWindow(), &host.form, 1000));
  MSG msg{host.form.GetWindow(), WM_LBUTTONDOWN, 0, 0, 0, {5, 5}};
  EXPECT_EQ(label.OnMouseProc(&msg), 0);
  EXPECT_EQ(GetProp(label, "Text"), "Label");
}

TEST(LabelPlacement, SetRectBeforeCreateLeavesTheRectangleUnchanged) {
  CStdLabelCtrl label;
  label.LoadFastXML("<Label Left=\"1\" Top=\"2\" Width=\"30\" Height=\"40\" />");
  CRect other(50, 50, 60, 60);
  label.SetRect(&other);
  // Still the loaded rectangle, with right and bottom computed as 1 + 30 = 31 and 2 + 40 = 42.
  EXPECT_EQ(label.GetRealRect().GetRect(), CRect(1, 2, 31, 42));
}

// A label from y 950 to 1030 on pages 1000 high, printed at half size into an area at (0, 0).
TEST_F(WindowlessTest, ReportPrintingUsesThePageOfTheBottomEdge) {
  CStdLabelCtrl* label =
      Label("Left=\"10\" Top=\"950\" Width=\"100\" Height=\"80\" Text=\"\" Transparent=\"0\" BackColor=\"#0000FF\"");
  CStdShapeCtrl* shape = Shape("Left=\"200\" Top=\"950\" Width=\"100\" Height=\"80\" Transparent=\"0\" BackColor=\"#0000FF\"");
  ASSERT_NE(label, nullptr);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(label->IsReportCtrl(), 1);
  // Counted by the page it prints on, so that the print job reaches it.
  EXPECT_EQ(label->ReportGetMaxPage(1000), 2);
  EXPECT_EQ(shape->ReportGetMaxPage(1000), 2);
  EXPECT_EQ(label->ReportGetMaxPage(0), 1);

  struct Case {
    UINT page;
    int printAll;
    bool printed;
  };
  // Without printAll only page 2 prints, neither the page before nor the one after. With printAll
  // the control appears on page 1 too, at the same shifted position.
  const Case cases[] = {{1, 0, false}, {2, 0, true}, {1, 1, true}, {3, 0, false}};
  for (const Case& c : cases) {
    Canvas canvas(200, 100);
    CPrintInfo info;
    info.m_nCurPage = c.page;
    info.m_rectDraw = CRect(0, 0, 200, 100);
    // The page goes in twice with different bases: m_nCurPage counts from 1, the argument from 0.
    label->ReportPrint(&canvas.dc, &info, 1000, 0.5, static_cast<int>(c.page) - 1, c.printAll);
    shape->ReportPrint(&canvas.dc, &info, 1000, 0.5, static_cast<int>(c.page) - 1, c.printAll);
    // Shifted up by one page before scaling: the label covers x 5..55 and y -25..15.
    EXPECT_EQ(canvas.Pixel(30, 5) == kBlue, c.printed) << "label, page " << c.page << " all " << c.printAll;
    // The scaled bottom edge is (1030 - 1000) * 0.5 = 15, so row 20 must stay white. The shape's
    // left edge at 200 scales to 100, which puts x 125 in its middle.
    EXPECT_EQ(canvas.Pixel(30, 20), kWhite) << "page " << c.page;
    EXPECT_EQ(canvas.Pixel(125, 5) == kBlue, c.printed) << "shape, page " << c.page << " all " << c.printAll;
  }
}

TEST_F(WindowlessTest, ANewShapeIsATransparentRectangleWithAOnePixelBorder) {
  CStdShapeCtrl* shape = Shape("Left=\"10\" Top=\"10\" Width=\"40\" Height=\"30\" BorderColor=\"#FF0000\"");
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(GetProp(*shape, "Shape"), "0");
  EXPECT_EQ(GetProp(*shape, "BorderWeight"), "1");
  EXPECT_EQ(GetProp(*shape, "Transparent"), "1");
  Canvas canvas(80, 60);
  Draw(shape, canvas);
  // Row 10 is the top edge and row 11 already the inside, so the pair of checks pins the border to
  // one pixel.
  EXPECT_EQ(canvas.Pixel(30, 10), kRed);
  EXPECT_EQ(canvas.Pixel(30, 11), kWhite) << "a border thicker than one pixel";
  EXPECT_EQ(canvas.Pixel(30, 25), kWhite) << "a transparent shape was filled";

  SetProp(*shape, "BorderWeight", "0");  // the thinnest line, still drawn
  // A new canvas is needed, because the red line of the first drawing would satisfy the check by
  // itself.
  Canvas thin(80, 60);
  Draw(shape, thin);
  EXPECT_EQ(thin.Pixel(30, 10), kRed);
}

// A filled shape in (0, 0, 100, 50): which probe points are filled.
TEST_F(WindowlessTest, ShapesFillTheirOutline) {
  CStdShapeCtrl* shape = Shape(
      "Left=\"0\" Top=\"0\" Width=\"100\" Height=\"50\" Transparent=\"0\" BackColor=\"#0000FF\" BorderColor=\"#FF0000\"");
  ASSERT_NE(shape, nullptr);
  struct Probe {
    int x, y;
  };
  // The points keep clear of the red border. The one at (8, 46) tells the triangle from the
  // ellipse and diamond: the triangle's left side is at x 4 in that row, so 8 is inside, while the
  // other two have curved or slanted away from the corner.
  const Probe corner{4, 4}, center{50, 25}, lowLeft{8, 46}, upperMiddle{50, 4};
  struct Case {
    const char* shape;
    bool corner, center, lowLeft, upperMiddle;
  };
  const Case cases[] = {
      {"0", true, true, true, true},      // rectangle
      {"1", false, true, false, true},    // ellipse
      {"2", false, true, true, true},     // triangle (50, 0), (100, 50), (0, 50)
      {"3", false, true, false, true},    // diamond
      {"7", false, false, false, false},  // unknown: nothing
  };
  for (const Case& c : cases) {
    SetProp(*shape, "Shape", c.shape);
    Canvas canvas(100, 50);
    Draw(shape, canvas);
    EXPECT_EQ(canvas.Pixel(corner.x, corner.y) == kBlue, c.corner) << "shape " << c.shape;
    EXPECT_EQ(canvas.Pixel(center.x, center.y) == kBlue, c.center) << "shape " << c.shape;
    EXPECT_EQ(canvas.Pixel(lowLeft.x, lowLeft.y) == kBlue, c.lowLeft) << "shape " << c.shape;
    EXPECT_EQ(canvas.Pixel(upperMiddle.x, upperMiddle.y) == kBlue, c.upperMiddle) << "shape " << c.shape;
  }
  // The triangle's apex is the middle of the top edge.
  SetProp(*shape, "Shape", "2");
  Canvas canvas(100, 50);
  Draw(shape, canvas);
  // Smoothing can spread the tip over the first two rows and dilute its red, so either row will do
  // and any reddish tone counts.
  EXPECT_TRUE(IsReddish(canvas.Pixel(50, 0)) || IsReddish(canvas.Pixel(50, 1)));
  // In row 5 the left side has only reached x 45, so x 20 is outside the triangle.
  EXPECT_EQ(canvas.Pixel(20, 5), kWhite);
}

}  // namespace

// The weight-and-balance drawing: shapes added by the script, painted on white and printed
// scaled to the page.
#include <gtest/gtest.h>

#include "WBControl.h"
#include "platform/display.h"
#include "platform/surface.h"
#include "skerrow_fixture.h"
#include "support/LogCapture.h"

using skerrow_test::ControlForm;

namespace {

// The fifth argument of TextBox and Text is an alignment whose sign decides: 0, -1 and 5 here are
// stored as 1, 0 and 2. The last True of the third shape makes it vertical. The tests index the
// shapes in this order, so a new one belongs at the end.
const char kDrawing[] =
    "WB1.BeginPaint()\n"
    "WB1.TextBox(10, 10, 100, 20, 0, 'ZFW 41250', '#ffff00')\n"
    "WB1.Text(10, 40, 100, 20, -1, 'MAC 23.4', '#00ff00', 'DejaVu Sans', 14, True)\n"
    "WB1.Text(150, 10, 20, 100, 5, 'AFT', '#ffffff', 'DejaVu Sans', 12, False, True)\n"
    "WB1.Line(10, 80, 200, 80, 3, '#0000ff')\n";

// Invalidates and then updates the window, so the paint has run before the capture and the picture
// shows the current shape list, not an earlier one.
std::unique_ptr<CSurface> Picture(CWBControl& control) {
  control.Invalidate();
  ::UpdateWindow(control.GetSafeHwnd());
  return orvex::display::Capture(control.GetSafeHwnd(), true);
}

}  // namespace

TEST(WeightBalance, ScriptShapesPaintOnWhiteAtTheirFormPixels) {
  ControlForm<CWBControl> form("WB1", R"(<WB Left="0" Top="0" Width="300" Height="200" />)");
  ASSERT_TRUE(form.Script(kDrawing));
  const auto& shapes = form.control->GetShapes();
  ASSERT_EQ(shapes.size(), 4u);
  // Left 10 plus width 100 plus 1 gives 111, and top 10 plus height 20 plus 1 gives 31.
  EXPECT_EQ(CRect(shapes[0]->left, shapes[0]->top, shapes[0]->right, shapes[0]->bottom), CRect(10, 10, 111, 31));
  EXPECT_EQ(shapes[0]->alignment, 1);
  EXPECT_EQ(shapes[1]->alignment, 0);
  EXPECT_EQ(shapes[2]->alignment, 2);
  EXPECT_TRUE(shapes[2]->vertical);

  auto picture = Picture(*form.control);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->GetPixel(10, 10), RGB(0, 0, 0)) << "the box is framed";
  EXPECT_EQ(picture->GetPixel(12, 12), RGB(255, 255, 0)) << "and filled";
  // The right and bottom edges 111 and 31 are exclusive, so (110, 30) is the last pixel of the
  // frame.
  EXPECT_EQ(picture->GetPixel(110, 30), RGB(0, 0, 0)) << "right and bottom are one past the size";
  EXPECT_EQ(picture->GetPixel(112, 32), RGB(255, 255, 255));
  EXPECT_EQ(picture->GetPixel(12, 44), RGB(255, 255, 255)) << "a text shape never fills its rectangle";
  EXPECT_EQ(picture->GetPixel(100, 80), RGB(0, 0, 255));
  std::filesystem::create_directories("shots");
  orvex::display::CapturePng(form.control->GetSafeHwnd(), "shots/weight-balance.png", true);  // for a person

  // Shapes wait for the next paint; BeginPaint empties the list.
  ASSERT_TRUE(form.Script("WB1.BeginPaint()\n"));
  EXPECT_TRUE(form.control->GetShapes().empty());
  picture = Picture(*form.control);
  EXPECT_EQ(picture->GetPixel(12, 12), RGB(255, 255, 255));
}

TEST(WeightBalance, AMissingArgumentAddsNothingAndIsLogged) {
  ControlForm<CWBControl> form("WB1", R"(<WB Left="0" Top="0" Width="300" Height="200" />)");
  LogCapture log;
  // Three arguments where the drawing above passes seven. The result of Script is ignored; the
  // empty list and the log entry are what count.
  form.Script("WB1.TextBox(10, 10, 100)\n");
  form.Script("WB1.Line(1, 2, 3)\n");
  EXPECT_TRUE(form.control->GetShapes().empty());
  EXPECT_TRUE(log.Contains("Argument Parsing Error"));
}

TEST(WeightBalance, PrintsScaledAcrossThePage) {
  // Declared before the form, so it is destroyed after it and takes the PDF along.
  skerrow_test::ScratchFolder folder;
  ControlForm<CWBControl> form("WB1", R"(<WB Left="0" Top="0" Width="300" Height="200" />)");
  ASSERT_TRUE(form.Script(kDrawing));
  const std::string pdf = folder / "wb.pdf";
  ASSERT_TRUE(skerrow_test::PrintToPdf(*form.control, pdf));
  const std::string text = skerrow_test::CommandOutput("pdftotext -layout '" + pdf + "' -");
  EXPECT_NE(text.find("ZFW 41250"), std::string::npos) << text;
  EXPECT_NE(text.find("MAC 23.4"), std::string::npos) << text;
  // 300 form pixels fill the page width: the left-aligned text 13 form pixels in starts near the
  // margin, and the centred box text lies near the first third of the page.
  const std::string bbox = skerrow_test::CommandOutput("pdftotext -bbox '" + pdf + "' -");
  // Finds the word as element text, goes back to the nearest xMin before it and reads the number
  // behind those six characters. A missing word gives -1, which fails the comparisons below.
  auto left = [&](const char* word) {
    const auto at = bbox.find(std::string(">") + word + "<");
    return at == std::string::npos ? -1.0 : std::stod(bbox.substr(bbox.rfind("xMin=\"", at) + 6));
  };
  EXPECT_GT(left("MAC"), 30.0) << "unscaled it would start at about 22 points";
  EXPECT_GT(left("ZFW"), 60.0) << "unscaled it would start at about 30 points";
  // Optional: keeps a picture of the page outside the scratch folder, which is deleted when the
  // test ends.
  if (const char* shots = ::getenv("ORVEX_TEST_SHOTS"))
    skerrow_test::CommandOutput("pdftoppm -png -r 50 -singlefile '" + pdf + "' '" + std::string(shots) + "/wb-print'");
}

// Printing a form to PDF (margin, head and foot texts from the application's script, custom head
// and tail) and zooming it (positions, sizes and fonts of nested controls, and back again), a
// zoomed form saved as it is stored (100 %) and its controls made again without scaling twice.
#include <climits>
#include <cmath>

#include "StdScrollPanel.h"
#include "holdane_test_util.h"
#include "platform/printdc.h"
#include "platform/printinfo.h"

using namespace holdane_test;

namespace {

class PrintZoom : public FormTest {};

CRect WindowRectIn(HWND window, HWND parent) {
  CRect r;
  ::GetWindowRect(window, &r);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

TEST_F(PrintZoom, PrintsToPdfWithMarginHeadAndFoot) {
  app.RunAppScript(
      "def Application_OnGetPrtInfo(self, side, page):\n"
      "    if side == 'Bottom':\n"
      "        return 'FOOT-%d' % page\n"
      "    return 'HEAD-%s-%d' % (side, page)\n");
  // A 40 by 20 approval image in the image folder, written by another program.
  const std::string bmp =
      "import struct, sys\n"
      "w, h = 40, 20\n"
      "data = (bytes([0, 0, 255]) * w) * h\n"
      "head = b'BM' + struct.pack('<IHHI', 54 + len(data), 0, 0, 54)\n"
      "info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)\n"
      "open(sys.argv[1], 'wb').write(head + info + data)\n";
  WriteBytes(env->root + "/bmp.py", bmp);
  ASSERT_EQ(holdane_test::Run("/usr/bin/python3 '" + env->root + "/bmp.py' '" + env->root + "/approve.bmp'"), 0);
  ASSERT_EQ(OpenFile(Fixture("sample.xml")), 1);
  form->GetTypeInfo("ApproveImage")->setPropAsString(form, u"approve.bmp");
  auto* body = Find<CTestButton>("Btn1");
  ASSERT_NE(body, nullptr);

  const std::string pdf = env->root + "/form.pdf";
  CDC dc;  // A4 at 600 dpi: 4960 by 7016 dots, no physical offset
  ASSERT_TRUE(StartPdf(dc, pdf));
  CPrintInfo info;
  form->OnPreparePrinting(&info);
  form->OnBeginPrinting(&dc, &info);
  // 2.5 % of the page on each side (the printer has no unprintable edge).
  const int width = dc.GetDeviceCaps(PHYSICALWIDTH);
  const int height = dc.GetDeviceCaps(PHYSICALHEIGHT);
  const int marginX = width / 40;
  const int marginY = height / 40;
  EXPECT_EQ(marginY, 175);
  EXPECT_EQ(body->m_rcBeginPrint, CRect(marginX, marginY, width - marginX, height - marginY));
  int bodyTop[3] = {};
  for (UINT page = 1; page <= 2; ++page) {
    ASSERT_GT(dc.StartPage(), 0);
    info.m_nCurPage = page;
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    form->OnPrint(&dc, &info);
    bodyTop[page] = body->m_rcPrint.top;
    ASSERT_GT(dc.EndPage(), 0);
  }
  // Page 1 only carries the approval image, 20 screen pixels high at 600 / 96 dots each, and a
  // gap of 10 pixels under it.
  EXPECT_EQ(bodyTop[1] - bodyTop[2], 125 + 62);
  // The head moved the body down below it; the body began again on each page.
  EXPECT_GT(body->m_rcPrint.top, marginY + 30 * 600 / 96);
  EXPECT_EQ(body->m_rcPrint.bottom, height - marginY);
  EXPECT_EQ(body->m_nBeginPrints, 3);

  // With a custom head and tail the body starts at the top of the margin.
  form->GetTypeInfo("CustomHeadTail")->setPropAsString(form, u"1");
  ASSERT_GT(dc.StartPage(), 0);
  info.m_nCurPage = 3;
  info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
  form->OnPrint(&dc, &info);
  ASSERT_GT(dc.EndPage(), 0);
  EXPECT_EQ(body->m_rcPrint.top, marginY);
  form->OnEndPrinting(&dc, &info);
  ASSERT_GT(dc.EndDoc(), 0);
  dc.DeleteDC();

  EXPECT_EQ(PdfPages(pdf), 3);
  const std::string text = RunOutput("pdftotext -layout '" + pdf + "' -");
  for (const char* expected : {"HEAD-Left-1", "HEAD-Right-1", "FOOT-1", "First page 1", "HEAD-Left-2", "HEAD-Right-2",
                               "FOOT-2", "First page 2", "First page 3"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  EXPECT_EQ(text.find("HEAD-Left-3"), std::string::npos);
  EXPECT_EQ(text.find("FOOT-3"), std::string::npos);
}

TEST_F(PrintZoom, ZoomScalesControlsAndFontsAndComesBack) {
  ASSERT_EQ(OpenFile(Fixture("sample.xml")), 1);
  CCtrlBase* outer = Find("Btn1");
  CCtrlBase* panel = Find("Pnl1");
  CCtrlBase* inner = Find("Btn2");
  const int fontBefore = inner->GetZoomFont().GetHeight();
  ASSERT_GT(fontBefore, 0);

  form->SetZoom(150);
  EXPECT_EQ(form->GetZoom(), 150);
  EXPECT_EQ(WindowRectIn(form->GetFormHwnd(), host), CRect(0, 0, 600, 450));
  EXPECT_EQ(WindowRectIn(outer->GetHwnd(), form->GetFormHwnd()), CRect(15, 15, 135, 51));
  EXPECT_EQ(WindowRectIn(panel->GetHwnd(), form->GetFormHwnd()), CRect(225, 15, 525, 240));
  EXPECT_EQ(WindowRectIn(inner->GetHwnd(), panel->GetHwnd()), CRect(15, 15, 135, 51));
  EXPECT_NEAR(inner->GetZoomFont().GetHeight(), fontBefore * 1.5, 1.0);
  int value = 7;
  form->AdjustZoom(value);
  EXPECT_EQ(value, 10);
  value = 100;
  form->AdjustZoom(value);
  EXPECT_EQ(value, 150);

  // The designer sees the form as it was drawn.
  form->GetScript()->SetInitialized(0);
  value = 7;
  form->AdjustZoom(value);
  EXPECT_EQ(value, 7);
  form->GetScript()->SetInitialized(1);

  form->SetZoom(100);
  EXPECT_EQ(WindowRectIn(outer->GetHwnd(), form->GetFormHwnd()), CRect(10, 10, 90, 34));
  EXPECT_EQ(WindowRectIn(inner->GetHwnd(), panel->GetHwnd()), CRect(10, 10, 90, 34));
  const CRealRect& r = inner->GetRealRect();
  EXPECT_NEAR(r.dRight(), 90.0, 1e-9);
  EXPECT_EQ(inner->GetZoomFont().GetHeight(), fontBefore);
  value = 7;
  form->AdjustZoom(value);
  EXPECT_EQ(value, 7);

  // A size that does not divide evenly: steps up and down come back to it exactly, window and
  // rectangle, although the host lays the form out again after each step as the browser's view
  // does (its rounded size is not written back into the rectangle).
  form->ReposWindow(CRealRect(0, 0, 397, 301));
  for (int zoom : {90, 110, 130, 70, 100}) {
    form->SetZoom(zoom);
    const CRect shown = WindowRectIn(form->GetFormHwnd(), host);
    ::SetWindowPos(form->GetFormHwnd(), nullptr, 0, 0, shown.Width(), shown.Height(), SWP_NOMOVE | SWP_NOZORDER);
  }
  EXPECT_NEAR(form->GetRealRect().dRight(), 397.0, 1e-6);
  EXPECT_NEAR(form->GetRealRect().dBottom(), 301.0, 1e-6);
  EXPECT_EQ(WindowRectIn(form->GetFormHwnd(), host), CRect(0, 0, 397, 301));
}

TEST_F(PrintZoom, AFormSavedZoomedReopensAsItWasAndShowsItsContentAtTheZoom) {
  ASSERT_EQ(OpenText("<F Name=\"F\" Width=\"400\" Height=\"300\"><controls><self>"
                     "<ScrollPanel Name=\"SP\" Left=\"10\" Top=\"10\" Width=\"200\" Height=\"150\" ScrollWidth=\"400\" "
                     "ScrollHeight=\"300\"><controls><self>"
                     "<Button Name=\"In\" Left=\"310\" Top=\"270\" Width=\"80\" Height=\"24\"/>"
                     "</self></controls></ScrollPanel>"
                     "<HBox Name=\"H\" Left=\"220\" Top=\"10\" Width=\"160\" Height=\"200\" TopHeight=\"60\"/>"
                     "<Edit Name=\"E\" Left=\"10\" Top=\"200\" Width=\"101\" Height=\"23\"/>"
                     "</self></controls></F>"),
            1);
  const std::string atHundred = SavePlain("at100.xml");
  auto* panel = Find<CStdScrollPanel>("SP");
  ASSERT_NE(panel, nullptr);

  for (int zoom : {150, 110, 75}) {
    form->SetZoom(zoom);
    // What shows is scaled, the scroll size with the content it scrolls: the last button can be
    // scrolled to, and no further.
    const double f = zoom / 100.0;
    EXPECT_EQ(panel->GetTotalSize(), CSize(CRealRect::Round(400 * f), CRealRect::Round(300 * f))) << zoom;
    panel->ScrollToPosition(CPoint(INT_MAX / 2, INT_MAX / 2));
    CRect client;
    panel->GetClientRect(&client);
    const CRect button = WindowRectIn(Find("In")->GetHwnd(), panel->GetSafeHwnd());
    EXPECT_NEAR(button.right, client.right - CRealRect::Round(10 * f), 2) << zoom;
    EXPECT_NEAR(button.bottom, client.bottom - CRealRect::Round(6 * f), 2) << zoom;
    // What is stored is not: the file is the one written at 100 %.
    EXPECT_EQ(SavePlain("zoomed.xml"), atHundred) << zoom;
  }
  // Reopened at 100 % it is the form it was.
  form->SetZoom(100);
  ASSERT_EQ(OpenFile(env->root + "/zoomed.xml"), 1);
  EXPECT_EQ(WindowRectIn(Find("E")->GetHwnd(), form->GetFormHwnd()), CRect(10, 200, 111, 223));
  EXPECT_EQ(Find<CStdScrollPanel>("SP")->GetTotalSize(), CSize(400, 300));
}

TEST_F(PrintZoom, AControlMadeAgainOnAZoomedFormIsScaledOnce) {
  ASSERT_EQ(OpenText("<F Name=\"F\" Width=\"400\" Height=\"300\"><controls><self>"
                     "<Combo Name=\"C\" Left=\"10\" Top=\"20\" Width=\"100\" Height=\"120\" ComboStyle=\"0\"/>"
                     "</self></controls></F>"),
            1);
  form->SetZoom(150);
  CCtrlBase* combo = Find("C");
  const CRect shown = WindowRectIn(combo->GetHwnd(), form->GetFormHwnd());
  EXPECT_EQ(shown.TopLeft(), CPoint(15, 30));
  EXPECT_EQ(shown.Width(), 150);
  // A new style makes the combo's window again, where and as large as it was.
  combo->GetTypeInfo("ComboStyle")->setPropAsString(combo, u"1");
  EXPECT_EQ(WindowRectIn(combo->GetHwnd(), form->GetFormHwnd()), shown);
  form->SetZoom(100);
  EXPECT_EQ(WindowRectIn(combo->GetHwnd(), form->GetFormHwnd()).TopLeft(), CPoint(10, 20));
  EXPECT_EQ(WindowRectIn(combo->GetHwnd(), form->GetFormHwnd()).Width(), 100);
}

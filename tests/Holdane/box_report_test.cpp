// The horizontal and vertical boxes and the report container on forms: how they share their
// room, follow the window, the zoom and a dragged bar, what they save, and the report printed
// to PDF across pages (read back with pdfinfo and pdftotext).
#include "RptContainerControl.h"
#include "ScrollWnd.h"
#include "StdHBox.h"
#include "StdVBox.h"
#include "holdane_test_util.h"
#include "platform/printinfo.h"

using namespace holdane_test;
namespace display = orvex::display;

namespace {

class Boxes : public FormTest {
 protected:
  CRect Cell(SplitterCtrlBase* box, int row, int column) {
    CRect r;
    box->GetWindowRect(row, column, &r);
    return r;
  }
  CRect Client(CWnd* window) {
    CRect r;
    window->GetClientRect(&r);
    return r;
  }
};

class Report : public FormTest {
 protected:
  CRptContainerControl* Open(const char* bodyControls, int height = 400) {
    const std::string xml =
        "<F Name=\"F\" Width=\"600\" Height=\"460\" PrintControl=\"Rpt\" CustomHeadTail=\"1\"><controls><self>"
        "<Report Name=\"Rpt\" Left=\"10\" Top=\"10\" Width=\"300\" Height=\"" + std::to_string(height) +
        "\"><controls>"
        "<Title><Text Name=\"Heading\" Left=\"10\" Top=\"10\" Width=\"300\" Height=\"24\" Text=\"Daily report\"/></Title>"
        "<Body>" + std::string(bodyControls) + "</Body>"
        "<Tail><Text Name=\"Footer\" Left=\"10\" Top=\"10\" Width=\"300\" Height=\"24\" Text=\"Footer line\"/></Tail>"
        "</controls></Report></self></controls></F>";
    EXPECT_EQ(OpenText(xml), 1);
    return Find<CRptContainerControl>("Rpt");
  }
  CRect Row(CRptContainerControl* report, int row) {
    CRect r;
    report->GetWindowRect(row, 0, &r);
    return r;
  }
};

// The body row of a label that lands on the given page of a 916-pixel body page.
std::string BodyLabel(const char* name, int page) {
  return "<Text Name=\"" + std::string(name) + "\" Left=\"10\" Top=\"" + std::to_string(916 * (page - 1) + 10) +
         "\" Width=\"200\" Height=\"24\" Text=\"" + name + " on page " + std::to_string(page) + "\"/>";
}

}  // namespace

TEST_F(Boxes, TheFirstPaneKeepsItsSizeAndTheSecondTakesTheRestAsTheWindowGrows) {
  ASSERT_EQ(OpenText("<F Name=\"F\" Width=\"400\" Height=\"300\"><controls><self>"
                     "<HBox Name=\"H\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"200\" VAnchor=\"2\"><controls>"
                     "<Up><Button Name=\"InUp\" Left=\"5\" Top=\"5\" Width=\"40\" Height=\"20\"/></Up>"
                     "<Down><Button Name=\"InDown\" Left=\"5\" Top=\"5\" Width=\"40\" Height=\"20\" VAnchor=\"1\"/></Down>"
                     "</controls></HBox>"
                     "<VBox Name=\"V\" Left=\"200\" Top=\"0\" Width=\"200\" Height=\"100\" LeftWidth=\"70\" HAnchor=\"2\"/>"
                     "</self></controls></F>"),
            1);
  auto* h = Find<CStdHBox>("H");
  auto* v = Find<CStdVBox>("V");
  EXPECT_EQ(Cell(h, 0, 0), CRect(0, 0, 200, 50));
  EXPECT_EQ(Cell(h, 1, 0), CRect(0, 54, 200, 200));
  EXPECT_EQ(Cell(v, 0, 0), CRect(0, 0, 70, 100));
  EXPECT_EQ(Cell(v, 0, 1), CRect(74, 0, 200, 100));
  // The panes' windows are the cells, and the controls live in them.
  CRect down;
  ::GetWindowRect(h->GetPane("Down")->m_pWnd->GetSafeHwnd(), &down);
  h->ScreenToClient(&down);
  EXPECT_EQ(down, CRect(0, 54, 200, 200));
  EXPECT_EQ(::GetParent(Find("InDown")->GetHwnd()), h->GetPane("Down")->m_pWnd->GetSafeHwnd());

  ::MoveWindow(form->GetFormHwnd(), 0, 0, 500, 340, TRUE);
  Pump();
  EXPECT_EQ(Cell(h, 0, 0), CRect(0, 0, 200, 50));
  EXPECT_EQ(Cell(h, 1, 0), CRect(0, 54, 200, 240));
  EXPECT_EQ(Cell(v, 0, 1), CRect(74, 0, 300, 100));
  // The lower pane grew by 40: its bottom-anchored button followed.
  EXPECT_EQ(Prop(Find("InDown"), "Top"), "45");
  EXPECT_EQ(Prop(Find("InUp"), "Top"), "5");

  // A first pane larger than the box is squeezed; the second keeps its minimum of 0.
  h->GetTypeInfo("TopHeight")->setPropAsString(h, u"500");
  EXPECT_EQ(Cell(h, 0, 0), CRect(0, 0, 200, 236));
  EXPECT_EQ(Cell(h, 1, 0).Height(), 0);
  // The panes by point, in the form's coordinates.
  POINT inLeft{210, 50};
  POINT inRight{350, 50};
  POINT outside{210, 200};
  EXPECT_EQ(v->GetPaneNameFromPoint(&inLeft), "Left");
  EXPECT_EQ(v->GetPaneNameFromPoint(&inRight), "Right");
  EXPECT_EQ(v->GetPaneNameFromPoint(&outside), "");
}

TEST_F(Boxes, ADraggedBarIsSavedAsTheFirstPanesSize) {
  ASSERT_EQ(OpenText("<F Name=\"F\" Width=\"400\" Height=\"300\"><controls><self>"
                     "<HBox Name=\"H\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"200\" TopHeight=\"60\"/>"
                     "</self></controls></F>"),
            1);
  auto* h = Find<CStdHBox>("H");
  display::MouseButton(h->GetSafeHwnd(), 100, 62, 1, true);
  Pump();
  display::MouseMove(h->GetSafeHwnd(), 100, 92);
  Pump();
  display::MouseButton(h->GetSafeHwnd(), 100, 92, 1, false);
  Pump();
  EXPECT_EQ(Cell(h, 0, 0).Height(), 90);
  const std::string saved = SavePlain("dragged.xml");
  std::string text;
  for (std::size_t i = 2; i + 1 < saved.size(); i += 2) text += saved[i];
  EXPECT_NE(text.find("TopHeight=\"90\""), std::string::npos);
  // Opened again, the box shows the dragged size.
  ASSERT_EQ(OpenFile(env->root + "/dragged.xml"), 1);
  EXPECT_EQ(Cell(Find<CStdHBox>("H"), 0, 0).Height(), 90);
  EXPECT_EQ(SavePlain("again.xml"), saved);
}

TEST_F(Boxes, BordersAndZoom) {
  ASSERT_EQ(OpenText("<F Name=\"F\" Width=\"400\" Height=\"300\"><controls><self>"
                     "<HBox Name=\"H\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"200\" TopHeight=\"40\"/>"
                     "<VBox Name=\"V\" Left=\"200\" Top=\"0\" Width=\"200\" Height=\"100\"/>"
                     "</self></controls></F>"),
            1);
  auto* h = Find<CStdHBox>("H");
  auto* v = Find<CStdVBox>("V");
  // The horizontal box takes the system's border at once.
  h->GetTypeInfo("Border")->setPropAsString(h, u"1");
  EXPECT_TRUE(h->GetStyle() & WS_BORDER);
  EXPECT_EQ(Client(h), CRect(0, 0, 198, 198));
  // The vertical box draws its own, from the next frame calculation on.
  v->GetTypeInfo("Border")->setPropAsString(v, u"1");
  EXPECT_EQ(Client(v), CRect(0, 0, 200, 100));
  ::MoveWindow(v->GetSafeHwnd(), 200, 0, 200, 110, TRUE);
  EXPECT_EQ(Client(v), CRect(0, 0, 198, 108));

  form->SetZoom(150);
  Pump();
  EXPECT_EQ(Cell(h, 0, 0).Height(), 60);
  form->SetZoom(100);
  Pump();
  EXPECT_EQ(Cell(h, 0, 0).Height(), 40);
}

TEST_F(Report, BandsTakeTheirHeightsAndTheBodyScrollsOverItsPages) {
  CRptContainerControl* report = Open("");
  ASSERT_NE(report, nullptr);
  // 400 pixels less the window's border (2) and three one-pixel bars.
  EXPECT_EQ(Row(report, 0).Height(), 50);
  EXPECT_EQ(Row(report, 1).Height(), 50);
  EXPECT_EQ(Row(report, 2).Height(), 245);
  EXPECT_EQ(Row(report, 3).Height(), 50);
  // An A4 page at 96 pixels per inch, upright.
  EXPECT_EQ(report->GetPageWidth(), 754);
  EXPECT_EQ(report->GetPageHeight(), 1066);
  EXPECT_EQ(report->GetBodyPageHeight(), 916);
  auto* body = static_cast<CScrollWnd*>(report->GetPane("Body")->m_pWnd);
  EXPECT_EQ(body->GetTotalSize(), CSize(754, 916));
  report->GetTypeInfo("PageCount")->setPropAsString(report, u"3");
  EXPECT_EQ(body->GetTotalSize(), CSize(754, 916 * 3));
  for (const char16_t* refused : {u"0", u"-3"}) EXPECT_EQ(report->GetTypeInfo("PageCount")->setPropAsString(report, refused), 0);
  EXPECT_EQ(Prop(report, "PageCount"), "3");
  // Landscape turns the page; portrait keeps it upright like the default.
  report->GetTypeInfo("PaperOrientation")->setPropAsString(report, u"2");
  EXPECT_EQ(report->GetPageWidth(), 1066);
  EXPECT_EQ(report->GetPageHeight(), 754);
  report->GetTypeInfo("PaperOrientation")->setPropAsString(report, u"1");
  EXPECT_EQ(report->GetPageWidth(), 754);
  // A taller title takes its room from the body.
  report->GetTypeInfo("TitleHeight")->setPropAsString(report, u"80");
  EXPECT_EQ(Row(report, 0).Height(), 80);
  EXPECT_EQ(Row(report, 2).Height(), 215);
  EXPECT_EQ(body->GetTotalSize(), CSize(754, (1066 - 180) * 3));
}

TEST_F(Report, PrintsEveryPageTheBodyNeedsWithTitleAndTailOnEach) {
  const std::string body = BodyLabel("RowA", 1) + BodyLabel("RowB", 3) + BodyLabel("RowC", 5);
  CRptContainerControl* report = Open(body.c_str());
  ASSERT_NE(report, nullptr);
  const std::string pdf = env->root + "/report.pdf";
  CDC dc;
  ASSERT_TRUE(StartPdf(dc, pdf));
  CPrintInfo info;
  form->OnPreparePrinting(&info);
  form->OnBeginPrinting(&dc, &info);
  ASSERT_EQ(info.GetMaxPage(), 5u);
  for (UINT page = 1; page <= info.GetMaxPage(); ++page) {
    ASSERT_GT(dc.StartPage(), 0);
    info.m_nCurPage = page;
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    form->OnPrint(&dc, &info);
    ASSERT_GT(dc.EndPage(), 0);
  }
  form->OnEndPrinting(&dc, &info);
  ASSERT_GT(dc.EndDoc(), 0);
  dc.DeleteDC();

  EXPECT_EQ(PdfPages(pdf), 5);
  for (int page = 1; page <= 5; ++page) {
    const std::string text =
        RunOutput("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -");
    EXPECT_NE(text.find("Daily report"), std::string::npos) << page;
    EXPECT_NE(text.find("Footer line"), std::string::npos) << page;
    for (const char* row : {"RowA on page 1", "RowB on page 3", "RowC on page 5"}) {
      const bool here = std::string(row).back() == static_cast<char>('0' + page);
      EXPECT_EQ(text.find(row) != std::string::npos, here) << page << " " << row;
    }
    // The body follows the title (and the empty head) down the page, the tail after the body.
    EXPECT_LT(text.find("Daily report"), text.find("Footer line")) << page;
  }
}

// The container base on a real form: panes, hit tests, the control list, windowless children
// (painting order and mouse input), anchoring through a nested panel, and the library's entry
// points.
#include "holdane_test_util.h"
#include "StdPanel.h"
#include "platform/dynlib.h"

using namespace holdane_test;

namespace {

class Container : public FormTest {
 protected:
  std::vector<std::string> HitsAt(int x, int y) {
    CCtrlBaseArray hits;
    form->GetControlsPtInRect(CPoint(x, y), hits);
    std::vector<std::string> names;
    for (CCtrlBase* hit : hits) names.push_back(hit->GetName().str());
    return names;
  }
  COLORREF PixelAt(int x, int y) {
    auto shot = orvex::display::Capture(form->GetFormHwnd(), true);
    return shot ? shot->GetPixel(x, y) : CLR_INVALID;
  }
};

}  // namespace

TEST_F(Container, HitTestsListInnermostFirstAndSkipHiddenChildrenAtRunTime) {
  ASSERT_EQ(OpenFile(Fixture("sample.xml")), 1);
  EXPECT_EQ(HitsAt(165, 25), (std::vector<std::string>{"Btn2", "Pnl1", "Form1"}));
  EXPECT_EQ(HitsAt(15, 55), (std::vector<std::string>{"Lbl\"&1", "Form1"}));
  EXPECT_EQ(HitsAt(395, 295), (std::vector<std::string>{"Form1"}));
  CCtrlBase* button = Find("Btn1");
  button->GetTypeInfo("Show")->setPropAsString(button, u"0");
  EXPECT_EQ(HitsAt(15, 15), (std::vector<std::string>{"Form1"}));
  form->GetScript()->SetInitialized(0);
  EXPECT_EQ(HitsAt(15, 15), (std::vector<std::string>{"Btn1", "Form1"}));
  form->GetScript()->SetInitialized(1);
}

TEST_F(Container, ControlListNamesTheFormFirstAndEveryControlOnceDepthFirst) {
  ASSERT_EQ(OpenFile(Fixture("sample.xml")), 1);
  CStringArray tags;
  CStringArray names;
  form->GetControlList(tags, names);
  std::vector<std::string> listed;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) listed.push_back(tags[i].str() + ":" + names[i].str());
  EXPECT_EQ(listed, (std::vector<std::string>{"Form1:Form1", "Button:Btn1", "Label:Lbl\"&1", "Panel:Pnl1",
                                              "Button:Btn2", "Label:Lbl2", "Button:Btn3", "Button:Btn4"}));
}

TEST_F(Container, WindowlessChildrenPaintBackToFrontAndTakeTheMouseFrontFirst) {
  ASSERT_EQ(OpenText("<F Name=\"F\" Width=\"200\" Height=\"100\"><controls><self>"
                     "<Label Name=\"Front\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"40\" BackColor=\"#FF0000\"/>"
                     "<Label Name=\"Back\" Left=\"50\" Top=\"0\" Width=\"100\" Height=\"40\" BackColor=\"#0000FF\"/>"
                     "</self></controls></F>"),
            1);
  auto* front = Find<CTestLabel>("Front");
  auto* back = Find<CTestLabel>("Back");
  EXPECT_EQ(PixelAt(75, 30), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(120, 30), RGB(0, 0, 255));
  orvex::display::Click(form->GetFormHwnd(), 75, 30);
  Pump();
  EXPECT_EQ(front->m_nClicks, 1);
  EXPECT_EQ(back->m_nClicks, 0);

  ASSERT_TRUE(form->MoveUp(back));
  ::InvalidateRect(form->GetFormHwnd(), nullptr, TRUE);
  EXPECT_EQ(PixelAt(75, 30), RGB(0, 0, 255));
  orvex::display::Click(form->GetFormHwnd(), 75, 30);
  Pump();
  EXPECT_EQ(back->m_nClicks, 1);
  EXPECT_EQ(front->m_nClicks, 1);
}

TEST_F(Container, PanesMergeByName) {
  ASSERT_EQ(OpenText("<F Name=\"F\" Width=\"200\" Height=\"100\"><controls>"
                     "<self><Button Name=\"A\" Width=\"20\" Height=\"20\"/></self>"
                     "<self><Button Name=\"B\" Width=\"20\" Height=\"20\"/></self>"
                     "</controls></F>"),
            1);
  ASSERT_EQ(form->GetPaneCount(), 1);
  EXPECT_EQ(form->GetPane("self")->m_arrCtrl.GetSize(), 2);
  EXPECT_EQ(form->AddPane("self"), form->GetPane("self"));
  EXPECT_EQ(form->InsertPane(0, "first"), 1);
  EXPECT_EQ(form->InsertPane(5, "self"), 0);
  CStringArray panes;
  form->GetPaneList(panes);
  EXPECT_EQ(panes[0], "first");
  EXPECT_EQ(form->DeletePane("first"), 1);
  EXPECT_EQ(form->DeletePane("first"), 0);
}

TEST_F(Container, PanelPassesItsParentsGrowthOnToItsChildren) {
  ASSERT_EQ(OpenText("<F Name=\"F\" Width=\"300\" Height=\"200\"><controls><self>"
                     "<Panel Name=\"P\" Left=\"10\" Top=\"10\" Width=\"200\" Height=\"100\" HAnchor=\"2\"><controls><self>"
                     "<Button Name=\"R\" Left=\"150\" Top=\"10\" Width=\"40\" Height=\"20\" HAnchor=\"1\"/>"
                     "</self></controls></Panel></self></controls></F>"),
            1);
  ::MoveWindow(form->GetFormHwnd(), 0, 0, 320, 200, TRUE);
  Pump();
  RECT panel;
  Find("P")->GetRect(&panel);
  EXPECT_EQ(panel.right - panel.left, 220);
  RECT button;
  Find("R")->GetRect(&button);
  EXPECT_EQ(button.left, 170);
}

TEST_F(Container, PanelDrawsItsBorderAndItsImageAsItIsZoomedOrStretched) {
  // A 40 by 20 red bitmap in the image folder, written by another program.
  WriteBytes(env->root + "/bmp.py",
             "import struct, sys\n"
             "w, h = 40, 20\n"
             "data = (bytes([0, 0, 255]) * w) * h\n"
             "head = b'BM' + struct.pack('<IHHI', 54 + len(data), 0, 0, 54)\n"
             "info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)\n"
             "open(sys.argv[1], 'wb').write(head + info + data)\n");
  ASSERT_EQ(holdane_test::Run("/usr/bin/python3 '" + env->root + "/bmp.py' '" + env->root + "/red.bmp'"), 0);
  // Set before the panel has a window, the image waits for it.
  ITypeImpl* early = StdContainerManager::Create("Standard.Panel.1");
  ASSERT_NE(early, nullptr);
  auto* waiting = static_cast<CStdPanel*>(static_cast<CTypeImpl*>(early));
  waiting->GetTypeInfo("ImageFile")->setPropAsString(waiting, u"red.bmp");
  EXPECT_FALSE(waiting->HasImage());
  StdContainerManager::Destroy("Standard.Panel.1", early);

  ASSERT_EQ(OpenText("<F Name=\"F\" Width=\"400\" Height=\"300\"><controls><self>"
                     "<Panel Name=\"Flat\" Left=\"0\" Top=\"0\" Width=\"50\" Height=\"50\" BorderType=\"1\" "
                     "BackColor=\"#00FF00\"/>"
                     "<Panel Name=\"Plain\" Left=\"60\" Top=\"0\" Width=\"50\" Height=\"50\" BackColor=\"#00FF00\"/>"
                     "<Panel Name=\"Pic\" Left=\"0\" Top=\"100\" Width=\"100\" Height=\"60\" ImageFile=\"red.bmp\" "
                     "BackColor=\"#00FF00\"/>"
                     "</self></controls></F>"),
            1);
  auto* pic = Find<CStdPanel>("Pic");
  ASSERT_TRUE(pic->HasImage());
  EXPECT_EQ(PixelAt(0, 0), ::GetSysColor(COLOR_GRAYTEXT));
  EXPECT_EQ(PixelAt(5, 5), RGB(0, 255, 0));
  EXPECT_EQ(PixelAt(60, 0), RGB(0, 255, 0));
  // At 100 % the image keeps its own size.
  EXPECT_EQ(PixelAt(30, 110), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(60, 140), RGB(0, 255, 0));
  // Zoomed, it fills the panel's zoomed size; stretched, the panel at any zoom.
  form->SetZoom(150);
  Pump();
  EXPECT_EQ(PixelAt(140, 150 + 80), RGB(255, 0, 0));
  form->SetZoom(100);
  pic->GetTypeInfo("Stretch")->setPropAsString(pic, u"1");
  Pump();
  EXPECT_EQ(PixelAt(90, 150), RGB(255, 0, 0));
}

TEST_F(Container, EntryPointsMakeOnlyTheContainersBuilt) {
  // Bound by name from the library, as the control factory binds them: other control libraries
  // of this program export the same names.
  HMODULE library = LoadLibrary("Holdane.dll");
  ASSERT_NE(library, nullptr);
  auto CreateFormControl = reinterpret_cast<ITypeImpl* (*)(const char*)>(GetProcAddress(library, "CreateFormControl"));
  auto DestroyFormControl =
      reinterpret_cast<void (*)(const char*, ITypeImpl*)>(GetProcAddress(library, "DestroyFormControl"));
  ASSERT_TRUE(CreateFormControl && DestroyFormControl);
  LogCapture log;
  EXPECT_EQ(CreateFormControl("standard.panel.1"), nullptr);
  EXPECT_TRUE(log.Contains("standard.panel.1 Control Create Error"));
  EXPECT_EQ(CreateFormControl("Standard.FormContainer.1"), nullptr);
  for (const char* progId : {"Standard.Panel.1", "Standard.ScrollPanel.1", "Standard.TabCtrl.1", "Standard.HBox.1",
                             "Standard.VBox.1", "Report.Container.1"}) {
    ITypeImpl* container = CreateFormControl(progId);
    ASSERT_NE(container, nullptr) << progId;
    EXPECT_EQ(container->GetClassName(), progId);
    EXPECT_NE(container->GetControlType() & TYPE_CONTAINER, 0);
    DestroyFormControl(progId, container);
  }
  DestroyFormControl("Standard.Panel.1", nullptr);

  // Forms that never opened, or failed to, are destroyed cleanly; all share one painter.
  IFormCtrl* idle = CreateMainForm();
  ASSERT_NE(idle, nullptr);
  EXPECT_NE(idle->GetBrushwright(), nullptr);
  EXPECT_EQ(OpenFile(env->root + "/missing.xml"), 0);
  EXPECT_EQ(form->GetBrushwright(), idle->GetBrushwright());
  DestroyMainForm(idle);
  DestroyMainForm(nullptr);
  FreeLibrary(library);
}

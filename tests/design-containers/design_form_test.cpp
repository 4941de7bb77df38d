// The design-mode form driven as a form author drives it: selecting by click, Shift, Ctrl and
// rubber band, moving and sizing with the mouse and the keys, dropping into containers, deleting,
// pasting and creating controls, the context menu, and the edited form saved and reopened at run
// time.
#include "ContextMenu.h"
#include "StdContainerManager.h"
#include "XMLParser.h"
#include "design_test_util.h"
#include "platform/file.h"
#include "support/FakeComDialog.h"

using namespace design_test;
using orvex::display::kCtrl;
using orvex::display::kShift;

namespace {

const char kForm[] =
    "<F Name=\"F\" Width=\"300\" Height=\"200\"><controls><self>"
    "<Button Name=\"B1\" Left=\"20\" Top=\"20\" Width=\"80\" Height=\"24\" Text=\"One\"/>"
    "<Button Name=\"B2\" Left=\"20\" Top=\"60\" Width=\"80\" Height=\"24\" Text=\"Two\"/>"
    "<Panel Name=\"P\" Left=\"150\" Top=\"20\" Width=\"130\" Height=\"120\"><controls><self>"
    "<Button Name=\"Inner\" Left=\"10\" Top=\"10\" Width=\"60\" Height=\"24\" Text=\"In\"/>"
    "</self></controls></Panel>"
    "<Note Name=\"N\" Left=\"20\" Top=\"150\" Width=\"60\" Height=\"20\"/>"
    "</self></controls><script><![CDATA[N.Note(\"script\")\n"
    "def F_OnLoad(self, arg):\n    N.Note(\"OnLoad\")\n]]></script></F>";

// The test control notes what a script tells it as "text:n".
bool Logged(const char* text) {
  for (const std::string& line : HoldaneTestLog())
    if (line.rfind(std::string(text) + ":", 0) == 0) return true;
  return false;
}

}  // namespace

TEST_F(DesignTest, OpensWithoutRunningItsScriptAndMarksItselfDirtyOnlyAfterLoading) {
  ASSERT_EQ(OpenDesign(kForm), 1);
  EXPECT_FALSE(Logged("script"));
  EXPECT_FALSE(Logged("OnLoad"));
  ASSERT_NE(form->GetScript(), nullptr);
  EXPECT_EQ(form->GetScript()->IsInitialized(), 0);
  EXPECT_EQ(form->IsDirty(), 0);
  EXPECT_EQ(form->GetControlGrapperWnd(), static_cast<IControlGrapperWnd*>(&grapper()));
  // The selection window lies over the form's client area, above it.
  CRect formRect, grapperRect;
  ::GetWindowRect(FormWindow(), &formRect);
  ::GetWindowRect(grapper().GetSafeHwnd(), &grapperRect);
  EXPECT_EQ(formRect, grapperRect);
  EXPECT_EQ(::GetWindowLongPtr(grapper().GetSafeHwnd(), GWLP_ID),
            ::GetWindowLongPtr(FormWindow(), GWLP_ID) + static_cast<LONG_PTR>(CDesignFormContainer::kGrapperIdOffset));
  form->SetDirty(1);
  EXPECT_EQ(form->IsDirty(), 1);
  EXPECT_EQ(site.calls, std::vector<std::string>{"modifying"});
  form->SetDirty(0);
  EXPECT_EQ(form->IsDirty(), 0);
}

TEST_F(DesignTest, ClicksSelectOneControlShiftAddsAndCtrlToggles) {
  ASSERT_EQ(OpenDesign(kForm), 1);
  Click(30, 30);
  EXPECT_EQ(Selected(), std::vector<std::string>{"B1"});
  Click(30, 70, kShift);
  EXPECT_EQ(Selected(), (std::vector<std::string>{"B1", "B2"}));
  // Shift on a selected control changes nothing and says nothing.
  site.calls.clear();
  Click(30, 70, kShift);
  EXPECT_EQ(Selected(), (std::vector<std::string>{"B1", "B2"}));
  EXPECT_TRUE(site.calls.empty());
  Click(30, 30, kCtrl);
  EXPECT_EQ(Selected(), std::vector<std::string>{"B2"});
  // Far enough from the last click not to make it a double click.
  Click(70, 38, kCtrl);
  EXPECT_EQ(Selected(), (std::vector<std::string>{"B2", "B1"}));
  // The innermost control under the point; empty form space empties the selection.
  Click(165, 35);
  EXPECT_EQ(Selected(), std::vector<std::string>{"Inner"});
  Click(120, 180);
  EXPECT_EQ(Selected(), std::vector<std::string>{"F"});
  Click(220, 180);
  EXPECT_EQ(Selected(), std::vector<std::string>{"F"});
}

TEST_F(DesignTest, RubberBandSelectsWhatLiesWhollyInsideOnceThePointerMovedFivePixels) {
  ASSERT_EQ(OpenDesign(kForm), 1);
  Click(5, 5);  // the form
  Drag({{5, 5}, {9, 5}, {9, 5}});
  EXPECT_EQ(Selected(), std::vector<std::string>{"F"});
  Drag({{5, 5}, {10, 5}, {60, 50}, {110, 95}});
  EXPECT_EQ(Selected(), (std::vector<std::string>{"B1", "B2"}));
  // Over nothing: the selection is empty and nobody is told.
  site.calls.clear();
  Click(5, 5);
  Drag({{5, 5}, {12, 5}, {14, 14}});
  EXPECT_TRUE(Selected().empty());
}

TEST_F(DesignTest, DraggingOneSelectedControlMovesAllOfThemSnappedToTheGrid) {
  ASSERT_EQ(OpenDesign(kForm), 1);
  grapper().ShowGrid(1);
  grapper().ShowGuideLines(0);
  Click(30, 30);
  Click(30, 70, kShift);
  site.calls.clear();
  // The corner lands at (33, 77), snapped down to (32, 72): both move by 12 and 12.
  Drag({{50, 70}, {55, 75}, {63, 87}});
  EXPECT_EQ(Grab("B2"), CRect(32, 72, 112, 96));
  EXPECT_EQ(Grab("B1"), CRect(32, 32, 112, 56));
  EXPECT_EQ(site.calls, (std::vector<std::string>{"modifying", "moved"}));
  EXPECT_EQ(CString(CLog::GetStatusBar()), "Ready");
  SavePng("moved.png");
  // Escape during a drag puts everything back.
  orvex::display::MouseButton(FormWindow(), 60, 90, 1, true);
  orvex::display::MouseMove(FormWindow(), 70, 100);
  orvex::display::MouseMove(FormWindow(), 90, 120);
  orvex::display::KeyPress(VK_ESCAPE);
  orvex::display::MouseButton(FormWindow(), 90, 120, 1, false);
  Pump();
  EXPECT_EQ(Grab("B2"), CRect(32, 72, 112, 96));
  EXPECT_EQ(Grab("B1"), CRect(32, 32, 112, 56));
  // Grid dots on the form, the dotted frame just outside the moved buttons, handles on the last.
  EXPECT_EQ(Pixel(8, 8), RGB(128, 128, 128));
  int black = 0;
  for (int y = 32; y < 56; ++y) black += Pixel(31, y) == RGB(0, 0, 0);
  EXPECT_GT(black, 6);
  EXPECT_LT(black, 20);
  EXPECT_EQ(Pixel(112, 96), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(114, 98), RGB(255, 255, 255));
  EXPECT_NE(Pixel(114, 58), RGB(255, 255, 255));  // the other button has no handles
}

TEST_F(DesignTest, OnlyTheLastSelectedControlsHandlesResizeAndSizesStayAboveTheLeast) {
  ASSERT_EQ(OpenDesign(kForm), 1);
  grapper().ShowGuideLines(0);
  Click(30, 30);
  Click(30, 70, kShift);
  // The bottom-right handle of B2 (the primary control) lies just outside its corner.
  Drag({{102, 86}, {110, 90}, {122, 96}});
  EXPECT_EQ(Grab("B2"), CRect(20, 60, 120, 94));
  EXPECT_EQ(Grab("B1"), CRect(20, 20, 120, 54));
  // B1's top-right handle is no handle: the press lands on the form and starts a rubber band.
  Drag({{122, 16}, {130, 20}, {140, 30}});
  EXPECT_EQ(Grab("B1"), CRect(20, 20, 120, 54));
  EXPECT_TRUE(Selected().empty());
  // Dragged far past the left edge, the right edge stops one pixel from it.
  Click(30, 30);
  Drag({{122, 56}, {100, 50}, {0, 50}});
  EXPECT_EQ(Grab("B1"), CRect(20, 20, 21, 48));
}

TEST_F(DesignTest, ArrowKeysMoveOrSizeEverySelectedControl) {
  ASSERT_EQ(OpenDesign(kForm), 1);
  Click(30, 30);
  Click(30, 70, kShift);
  struct Case {
    UINT key;
    unsigned modifiers;
    CRect b1;
  };
  const Case cases[] = {
      {VK_RIGHT, 0, {21, 20, 101, 44}},        {VK_RIGHT, kCtrl, {26, 20, 106, 44}},
      {VK_DOWN, kCtrl, {26, 25, 106, 49}},     {VK_UP, kShift, {26, 25, 106, 48}},
      {VK_LEFT, kShift | kCtrl, {26, 25, 101, 48}}, {VK_LEFT, 0, {25, 25, 100, 48}},
  };
  for (const Case& c : cases) {
    site.calls.clear();
    Key(c.key, c.modifiers);
    EXPECT_EQ(Grab("B1"), c.b1) << c.key << " " << c.modifiers;
    EXPECT_EQ(Grab("B2").Width(), c.b1.Width());
    EXPECT_EQ(site.calls, (std::vector<std::string>{"modifying", "moved"}));
  }
  // Shrinking stops at one pixel.
  for (int i = 0; i < 20; ++i) Key(VK_LEFT, kShift | kCtrl);
  EXPECT_EQ(Grab("B1").Width(), 1);
}

// Each arrow key with each modifier, pressed `times` and then as often the other way: every move
// is exactly its step, at and past each edge of the form and of the control's panel, and the keys
// back put the control exactly where it was; a size is exactly its step.
TEST_F(DesignTest, NudgesAreExactStepsAtAndPastEveryEdgeAndTheKeysBackUndoThem) {
  struct Case {
    const char* control;
    UINT key;
    unsigned modifiers;
    int times;
    CRect there;
  };
  const UINT left = VK_LEFT, right = VK_RIGHT, up = VK_UP, down = VK_DOWN;
  const Case cases[] = {
      // B1 lies at (20, 20, 100, 44) on a 300 x 200 form.
      {"B1", left, 0, 3, {17, 20, 97, 44}},
      {"B1", right, 0, 3, {23, 20, 103, 44}},
      {"B1", up, 0, 3, {20, 17, 100, 41}},
      {"B1", down, 0, 3, {20, 23, 100, 47}},
      // Ctrl: 5 a step, onto the left and top edges and past them, off the form altogether.
      {"B1", left, kCtrl, 4, {0, 20, 80, 44}},
      {"B1", left, kCtrl, 6, {-10, 20, 70, 44}},
      {"B1", left, kCtrl, 30, {-130, 20, -50, 44}},
      {"B1", up, kCtrl, 4, {20, 0, 100, 24}},
      {"B1", up, kCtrl, 8, {20, -20, 100, 4}},
      {"B1", up, kCtrl, 20, {20, -80, 100, -56}},
      {"B1", left, 0, 25, {-5, 20, 75, 44}},
      // ... onto the right and bottom edges and past them.
      {"B1", right, kCtrl, 40, {220, 20, 300, 44}},
      {"B1", right, kCtrl, 60, {320, 20, 400, 44}},
      {"B1", down, kCtrl, 36, {20, 200, 100, 224}},
      {"B1", down, kCtrl, 40, {20, 220, 100, 244}},
      // Shift sizes by the right and bottom edges, Ctrl with it by 5; the corner never moves.
      {"B1", right, kShift, 3, {20, 20, 103, 44}},
      {"B1", down, kShift, 3, {20, 20, 100, 47}},
      {"B1", left, kShift | kCtrl, 4, {20, 20, 80, 44}},
      {"B1", up, kShift | kCtrl, 2, {20, 20, 100, 34}},
      // Inner lies 10 pixels inside the panel P at (150, 20, 280, 140): onto its edges and past.
      {"Inner", left, kCtrl, 2, {150, 30, 210, 54}},
      {"Inner", left, kCtrl, 4, {140, 30, 200, 54}},
      {"Inner", up, kCtrl, 6, {160, 0, 220, 24}},
      {"Inner", right, kCtrl, 16, {240, 30, 300, 54}},
      {"Inner", down, kCtrl, 24, {160, 150, 220, 174}},
  };
  const auto reverse = [](UINT key) {
    return key == VK_LEFT ? VK_RIGHT : key == VK_RIGHT ? VK_LEFT : key == VK_UP ? VK_DOWN : VK_UP;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.control << " key " << c.key << " modifiers " << c.modifiers << " x" << c.times);
    ASSERT_EQ(OpenDesign(kForm), 1);
    const CRect start = Grab(c.control);
    const CPoint inside = start.CenterPoint();
    Click(inside.x, inside.y);
    ASSERT_EQ(Selected(), std::vector<std::string>{c.control});
    for (int i = 0; i < c.times; ++i) Key(c.key, c.modifiers);
    EXPECT_EQ(Grab(c.control), c.there);
    for (int i = 0; i < c.times; ++i) Key(reverse(c.key), c.modifiers);
    EXPECT_EQ(Grab(c.control), start) << "back";
  }
}

TEST_F(DesignTest, DeleteDestroysSelectedControlsButNeverTheForm) {
  ASSERT_EQ(OpenDesign(kForm), 1);
  Click(5, 5);
  Key(VK_DELETE);
  EXPECT_EQ(Selected(), std::vector<std::string>{"F"});
  Click(30, 30, kShift);
  // A container and a control inside it: the control goes with its container.
  Click(260, 120, kShift);
  Click(165, 35, kShift);
  EXPECT_EQ(Selected(), (std::vector<std::string>{"F", "B1", "P", "Inner"}));
  site.calls.clear();
  Key(VK_DELETE);
  EXPECT_EQ(Find("B1"), nullptr);
  EXPECT_EQ(Find("P"), nullptr);
  EXPECT_EQ(Find("Inner"), nullptr);
  EXPECT_NE(Find("B2"), nullptr);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(site.calls, (std::vector<std::string>{"modifying", "controls", "selection"}));
}

TEST_F(DesignTest, DroppedControlsJoinTheContainerUnderTheirNewCornerAndStayOnTheForm) {
  ASSERT_EQ(OpenDesign(kForm), 1);
  grapper().ShowGuideLines(0);
  Click(30, 30);
  Click(30, 70, kShift);
  Drag({{50, 72}, {60, 75}, {190, 112}});
  CCtrlBase* panel = Find("P");
  EXPECT_EQ(Find("B1")->GetParentControl(), panel);
  EXPECT_EQ(Find("B2")->GetParentControl(), panel);
  EXPECT_EQ(Grab("B2"), CRect(160, 100, 240, 124));
  // Out of the panel again, and far past the form's edge: the corner stays on the form.
  Drag({{200, 110}, {100, 110}, {-200, 500}});
  EXPECT_EQ(Find("B2")->GetParentControl(), Own());
  EXPECT_EQ(Grab("B2").TopLeft(), CPoint(0, 199));
  // A container never goes into itself.
  Click(260, 120);
  Drag({{250, 125}, {255, 130}, {260, 135}});
  EXPECT_EQ(Find("P")->GetParentControl(), Own());
  EXPECT_EQ(Grab("P").TopLeft(), CPoint(160, 30));
}

TEST_F(DesignTest, PastedControlsTakeNewIdsFreeNamesAndTheSelection) {
  ASSERT_EQ(OpenDesign(kForm), 1);
  CXMLParser parser;
  ASSERT_TRUE(parser.loadXML(
      "<UserControl><Button Name=\"B1\" Left=\"20\" Top=\"20\" Width=\"80\" Height=\"24\"/><!-- note -->"
      "<Button Name=\"New\" Left=\"20\" Top=\"100\" Width=\"80\" Height=\"24\"/>"
      "<Unknown Name=\"X\"/><Button Name=\"New\" Left=\"40\" Top=\"100\" Width=\"80\" Height=\"24\"/></UserControl>"));
  EXPECT_EQ(form->PasteControls(orvex::XmlNode()), static_cast<int>(0x80004003u));
  EXPECT_EQ(form->PasteControls(parser.GetRoot()), 1);
  EXPECT_EQ(Selected(), (std::vector<std::string>{"Button1", "New", "Button2"}));
  EXPECT_EQ(::GetDlgCtrlID(Find("Button1")->GetHwnd()), 1000);
  EXPECT_EQ(::GetDlgCtrlID(Find("New")->GetHwnd()), 1001);
  EXPECT_EQ(::GetDlgCtrlID(Find("Button2")->GetHwnd()), 1002);
  // A pasted control whose name was taken lies 10 pixels right of and below where it came from.
  EXPECT_EQ(Grab("Button1"), CRect(30, 30, 110, 54));
  EXPECT_EQ(Grab("B1"), CRect(20, 20, 100, 44));
  EXPECT_EQ(form->IsPasting(), 0);
  EXPECT_EQ(form->IsLoading(), 0);
  EXPECT_EQ(form->IsDirty(), 1);
  EXPECT_EQ(form->IsCut(), 0);
}

TEST_F(DesignTest, AnArmedToolMakesAControlOfItsDefaultSizeAndIsDisarmed) {
  ASSERT_EQ(OpenDesign(kForm), 1);
  grapper().ShowGuideLines(0);
  CCtrlInfoArray& tools = CCtrlFactory::GetCtrlFactoryArray();
  int edit = -1;
  for (INT_PTR i = 0; i < tools.GetSize(); ++i)
    if (tools[i]->m_strName == "Edit") edit = static_cast<int>(i);
  ASSERT_GE(edit, 0);
  site.tool = edit;
  Click(40, 110);
  CCtrlBase* made = Find("Edit1");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetTag(), "Edit");
  ASSERT_NE(made->GetHwnd(), nullptr);
  EXPECT_EQ(::GetDlgCtrlID(made->GetHwnd()), 1000);
  EXPECT_EQ(Grab("Edit1"), CRect(40, 110, 120, 132));
  EXPECT_EQ(Selected(), std::vector<std::string>{"Edit1"});
  EXPECT_EQ(site.tool, -1);
  // With Shift the tool stays armed; a band gives the new control its size, inside the panel.
  site.tool = edit;
  Drag({{160, 80}, {170, 85}, {240, 104}}, kShift);
  ASSERT_NE(Find("Edit2"), nullptr);
  EXPECT_EQ(Find("Edit2")->GetParentControl(), Find("P"));
  EXPECT_EQ(Grab("Edit2"), CRect(160, 80, 240, 104));
  EXPECT_EQ(site.tool, edit);
}

TEST_F(DesignTest, ContextMenuListsTheControlsUnderThePointThenEachDesignGroupOnce) {
  ASSERT_EQ(OpenDesign(kForm), 1);
  std::vector<std::string> texts;
  const CContextMenu::TrackHook hook = [&](const CContextMenu& menu, const std::vector<CContextMenu::Item>& items) {
    std::function<void(const std::vector<CContextMenu::Item>&, int)> walk = [&](const auto& list, int depth) {
      for (const auto& item : list) {
        texts.push_back(std::string(depth, '-') + menu.GetEntry(item.entry).text.str());
        walk(item.children, depth + 1);
      }
    };
    walk(items, 0);
    return 0;
  };
  CContextMenu::SetTrackHook(hook);
  orvex::display::Click(FormWindow(), 165, 35, 3);
  Pump();
  CContextMenu::SetTrackHook(nullptr);
  const std::vector<std::string> head = {"Select Control", "-Inner", "-P", "-F"};
  ASSERT_GE(texts.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 4), head);
  for (const char* entry : {"GuideLines", "-Show/Hide", "--New Vertical Right", "Grid", "-Configure...",
                            "-Save selected as control template"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), entry), texts.end()) << entry;

  // Where no control lies the form is the control under the point: each group is there once.
  texts.clear();
  CContextMenu::SetTrackHook(hook);
  orvex::display::Click(FormWindow(), 250, 180, 3);
  Pump();
  CContextMenu::SetTrackHook(nullptr);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 2), (std::vector<std::string>{"Select Control", "-F"}));
  for (const char* heading : {"Select Control", "Linked Screen", "GuideLines", "Grid", "Template"})
    EXPECT_EQ(std::count(texts.begin(), texts.end(), heading), 1) << heading;
}

TEST_F(DesignTest, GridDialogSetsTheSpacingAndSmallSpacingsSwitchTheGridOff) {
  ASSERT_EQ(OpenDesign(kForm), 1);
  long shownX = 0;
  app.SetDialogHandler("Pemberth.GridConfiguration.1", [&](FakeComDialog& dialog) {
    shownX = dialog.Long("x");
    dialog.m_longResults["x"] = 1;
    dialog.m_longResults["y"] = 1;
    return 1;
  });
  CPoint point(0, 0);
  form->fnCFGridConfigure(202, "", point);
  EXPECT_EQ(shownX, 8);
  EXPECT_EQ(grapper().GetGridX(), 1);
  grapper().ShowGrid(1);
  grapper().ShowGuideLines(0);
  form->Invalidate();
  EXPECT_EQ(Pixel(8, 8), form->GetBackColor());
  Click(30, 30);
  Drag({{50, 30}, {55, 35}, {63, 43}});
  EXPECT_EQ(Grab("B1").TopLeft(), CPoint(33, 33));
}

TEST_F(DesignTest, TheEditedFormSavedReopensAtRunTimeWithTheEditsOnly) {
  ASSERT_EQ(OpenDesign(kForm), 1);
  grapper().ShowGuideLines(0);
  Click(30, 30);
  Key(VK_RIGHT, kCtrl);
  Key(VK_DOWN, kShift);
  Click(30, 70);
  Key(VK_DELETE);
  const std::string path = env->root + "/Form/edited.xml";
  {
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    ASSERT_EQ(form->SavePlainText(file), 1);
  }
  Close();
  IFormCtrl* runtime = CreateMainForm();
  runtime->SetApplication(&app);
  HoldaneTestLog().clear();
  ASSERT_EQ(runtime->Open(host, path.c_str()), 1);
  Pump();
  RECT r;
  runtime->FindControl("B1")->GetRect(&r);
  EXPECT_EQ(CRect(r), CRect(25, 20, 105, 45));
  EXPECT_EQ(runtime->FindControl("B2"), nullptr);
  runtime->FindControl("Inner")->GetRect(&r);
  EXPECT_EQ(CRect(r), CRect(10, 10, 70, 34));
  EXPECT_EQ(runtime->FindControl("Inner")->GetParentControl(), runtime->FindControl("P"));
  EXPECT_TRUE(Logged("script"));
  EXPECT_TRUE(Logged("OnLoad"));
  DestroyMainForm(runtime);
}

TEST_F(DesignTest, DoubleClickGivesAnEditTheDesignFocusUntilAClickOutsideIt) {
  ASSERT_EQ(OpenDesign("<F Name=\"F\" Width=\"300\" Height=\"200\"><controls><self>"
                       "<Edit Name=\"E\" Left=\"20\" Top=\"20\" Width=\"100\" Height=\"22\"/>"
                       "<Button Name=\"B\" Left=\"20\" Top=\"80\" Width=\"80\" Height=\"24\"/>"
                       "</self></controls></F>"),
            1);
  Click(40, 30);
  EXPECT_EQ(Selected(), std::vector<std::string>{"E"});
  orvex::display::Click(FormWindow(), 60, 30);
  orvex::display::Click(FormWindow(), 60, 30);
  Pump();
  ASSERT_TRUE(grapper().HasDesignFocus());
  const HWND edit = Find("E")->GetHwnd();
  EXPECT_EQ(::GetFocus(), edit);
  // Keys and clicks inside reach the edit itself.
  orvex::display::Text("ab");
  Key(VK_LEFT);
  Pump();
  EXPECT_EQ(Grab("E"), CRect(20, 20, 120, 42));
  char text[16] = {};
  ::GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "ab");
  // A press outside ends the design focus and is a press like any other.
  Click(40, 90);
  EXPECT_FALSE(grapper().HasDesignFocus());
  EXPECT_EQ(Selected(), std::vector<std::string>{"B"});
}

TEST_F(DesignTest, ResizingTheFormMovesNoAnchoredControlAndTheSelectionWindowFollows) {
  ASSERT_EQ(OpenDesign("<F Name=\"F\" Width=\"300\" Height=\"200\"><controls><self>"
                       "<Button Name=\"B\" Left=\"200\" Top=\"150\" Width=\"80\" Height=\"24\" HAnchor=\"1\" "
                       "VAnchor=\"2\"/></self></controls></F>"),
            1);
  RECT bigger{0, 0, 380, 260};
  Own()->SetRect(&bigger);
  Pump();
  EXPECT_EQ(Grab("B"), CRect(200, 150, 280, 174));
  CRect selection;
  ::GetClientRect(grapper().GetSafeHwnd(), &selection);
  EXPECT_EQ(selection, CRect(0, 0, 380, 260));
}

// The control base: geometry in form units (Rect, docking, anchors, zoom), placement of the
// control's window, design-mode and run-time differences, tooltips, tab order and the common
// script surface seen from Python.
#include <gtest/gtest.h>

#include <cmath>

#include "api/ControlGrapper.h"
#include "balsor_test_util.h"
#include "platform/gdiapi.h"
#include "platform/mfc.h"

namespace {

// The control's window rectangle in its parent's client coordinates.
CRect WindowRectInParent(HWND window) {
  CRect r;
  ::GetWindowRect(window, &r);
  ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

CRect Rounded(CCtrlBase& control) {
  CRect r;
  control.GetRect(&r);
  return r;
}

void PlaceAt(FakeFormCtrl& form, CCtrlBase& control, const RECT& rect) {
  control.SetRect(const_cast<RECT*>(&rect));
  ASSERT_TRUE(form.Place(&control));
}

}  // namespace

TEST(CtrlBaseGeometry, RectIsRoundedLeftTopAndTheWidthOfTheRoundedEdges) {
  PlainCtrl control;
  ASSERT_TRUE(control.LoadFastXML(R"(<Ctrl Left="10" Top="20" Width="50" Height="22" />)"));
  EXPECT_EQ(GetProp(control, "Rect"), "(10, 20, 50, 22)");

  // Rect measures between rounded edges; Width and Height round the difference of the doubles.
  CRealRect r;
  r.SetDoubleRect(10.4, 10.5, 20.5, 30.49);
  control.ReposWindow(r);
  EXPECT_EQ(GetProp(control, "Rect"), "(10, 11, 11, 19)");
  EXPECT_EQ(GetProp(control, "Width"), "10");
  EXPECT_EQ(GetProp(control, "Height"), "20");

  // The setters rebuild the rectangle from the rounded edges.
  SetProp(control, "Left", "5");
  EXPECT_EQ(Rounded(control), CRect(5, 11, 15, 30));

  CRect start(10, 10, 60, 32);
  control.SetRect(&start);
  control.SetLeftTop(5, 5);
  EXPECT_EQ(Rounded(control), CRect(5, 5, 60, 32));
}

struct DockCase {
  int docking;
  CRect expected;
};

class CtrlBaseDocking : public ::testing::TestWithParam<DockCase> {};

TEST_P(CtrlBaseDocking, PlacesTheControlAgainstTheWholeClientArea) {
  const DockCase& c = GetParam();
  FakeFormCtrl form(400, 300);
  PlainCtrl control;
  PlaceAt(form, control, CRect(10, 20, 60, 42));

  SetProp(control, "Docking", std::to_string(c.docking).c_str());

  EXPECT_EQ(Rounded(control), c.expected);
  EXPECT_EQ(WindowRectInParent(control.GetHwnd()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CtrlBaseDocking,
                         ::testing::Values(DockCase{DOCK_NONE, CRect(10, 20, 60, 42)},
                                           DockCase{DOCK_LEFT, CRect(0, 0, 50, 300)},
                                           DockCase{DOCK_TOP, CRect(0, 0, 400, 22)},
                                           DockCase{DOCK_RIGHT, CRect(350, 0, 400, 300)},
                                           DockCase{DOCK_BOTTOM, CRect(0, 278, 400, 300)},
                                           DockCase{DOCK_BODY, CRect(0, 0, 400, 300)}));

TEST(CtrlBaseGeometry, DockedBottomReadsItsRectAsText) {
  FakeFormCtrl form(400, 300);
  PlainCtrl control;
  PlaceAt(form, control, CRect(10, 20, 60, 42));
  SetProp(control, "Docking", "4");
  EXPECT_EQ(GetProp(control, "Rect"), "(0, 278, 400, 22)");
}

struct AnchorCase {
  const char* name;
  int hAnchor, vAnchor, docking;
  int dx, dy;
  CRect expected;
};

class CtrlBaseAnchors : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(CtrlBaseAnchors, FollowTheParentsChangeOfSize) {
  const AnchorCase& c = GetParam();
  FakeFormCtrl form(400, 300);
  PlainCtrl control;
  CRealRect start;
  start.SetDoubleRect(10.3, 20.4, 60.3, 42.4);
  control.ReposWindow(start);
  ASSERT_TRUE(form.Place(&control));
  SetProp(control, "HAnchor", std::to_string(c.hAnchor).c_str());
  SetProp(control, "VAnchor", std::to_string(c.vAnchor).c_str());
  SetProp(control, "Docking", std::to_string(c.docking).c_str());

  ::MoveWindow(form.GetWindow(), 0, 0, 400 + c.dx, 300 + c.dy, TRUE);
  control.OnParentSize(c.dx, c.dy);

  EXPECT_EQ(Rounded(control), c.expected) << c.name;
  EXPECT_EQ(WindowRectInParent(control.GetHwnd()), c.expected) << c.name;
  // The rectangle is stored as whole numbers: the fractions are gone.
  EXPECT_TRUE(control.GetRealRect().IsEqual(c.expected)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CtrlBaseAnchors,
    ::testing::Values(AnchorCase{"none only rounds", 0, 0, 0, 30, 20, CRect(10, 20, 60, 42)},
                      AnchorCase{"move right", ANCHOR_MOVE, 0, 0, 30, 20, CRect(40, 20, 90, 42)},
                      AnchorCase{"resize right edge", ANCHOR_RESIZE, 0, 0, 30, 20, CRect(10, 20, 90, 42)},
                      AnchorCase{"move down", 0, ANCHOR_MOVE, 0, 30, 20, CRect(10, 40, 60, 62)},
                      AnchorCase{"resize bottom edge", 0, ANCHOR_RESIZE, 0, 30, 20, CRect(10, 20, 60, 62)},
                      AnchorCase{"both, shrinking", ANCHOR_MOVE, ANCHOR_RESIZE, 0, -5, -10, CRect(5, 20, 55, 32)},
                      AnchorCase{"docking wins over anchors", ANCHOR_MOVE, ANCHOR_MOVE, DOCK_BOTTOM, 30, 20,
                                 CRect(0, 298, 430, 320)}),
    [](const ::testing::TestParamInfo<AnchorCase>& info) { return "case" + std::to_string(info.index); });

struct ZoomCase {
  const char* name;
  std::vector<double> factors;
  double left, top, right, bottom;  // the doubles afterwards
};

class CtrlBaseZoom : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(CtrlBaseZoom, KeepsTheFractionsOfTheEdges) {
  const ZoomCase& c = GetParam();
  FakeFormCtrl form(400, 300);
  PlainCtrl control;
  PlaceAt(form, control, CRect(10, 20, 61, 43));
  for (double factor : c.factors) control.OnParentZoom(factor);

  const CRealRect& r = control.GetRealRect();
  EXPECT_NEAR(r.dLeft(), c.left, 1e-9) << c.name;
  EXPECT_NEAR(r.dTop(), c.top, 1e-9) << c.name;
  EXPECT_NEAR(r.dRight(), c.right, 1e-9) << c.name;
  EXPECT_NEAR(r.dBottom(), c.bottom, 1e-9) << c.name;
  // The window: at the rounded left and top, with the rounded width and height.
  const CRect placed(r.left(), r.top(), r.left() + r.Width(), r.top() + r.Height());
  EXPECT_EQ(WindowRectInParent(control.GetHwnd()), placed) << c.name;
}

std::vector<double> BackAndForth(int times) {
  std::vector<double> factors;
  for (int i = 0; i < times; ++i) {
    factors.push_back(1.1);
    factors.push_back(1 / 1.1);
  }
  return factors;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CtrlBaseZoom,
    ::testing::Values(ZoomCase{"by 1.1", {1.1}, 11, 22, 67.1, 47.3},
                      ZoomCase{"by 1.25", {1.25}, 12.5, 25, 76.25, 53.75},
                      ZoomCase{"1.25 then back", {1.25, 0.8}, 10, 20, 61, 43},
                      ZoomCase{"ten times 1.1 and back does not drift", BackAndForth(10), 10, 20, 61, 43}),
    [](const ::testing::TestParamInfo<ZoomCase>& info) { return "case" + std::to_string(info.index); });

TEST(CtrlBaseGeometry, ParentSizeAfterAZoomStoresTheRoundedEdges) {
  FakeFormCtrl form(400, 300);
  PlainCtrl control;
  PlaceAt(form, control, CRect(10, 20, 61, 43));
  control.OnParentZoom(1.25);  // 12.5, 25, 76.25, 53.75
  EXPECT_FALSE(control.GetRealRect().IsEqual(CRect(13, 25, 76, 54)));
  control.OnParentSize(0, 0);
  EXPECT_TRUE(control.GetRealRect().IsEqual(CRect(13, 25, 76, 54)));
}

TEST(CtrlBaseGeometry, ZoomRemakesTheZoomedFontAtTheFormsZoom) {
  FakeFormCtrl form(400, 300);
  PlainCtrl control;
  PlaceAt(form, control, CRect(0, 0, 50, 22));
  form.SetZoomValue(150);
  control.OnParentZoom(1.5);
  EXPECT_EQ(control.GetZoomFont().GetZoom(), 150);
  EXPECT_FALSE(control.GetZoomFont().IsEmpty());
}

// ---- modes ----

struct ShowCase {
  const char* name;
  bool runTime;
  bool loading;
  bool visibleAfterHide;
};

TEST(CtrlBaseModes, ShowHidesTheWindowOnlyAtRunTimeAndNotWhileLoading) {
  const ShowCase cases[] = {
      {"run time", true, false, false},
      {"design mode keeps hidden controls visible", false, false, true},
      {"loading only stores", true, true, true},
  };
  for (const ShowCase& c : cases) {
    ScriptedForm host(c.runTime);
    PlainCtrl control;
    PlaceAt(host.form, control, CRect(10, 10, 60, 32));
    host.form.SetLoading(c.loading);
    SetProp(control, "Show", "0");
    EXPECT_EQ(GetProp(control, "Show"), "0") << c.name;
    EXPECT_EQ(::IsWindowVisible(control.GetHwnd()) != FALSE, c.visibleAfterHide) << c.name;
  }
}

TEST(CtrlBaseModes, TabOrderIsResortedAtRunTimeOnlyAndTabStopOffLeavesTheOrder) {
  struct Case {
    const char* name;
    bool runTime;
    bool loading;
    std::size_t calls;
  };
  const Case cases[] = {{"run time", true, false, 2}, {"design mode", false, false, 0}, {"loading", true, true, 0}};
  for (const Case& c : cases) {
    ScriptedForm host(c.runTime);
    PlainCtrl control;
    PlaceAt(host.form, control, CRect(10, 10, 60, 32));
    SetProp(control, "TabOrder", "3");
    host.form.m_tabCalls.clear();
    host.form.SetLoading(c.loading);
    SetProp(control, "TabOrder", "7");
    EXPECT_EQ(GetProp(control, "TabOrder"), "7") << c.name;
    ASSERT_EQ(host.form.m_tabCalls.size(), c.calls) << c.name;
    if (c.calls == 2) {
      EXPECT_FALSE(host.form.m_tabCalls[0].add);
      EXPECT_EQ(host.form.m_tabCalls[0].order, 3);
      EXPECT_TRUE(host.form.m_tabCalls[1].add);
      EXPECT_EQ(host.form.m_tabCalls[1].order, 7);
    }
  }
  PlainCtrl control;
  SetProp(control, "TabOrder", "4");
  EXPECT_EQ(control.GetTabOrder(), 4);
  SetProp(control, "TabStop", "0");
  EXPECT_EQ(control.GetTabOrder(), -1);
}

TEST(CtrlBaseModes, TooltipCaretBecomesALineBreakAtCreationButNotWhenAScriptSetsIt) {
  ScriptedForm host;
  PlainCtrl control;
  SetProp(control, "Tooltip", "Buy^Sell");
  PlaceAt(host.form, control, CRect(10, 10, 60, 32));
  ASSERT_TRUE(host.form.m_tooltips.empty());  // the form was not there when the property was read
  control.AfterCreate();
  ASSERT_EQ(host.form.m_tooltips.size(), 1u);
  EXPECT_EQ(host.form.m_tooltips[0].first, control.GetHwnd());
  EXPECT_EQ(host.form.m_tooltips[0].second, "Buy\nSell");

  SetProp(control, "Tooltip", "Bid^Ask");
  ASSERT_EQ(host.form.m_tooltips.size(), 2u);
  EXPECT_EQ(host.form.m_tooltips[1].second, "Bid^Ask");

  PlainCtrl windowless("Label1", true);
  EXPECT_EQ(windowless.GetTypeInfo("Tooltip"), nullptr);
}

// The designer's selection window: a window over the form that the base repaints after moves.
class FakeGrapper : public IControlGrapperWnd {
 public:
  explicit FakeGrapper(HWND form) { m_wnd.CreateEx(0, TestWindowClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, form, nullptr); }
  virtual ~FakeGrapper() = default;
  CArray<CCtrlBase*, CCtrlBase*>& GetSelection() override { return m_selection; }
  int SetSite(IControlGrapperSite*) override { return 1; }
  int FilterMessage(MSG*, IFormCtrl*) override { return 0; }
  CWnd* GetWnd() override { return &m_wnd; }
  int Select(CCtrlBase*, int, int, int) override { return 1; }
  void ShowGrid(int) override {}
  void ShowGuideLines(int) override {}
  int IsGridShown() override { return 0; }
  int IsGuideLinesShown() override { return 0; }
  void LoadGuideLines(const char*) override {}

 private:
  CWnd m_wnd;
  CArray<CCtrlBase*, CCtrlBase*> m_selection;
};

bool Invalid(HWND window, int x, int y) {
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  ::GetUpdateRgn(window, region, FALSE);
  const bool inside = ::PtInRegion(region, x, y) != FALSE;
  ::DeleteObject(region);
  return inside;
}

TEST(CtrlBaseModes, DesignModeMoveRepaintsTheSelectionMarginsAndTheSelectionWindow) {
  for (bool runTime : {false, true}) {
    ScriptedForm host(runTime);
    FakeGrapper grapper(host.form.GetWindow());
    host.form.SetGrapperWnd(&grapper);
    PlainCtrl control;
    PlaceAt(host.form, control, CRect(100, 100, 150, 122));
    ::ValidateRect(host.form.GetWindow(), nullptr);
    ::ValidateRect(grapper.GetWnd()->GetSafeHwnd(), nullptr);

    CRect moved(200, 150, 250, 172);
    control.SetRect(&moved);

    const char* mode = runTime ? "run time" : "design mode";
    EXPECT_EQ(Invalid(host.form.GetWindow(), 97, 97), !runTime) << mode << ": margin of the old place";
    EXPECT_EQ(Invalid(host.form.GetWindow(), 252, 174), !runTime) << mode << ": margin of the new place";
    CRect update;
    EXPECT_EQ(::GetUpdateRect(grapper.GetWnd()->GetSafeHwnd(), &update, FALSE) != FALSE, !runTime) << mode;
    EXPECT_EQ(Rounded(control), moved);
  }
}

// ---- script surface ----

TEST(CtrlBaseScript, PythonSeesTheCommonPropertiesAndMethods) {
  ScriptedForm host;
  ASSERT_NE(host.engine, nullptr);
  PlainCtrl control("Ctrl1");
  PlaceAt(host.form, control, CRect(10, 20, 60, 42));
  ASSERT_TRUE(host.RunScript(
      "def Probe():\n"
      "    Ctrl1.Left = 30\n"
      "    Ctrl1.Docking = 4\n"
      "    Ctrl1.Update()\n"
      "    Ctrl1.Redraw()\n"
      "    return Ctrl1.Rect + ' ' + str(Ctrl1.Width) + ' ' + str(Ctrl1.Enable)\n"));
  void* result = nullptr;
  ASSERT_TRUE(host.engine->CallFunction("Probe", nullptr, &result, ""));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(host.engine->ValueToString(result), "(0, 278, 400, 22) 400 True");
  host.engine->DeleteValue(result);
  EXPECT_EQ(control.updates, 1);
}

TEST(CtrlBaseScript, DragDropEventIsDeclaredOnlyWhenAskedFor) {
  class DragCtrl : public PlainCtrl {
   public:
    DragCtrl() { m_bDragDropEvent = 1; }
  };
  DragCtrl withEvent;
  PlainCtrl without;
  ASSERT_NE(withEvent.GetTypeInfo("DragDrop"), nullptr);
  EXPECT_TRUE(withEvent.GetTypeInfo("DragDrop")->IsEvent());
  EXPECT_EQ(without.GetTypeInfo("DragDrop"), nullptr);
}

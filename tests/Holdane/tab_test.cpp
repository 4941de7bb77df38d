// The tab control on a form: its tabs and pages, switching pages by mouse and by Ctrl+Tab with
// the event the script hears, the pages keeping their controls' state, changing the tab count
// and the current item from scripts, captions saved back, its colours on screen, and renaming a
// tab in the designer through the prompt dialog.
#include <algorithm>

#include "ContextMenu.h"
#include "StdTabCtrl.h"
#include "StdTabItem.h"
#include "holdane_test_util.h"
#include "support/FakeComDialog.h"
#include "support/FakeFormCtrl.h"

using namespace holdane_test;
namespace display = orvex::display;

namespace {

const char kTabForm[] =
    "<F Name=\"F\" Width=\"500\" Height=\"300\"><controls><self>"
    "<Tab Name=\"Pages\" Left=\"10\" Top=\"10\" Width=\"400\" Height=\"240\" TabOrder=\"1\"><controls>"
    "<Tab0 Name=\"Order\"><Edit Name=\"Qty\" Left=\"10\" Top=\"10\" Width=\"100\" Height=\"22\" TabOrder=\"2\"/></Tab0>"
    "<Tab1 Name=\"A &amp; &quot;B&quot;\"><Button Name=\"Go\" Left=\"10\" Top=\"10\" Width=\"60\" Height=\"22\" "
    "TabOrder=\"3\"/></Tab1>"
    "<Tab2><Button Name=\"Last\" Left=\"10\" Top=\"10\" Width=\"60\" Height=\"22\" TabOrder=\"4\"/></Tab2>"
    "</controls></Tab>"
    "<Button Name=\"Log\" Left=\"420\" Top=\"10\" Width=\"60\" Height=\"22\"/>"
    "</self></controls><script><![CDATA[\n"
    "def Pages_OnSelchange(self, old, new):\n"
    "    Log.Text = Log.Text + '%d>%d;' % (old, new)\n"
    "]]></script></F>";

class TabControl : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ASSERT_EQ(OpenText(kTabForm), 1);
    tabs = Find<CStdTabCtrl>("Pages");
    ASSERT_NE(tabs, nullptr);
  }
  std::string Caption(int index) {
    char text[64] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    tabs->GetItem(index, &item);
    return text;
  }
  CPoint TabCentre(int index) {
    CRect r;
    tabs->GetItemRect(index, &r);
    return r.CenterPoint();
  }
  bool PageShown(int index) {
    CStdTabItem* page = tabs->GetPage(index);
    return page && page->IsWindowVisible();
  }
  std::string Events() { return Prop(Find("Log"), "Text").str(); }

  CStdTabCtrl* tabs = nullptr;
};

}  // namespace

TEST_F(TabControl, ANewTabControlShowsThreeTabsWithTheFirstSelected) {
  ASSERT_EQ(OpenText("<F Name=\"F\" Width=\"300\" Height=\"200\"><controls><self>"
                     "<Tab Name=\"T\" Width=\"200\" Height=\"100\"/></self></controls></F>"),
            1);
  auto* fresh = Find<CStdTabCtrl>("T");
  ASSERT_EQ(fresh->GetItemCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(fresh->GetPage(i)->GetCaption(), ("Tab" + std::to_string(i)).c_str());
  EXPECT_EQ(fresh->GetCurSel(), 0);
  EXPECT_TRUE(fresh->GetPage(0)->IsWindowVisible());
  EXPECT_FALSE(fresh->GetPage(1)->IsWindowVisible());
  // The page fills the area under the tabs.
  CRect tab;
  fresh->GetItemRect(0, &tab);
  CRect page;
  fresh->GetPage(0)->GetWindowRect(&page);
  fresh->ScreenToClient(&page);
  EXPECT_EQ(page, CRect(1, tab.bottom, 199, 99));
}

TEST_F(TabControl, PagesSwitchByMouseAndCtrlTabAndKeepTheirControlsState) {
  EXPECT_EQ(Caption(0), "Order");
  EXPECT_EQ(Caption(1), "A & \"B\"");
  EXPECT_EQ(Caption(2), "Tab2");
  // The user types on the first page.
  ::SetFocus(Find("Qty")->GetHwnd());
  display::Text("42");
  Pump();
  ASSERT_EQ(Prop(Find("Qty"), "Text"), "42");

  const CPoint second = TabCentre(1);
  display::Click(tabs->GetSafeHwnd(), second.x, second.y);
  Pump();
  EXPECT_EQ(Events(), "0>1;");
  EXPECT_TRUE(PageShown(1));
  EXPECT_FALSE(PageShown(0));
  EXPECT_EQ(Prop(tabs, "CurItem"), "1");
  // Ctrl+Tab goes on to the next page (round to the first), Ctrl+Shift+Tab back.
  Press(VK_TAB, display::kCtrl);
  Press(VK_TAB, display::kCtrl);
  EXPECT_EQ(Events(), "0>1;1>2;2>0;");
  EXPECT_TRUE(PageShown(0));
  Press(VK_TAB, display::kCtrl | display::kShift);
  EXPECT_EQ(Events(), "0>1;1>2;2>0;0>2;");
  EXPECT_TRUE(PageShown(2));
  // Ctrl+Tab also works from a control inside a page.
  ::SetFocus(Find("Last")->GetHwnd());
  Press(VK_TAB, display::kCtrl);
  EXPECT_TRUE(PageShown(0));
  EXPECT_NE(::GetFocus(), Find("Last")->GetHwnd());
  // Back on the first page the typed text is still there.
  EXPECT_EQ(Prop(Find("Qty"), "Text"), "42");
  // The context menu and the designer hit the controls of the page on show only.
  CPoint onPage(25, 15);
  ::MapWindowPoints(Find("Qty")->GetHwnd(), form->GetFormHwnd(), &onPage, 1);
  CCtrlBaseArray hits;
  form->GetControlsPtInRect(onPage, hits);
  ASSERT_EQ(hits.GetSize(), 3);
  EXPECT_EQ(hits[0]->GetName(), "Qty");
  EXPECT_EQ(hits[1]->GetName(), "Pages");
  tabs->GetTypeInfo("CurItem")->setPropAsString(tabs, u"1");
  hits.RemoveAll();
  form->GetControlsPtInRect(onPage, hits);
  ASSERT_EQ(hits.GetSize(), 3);
  EXPECT_EQ(hits[0]->GetName(), "Go");
  tabs->GetTypeInfo("CurItem")->setPropAsString(tabs, u"0");
  // Plain Tab follows the tab order over the visible page only.
  ::SetFocus(Find("Qty")->GetHwnd());
  Press(VK_TAB);
  EXPECT_EQ(::GetFocus(), tabs->GetSafeHwnd());
}

TEST_F(TabControl, ScriptsSetTheCurrentItemQuietlyAndOnlyToATabThatExists) {
  CTypeInfo* current = tabs->GetTypeInfo("CurItem");
  EXPECT_EQ(current->setPropAsString(tabs, u"2"), 1);
  EXPECT_TRUE(PageShown(2));
  EXPECT_EQ(tabs->GetCurSel(), 2);
  EXPECT_EQ(Events(), "");
  EXPECT_EQ(current->setPropAsString(tabs, u"7"), 0);
  EXPECT_EQ(current->setPropAsString(tabs, u"-1"), 0);
  EXPECT_EQ(Prop(tabs, "CurItem"), "2");
}

TEST_F(TabControl, TabCountAddsEmptyPagesAndDropsPagesWithTheirControls) {
  CTypeInfo* count = tabs->GetTypeInfo("TabCount");
  count->setPropAsString(tabs, u"5");
  EXPECT_EQ(tabs->GetItemCount(), 5);
  EXPECT_EQ(Caption(4), "Tab4");
  ASSERT_NE(tabs->GetPane("Tab4"), nullptr);
  EXPECT_EQ(tabs->GetPane("Tab4")->m_arrCtrl.GetSize(), 0);
  const HWND lastPage = tabs->GetPage(2)->GetSafeHwnd();
  const HWND lastButton = Find("Last")->GetHwnd();
  tabs->GetTypeInfo("CurItem")->setPropAsString(tabs, u"1");

  count->setPropAsString(tabs, u"2");
  EXPECT_EQ(tabs->GetItemCount(), 2);
  CStringArray panes;
  tabs->GetPaneList(panes);
  ASSERT_EQ(panes.GetSize(), 2);
  EXPECT_EQ(panes[1], "Tab1");
  EXPECT_FALSE(::IsWindow(lastPage));
  EXPECT_FALSE(::IsWindow(lastButton));
  // The dropped control is gone from the form and from its tab order.
  EXPECT_EQ(form->FindControl("Last"), nullptr);
  for (CCtrlBase* control : form->GetTabOrderList()) EXPECT_NE(control->GetName(), "Last");
  EXPECT_EQ(Prop(tabs, "CurItem"), "1");
}

TEST_F(TabControl, CaptionsShowTheirAmpersandsAsWritten) {
  // A caption is plain text: "&" is a character, not the mark of an underlined letter, which
  // would make a lone "&" vanish. Selected and unselected tabs alike.
  ASSERT_EQ(OpenText("<F Name=\"F\" Width=\"300\" Height=\"200\"><controls><self>"
                     "<Tab Name=\"T\" Width=\"260\" Height=\"120\" TabCount=\"2\" ForeColor=\"#0000FF\" "
                     "TabSelForeColor=\"#FF0000\" TabSelBackColor=\"#FFFFFF\" BorderColor=\"#808080\"><controls><Tab0 Name=\"&amp;\"/><Tab1 Name=\"&amp;\"/></controls>"
                     "</Tab></self></controls></F>"),
            1);
  auto* amp = Find<CStdTabCtrl>("T");
  auto shot = display::Capture(amp->GetSafeHwnd(), true);
  ASSERT_TRUE(shot);
  for (const COLORREF ink : {RGB(255, 0, 0), RGB(0, 0, 255)}) {
    CRect tab;
    amp->GetItemRect(ink == RGB(255, 0, 0) ? 0 : 1, &tab);
    int inked = 0;
    for (int y = tab.top; y < tab.bottom; ++y)
      for (int x = tab.left; x < tab.right; ++x) {
        // Text is smoothed: a pixel counts when the ink's channel stands out of the grey and white.
        const COLORREF c = shot->GetPixel(x, y);
        const int red = GetRValue(c), green = GetGValue(c), blue = GetBValue(c);
        inked += ink == RGB(255, 0, 0) ? red - std::max(green, blue) > 60 : blue - std::max(red, green) > 60;
      }
    EXPECT_GT(inked, 5) << "no \"&\" drawn in the colour " << std::hex << ink;
  }
}

TEST_F(TabControl, ATabCountBeyondTheBoundIsTakenAsTheBoundAndSaid) {
  LogCapture log;
  ASSERT_EQ(OpenText("<F Name=\"F\" Width=\"300\" Height=\"200\"><controls><self>"
                     "<Tab Name=\"Many\" Width=\"260\" Height=\"120\" TabCount=\"2000000000\"/>"
                     "</self></controls></F>"),
            1);
  auto* many = Find<CStdTabCtrl>("Many");
  EXPECT_EQ(many->GetItemCount(), 1000);
  EXPECT_EQ(Prop(many, "TabCount"), "1000");
  EXPECT_TRUE(log.Contains("Many : TabCount 2000000000 taken as 1000 (a tab control has 0 to 1000 tabs)"));
  // The last tab is a tab like the others: chosen by the user, it shows its page.
  ASSERT_EQ(Prop(many, "CurItem"), "0");
  many->GetTypeInfo("CurItem")->setPropAsString(many, u"999");
  EXPECT_TRUE(many->GetPage(999)->IsWindowVisible());
  many->GetTypeInfo("TabCount")->setPropAsString(many, u"-4");
  EXPECT_EQ(many->GetItemCount(), 0);
  EXPECT_TRUE(log.Contains("Many : TabCount -4 taken as 0"));
}

TEST_F(TabControl, CaptionsAndColoursAreSavedBackAndReadAgainUnchanged) {
  tabs->GetTypeInfo("TabSelBackColor")->setPropAsString(tabs, u"#FF0000");
  const std::string first = SavePlain("first.xml");
  std::string text;
  for (std::size_t i = 2; i + 1 < first.size(); i += 2) text += first[i];
  EXPECT_NE(text.find("<Tab1  Name=\"A &amp; &quot;B&quot;\">"), std::string::npos);
  EXPECT_NE(text.find("TabSelBackColor=\"#FF0000\""), std::string::npos);
  ASSERT_EQ(OpenFile(env->root + "/first.xml"), 1);
  tabs = Find<CStdTabCtrl>("Pages");
  EXPECT_EQ(Caption(1), "A & \"B\"");
  EXPECT_EQ(SavePlain("second.xml"), first);
}

TEST_F(TabControl, TheSelectedTabWearsItsOwnColours) {
  tabs->GetTypeInfo("TabSelBackColor")->setPropAsString(tabs, u"#FF0000");
  tabs->GetTypeInfo("BorderColor")->setPropAsString(tabs, u"#0000FF");
  auto shot = display::Capture(tabs->GetSafeHwnd(), true);
  ASSERT_TRUE(shot);
  CRect selected;
  tabs->GetItemRect(0, &selected);
  EXPECT_EQ(shot->GetPixel(selected.left + 3, selected.bottom - 2), RGB(255, 0, 0));
  // The row behind the other tabs is a gradient of the border colour: blue, never red.
  CRect other;
  tabs->GetItemRect(2, &other);
  const COLORREF behind = shot->GetPixel(other.right + 20, other.top + 6);
  EXPECT_GT(GetBValue(behind), GetRValue(behind));
}

TEST_F(TabControl, DesignerRenamesATabThroughThePromptAndTheFormKnowsItChanged) {
  // The designer's form keeps the dirty flag on its own control object.
  struct OwnControl : CCtrlBase {
    int dirty = 0;
    int IsDirty() override { return dirty; }
    void SetDirty(int value) override { dirty = value; }
  } own;
  FakeFormCtrl designer(500, 300);
  designer.SetApplication(&app);
  designer.SetOwnControl(&own);
  ITypeImpl* made = StdContainerManager::Create("Standard.TabCtrl.1");
  ASSERT_NE(made, nullptr);
  auto* fresh = static_cast<CStdTabCtrl*>(static_cast<CTypeImpl*>(made));
  ASSERT_TRUE(fresh->LoadFastXML("<Tab Name=\"T\" Width=\"300\" Height=\"200\"/>"));
  ASSERT_TRUE(designer.Place(fresh));
  tabs = fresh;

  CPoint onTab = TabCentre(1);
  tabs->ClientToScreen(&onTab);
  CContextMenu menu;
  tabs->OnContextMenu(&menu, onTab);
  ASSERT_EQ(menu.GetCount(), 1);
  EXPECT_EQ(menu.GetEntry(0).text, "Set Tab Name...");
  EXPECT_EQ(menu.GetEntry(0).mode, CContextMenu::kDesign);
  CPoint onPage(100, 150);
  tabs->ClientToScreen(&onPage);
  CContextMenu none;
  tabs->OnContextMenu(&none, onPage);
  EXPECT_EQ(none.GetCount(), 0);

  CString offered;
  app.SetDialogHandler("Thessal.PromptDialog.1", [&](FakeComDialog& dialog) {
    offered = dialog.m_strResult;
    dialog.m_strResult = "Orders";
    return 1;
  });
  EXPECT_EQ(tabs->fnCFSetTabName(10, "", onTab), 1);
  EXPECT_EQ(offered, "Tab1");
  EXPECT_EQ(Caption(1), "Orders");
  EXPECT_EQ(tabs->GetPage(1)->GetCaption(), "Orders");
  EXPECT_EQ(own.dirty, 1);
  EXPECT_EQ(app.LiveDialogs(), 0);
  // Cancelled: nothing changes.
  own.dirty = 0;
  app.SetDialogHandler("Thessal.PromptDialog.1", [](FakeComDialog&) { return 2; });
  EXPECT_EQ(tabs->fnCFSetTabName(10, "", onTab), 0);
  EXPECT_EQ(Caption(1), "Orders");
  EXPECT_EQ(own.dirty, 0);
  StdContainerManager::Destroy("Standard.TabCtrl.1", made);
}
